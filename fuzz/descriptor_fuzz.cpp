// The application descriptor: whatever loadXML accepts, every reader of the settings must answer
// without fault, and the redaction of secrets must hold for any text.
#include <cstdint>
#include <string>
#include <vector>

#include "qvgamewrapper/ALSettings.h"
#include "rt/core/Error.h"

namespace {
constexpr std::size_t MAX_LOOKUPS = 4;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  shell::ALSettings::reset();
  shell::ALSettings::parseNumber(text);
  shell::ALSettings::parseColour(text);
  shell::ALSettings::redactSecrets(text);
  // loadXML strips the namespaces of the text itself before it reads it.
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
    // Each look-up reads the whole value again: a few names (the first ones and the last) reach every
    // part of that reading without making a long list cost its length squared.
    const std::vector<std::string> items = shell::splitText(value, ';');
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i >= MAX_LOOKUPS && i + 1 != items.size()) continue;
      shell::ALSettings::getSubSetting(key, items[i].substr(0, items[i].find(',')));
    }
  }
  shell::ALSettings::redactSecrets(text);
  shell::ALSettings::reset();
  return 0;
}
