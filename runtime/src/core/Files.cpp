/*
 * Reads a whole file into memory up to a size limit, and reports failure as an empty optional with
 * the reason in `error`.
 */
#include "rt/core/Files.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace rt {

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path, std::string& error,
                                                       std::uint64_t maxBytes) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = "no such file";
    return std::nullopt;
  }
  if (std::filesystem::is_directory(status)) {
    error = "is a directory";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  // Refuses a file known to be too large before reading any of it. If the size cannot be had, the
  // limit is still kept by the loop below.
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > maxBytes) {
    error = "the file is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(maxBytes);
    return std::nullopt;
  }
  // Read to the end rather than trusting the size: files under /proc report 0, others may grow.
  std::vector<std::uint8_t> bytes;
  if (!ec) bytes.reserve(static_cast<std::size_t>(size));
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    // The last, short read sets the stream's fail state but still delivers bytes, so they are
    // stored before the loop tests the stream again.
    auto got = static_cast<std::size_t>(in.gcount());
    // Tested before the bytes are added, so the result never grows past maxBytes.
    if (bytes.size() + got > maxBytes) {
      error = "more than the limit of " + std::to_string(maxBytes) + " bytes";
      return std::nullopt;
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  // Reaching the end of the file also ends the loop, but only a real read error sets the bad
  // state.
  if (in.bad()) {
    error = "read failed";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace rt
