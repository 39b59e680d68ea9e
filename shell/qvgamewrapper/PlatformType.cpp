/*
 * Uses the platform number as an index, so the order of NAMES is the mapping: 0 gives "nook", 9
 * gives "ios", and a number below 0 or above 16 gives "unknown".
 */
#include "qvgamewrapper/PlatformType.h"

#include <array>

namespace shell {

std::string PlatformType::platformToString(int platform) {
  static constexpr std::array<const char*, 17> NAMES{
      "nook", "amazon", "desktop", "samsung", "appworld", "nabi",    "googleplay", "ark",   "snappcloud",
      "ios",  "meep",   "mobiroo", "tstore",  "synapsy",  "appebee", "mobile8",    "opera"};
  if (platform < 0 || platform >= static_cast<int>(NAMES.size())) return "unknown";
  return NAMES[static_cast<std::size_t>(platform)];
}

}  // namespace shell
