#pragma once
// The launched program's options, their reading from its command line and the check of the files they
// name. Callable anywhere, before any runtime exists.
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

// A file named on the command line is what the user asked for: one that cannot be used is a mistake
// told before the run starts (a typo must not give an app with other settings), never a fallback.
// Returns the first such mistake in one line naming the path and the reason, or an empty text. The
// descriptor must be readable and XML; the game module must be a readable file (whether it loads is
// the run's to tell).
std::string checkNamedFiles(const CommandLine& options);

}  // namespace shell
