#pragma once
// Where the app's packaged files and its storage folder are, and reading packaged text files either
// now or delivered on a later loop turn. Static; set up by main (or a test) before start-up, then read
// from the loop thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace shell {

class AppFiles {
public:
  // The packaged files: the "data" folder beside the program unless set otherwise.
  static std::filesystem::path appDirectory();
  static void setAppDirectory(std::filesystem::path directory);
  // A packaged file by its path relative to the app directory ("directLinks.xml", "ads/x.xml").
  static std::filesystem::path resolve(const std::string& relativePath);

  // The app's writable storage folder: the runtime's data directory.
  static std::filesystem::path storageDirectory();

  // Packaged and stored text files (descriptor, links, settings) are small: a larger one is refused
  // with a clear error rather than read whole.
  static constexpr std::uint64_t MAX_TEXT_BYTES = 4 << 20;

  struct ReadResult {
    std::optional<std::string> text;  // empty optional when the file could not be read
    std::string error;                // why, when it could not
  };
  static ReadResult readText(const std::filesystem::path& path);
  // Reads the file now and hands the result over on a later turn of the runtime's loop, through the
  // domain that was current when asked (so a caller that is gone by then is not called).
  static void readTextAsync(const std::filesystem::path& path, std::function<void(const ReadResult&)> done);

  // The folder of the running program (from /proc/self/exe); empty when it cannot be told.
  static std::filesystem::path programDirectory();

  static void reset();
};

}  // namespace shell
