#pragma once
// Reading whole files for the loaders (modules, bundles, images, packaged data). Any thread.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace rt {

// The file's bytes, or nothing with `error` set to a readable reason ("no such file", "is a
// directory", the system's text, or that the file is larger than maxBytes).
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path, std::string& error,
                                                       std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

}  // namespace rt
