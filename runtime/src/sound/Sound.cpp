#include "rt/sound/Sound.h"

#include <algorithm>

namespace rt {

Sound::~Sound() = default;

int playCount(int loops) { return std::max(loops, 1); }

}  // namespace rt
