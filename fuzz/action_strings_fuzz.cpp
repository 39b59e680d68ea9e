// Action strings as overlay and menu buttons carry them: any text runs as its actions, each handler
// getting pieces without separators, and the verbs nobody handles reach the default handler whole.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qvgamewrapper/menu/ActionManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  shell::ActionManager::reset();
  std::size_t handled = 0;
  auto pieces = [&](const std::vector<std::string>& args) {
    ++handled;
    for (const std::string& arg : args)
      if (arg.find(';') != std::string::npos || arg.find(',') != std::string::npos) std::abort();
  };
  for (const char* verb : {"showMenu", "setVar", "closeOverlay", "openURL", "openApp"})
    shell::ActionManager::registerAction(verb, pieces);
  shell::ActionManager::registerAction(shell::ActionManager::DEFAULT_VERB, [&](const std::vector<std::string>& args) {
    ++handled;
    for (const std::string& arg : args)
      if (arg.find(';') != std::string::npos) std::abort();
  });
  shell::ActionManager::doAction(text);
  // Every action between separators reaches one handler or the default.
  std::size_t actions = 1;
  for (char c : text) actions += c == ';';
  if (handled > actions) std::abort();
  shell::ActionManager::reset();
  return 0;
}
