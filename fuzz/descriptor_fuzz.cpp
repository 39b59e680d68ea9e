// The application descriptor: whatever loadXML accepts, every reader of the settings must answer
// without fault, and the redaction of secrets must hold for any text.
#include <cstdint>
#include <string>

#include "qvgamewrapper/ALSettings.h"
#include "rt/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  shell::ALSettings::reset();
  shell::ALSettings::stripXMLNamespaces(text);
  shell::ALSettings::parseNumber(text);
  shell::ALSettings::parseColour(text);
  shell::ALSettings::redactSecrets(text);
  try {
    shell::ALSettings::loadXML(text);
  } catch (const rt::Error&) {
    return 0;
  }
  shell::ALSettings::applicationId();
  shell::ALSettings::renderMode();
  shell::ALSettings::orientation();
  shell::ALSettings::version();
  for (const auto& [key, value] : shell::ALSettings::settings()) {
    shell::ALSettings::isTrue(key);
    shell::ALSettings::getNumber(key);
    shell::ALSettings::parseColour(value);
    for (const std::string& item : shell::splitText(value, ';')) {
      const std::string name = item.substr(0, item.find(','));
      shell::ALSettings::getSubSetting(key, name);
    }
  }
  shell::ALSettings::redactSecrets(text);
  shell::ALSettings::reset();
  return 0;
}
