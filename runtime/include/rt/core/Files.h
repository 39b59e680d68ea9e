#pragma once
// Reading whole files for the loaders (modules, bundles, images, packaged data). Any thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rt {

// The most any local file read whole may hold, unless the caller allows less (modules, bundles and
// images are the largest).
constexpr std::uint64_t MAX_FILE_BYTES = 256ull << 20;

// The file's bytes, or nothing with `error` set to a readable reason ("no such file", "is a
// directory", the system's text, or that the file is larger than maxBytes).
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path, std::string& error,
                                                       std::uint64_t maxBytes = MAX_FILE_BYTES);

}  // namespace rt
