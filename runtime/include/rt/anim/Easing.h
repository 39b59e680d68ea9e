#pragma once
// Easing curves of the tween engine and the fades, looked up by the names animation code uses.
// Pure functions of progress t in 0..1 (0 at the start, 1 at the end); callable from anywhere.
#include <string_view>

namespace rt {

using EasingFn = double (*)(double t);

namespace easing {
double linear(double t);
// The default of a tween that names none: t == 1 ? 1 : 1 - 2^(-10 t).
double easeOutExpo(double t);
double easeOutCubic(double t);
// The back curves overshoot by the customary 1.70158.
double easeOutBack(double t);
double easeInBack(double t);
// The strong ease-out of the alpha fades: 1 - (1 - t)^5.
double easeOutQuint(double t);
}  // namespace easing

// The curve of that name ("linear", "easeOutExpo", "easeOutCubic", "easeOutBack", "easeInBack",
// "easeOutQuint"), or null for a name it does not know.
EasingFn easingNamed(std::string_view name);

}  // namespace rt
