// The program's command line: arguments are the input's lines. Each list is understood or refused
// with a one-line reason, never a fault; what is understood is within the options' ranges.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments{"lumvar"};
  std::size_t at = 0;
  while (at <= input.size()) {
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    // An argument from the system ends at its first NUL.
    std::string argument(input.substr(at, end - at));
    arguments.push_back(argument.substr(0, argument.find('\0')));
    at = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);

  shell::CommandLine options;
  const std::string mistake = shell::parseCommandLine(static_cast<int>(arguments.size()), argv.data(), options);
  if (mistake.find('\n') != std::string::npos) std::abort();
  if (mistake.empty() && options.frames && *options.frames <= 0) std::abort();
  return 0;
}
