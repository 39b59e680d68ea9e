/*
 * Turns linear progress from 0 to 1 into eased progress and looks the curves up by name.
 */
#include "rt/anim/Easing.h"

#include <cmath>
#include <utility>

namespace rt {

namespace {
// Sets how far the two back curves leave the 0 to 1 range.
constexpr double BACK_OVERSHOOT = 1.70158;
}

namespace easing {

double linear(double t) { return t; }

// The formula alone would end at 1 - 2^-10, about 0.999, so t >= 1 returns exactly 1.
double easeOutExpo(double t) { return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t); }

double easeOutCubic(double t) {
  double u = t - 1;
  return u * u * u + 1;
}

// Passes 1 before settling: t = 0.5 gives about 1.088.
double easeOutBack(double t) {
  double u = t - 1;
  return u * u * ((BACK_OVERSHOOT + 1) * u + BACK_OVERSHOOT) + 1;
}

double easeInBack(double t) { return t * t * ((BACK_OVERSHOOT + 1) * t - BACK_OVERSHOOT); }

double easeOutQuint(double t) {
  double u = 1 - t;
  return 1 - u * u * u * u * u;
}

}  // namespace easing

// The match is exact and case-sensitive; an unknown name gives null, which callers must check.
EasingFn easingNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, EasingFn> TABLE[] = {
      {"linear", easing::linear},           {"easeOutExpo", easing::easeOutExpo},
      {"easeOutCubic", easing::easeOutCubic}, {"easeOutBack", easing::easeOutBack},
      {"easeInBack", easing::easeInBack},   {"easeOutQuint", easing::easeOutQuint},
  };
  for (const auto& [key, fn] : TABLE)
    if (key == name) return fn;
  return nullptr;
}

}  // namespace rt
