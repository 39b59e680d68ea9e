/*
 * Gives sounds a default way to load from borrowed bytes, by copying them for loadBytes().
 */
#include "rt/sound/Sound.h"

#include <algorithm>

namespace rt {

Sound::~Sound() = default;

bool Sound::loadView(const std::string& name, std::span<const std::uint8_t> bytes) {
  return loadBytes(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Zero or less still plays once: 0 gives 1, 3 gives 3.
int playCount(int loops) { return std::max(loops, 1); }

}  // namespace rt
