#pragma once
// The level documents compiled into the game: the build turns each Level_<n>.xml of this folder into
// bytes of a generated source. Values only; any thread.
#include <cstddef>
#include <span>
#include <string_view>

namespace game {

struct EmbeddedFile {
  std::string_view name;  // the file name without its extension, "Level_1"
  std::string_view text;
};

std::span<const EmbeddedFile> embeddedLevels();

}  // namespace game
