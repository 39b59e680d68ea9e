#pragma once
// The launched program's options and their reading from its command line. Pure; callable anywhere.
#include <filesystem>
#include <optional>
#include <string>

namespace shell {

struct CommandLine {
  std::optional<std::filesystem::path> descriptor;
  bool headless = false;
  std::optional<long long> frames;
  std::optional<std::string> game;
  bool help = false;
};

// Fills options from argv[1..argc-1]; returns the first mistake in one line (without the program's
// name), or an empty text when every argument was understood.
std::string parseCommandLine(int argc, const char* const* argv, CommandLine& options);

}  // namespace shell
