// The configuration variables and brace substitution. The first line is the descriptor's var setting,
// the rest a text to substitute; substitution must end (bounded passes) whatever the values bring back.
#include <cstdint>
#include <string>
#include <string_view>

#include "qvgamewrapper/GameConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string var(input.substr(0, newline));
  const std::string text(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));
  // Values that name each other grow the text on every pass; keep one run's work bounded.
  if (var.size() > 512 || text.size() > 4096) return 0;
  shell::GameConfig::reset();
  for (const auto& pair : shell::GameConfig::parseVarSetting(var)) shell::GameConfig::set(pair.name, pair.value);
  shell::GameConfig::replaceText(text);
  shell::GameConfig::replaceText(var);
  shell::GameConfig::reset();
  return 0;
}
