#include "core/CommandLine.h"

#include <charconv>
#include <cstring>

#include "core/AppFiles.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/LocalLoader.h"

namespace shell {

std::string parseCommandLine(int argc, const char* const* argv, CommandLine& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Consumes the next argument whatever it looks like: "--game --headless" makes "--headless"
    // the game.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--descriptor") {
      const char* path = value();
      if (!path) return "--descriptor needs a value";
      options.descriptor = path;
    } else if (arg == "--game") {
      const char* path = value();
      if (!path) return "--game needs a value";
      options.game = path;
    } else if (arg == "--frames") {
      const char* text = value();
      if (!text) return "--frames needs a value";
      long long n = 0;
      auto [end, ec] = std::from_chars(text, text + std::strlen(text), n);
      // Parsing stops at the first character that is no digit, so the end check refuses "12x"; ec
      // catches "abc" and overflow.
      if (ec != std::errc() || *end != '\0' || n <= 0)
        return "--frames needs a whole number above 0, not \"" + std::string(text) + "\"";
      options.frames = n;
    } else {
      return "unknown option \"" + arg + "\"";
    }
  }
  return {};
}

std::string checkNamedFiles(const CommandLine& options) {
  if (options.descriptor) {
    const std::string named = "the application descriptor \"" + options.descriptor->string() + "\"";
    const AppFiles::ReadResult read = AppFiles::readText(*options.descriptor);
    if (!read.text) return "cannot read " + named + ": " + read.error;
    if (std::string why = ALSettings::whyNotXML(*read.text); !why.empty()) return named + " is not XML: " + why;
  }
  if (options.game) {
    if (std::string why = LocalLoader::whyUnreadable(*options.game); !why.empty())
      return "cannot read the game module \"" + *options.game + "\": " + why;
  }
  return {};
}

}  // namespace shell
