/*
 * Turns a draw from the installed random source into a list index, clamped at both ends.
 */
#include "core/Utility.h"

#include <cmath>

#include "core/ShellServices.h"

namespace shell {

std::size_t Utility::indexFor(double r, std::size_t size) {
  if (!(r > 0)) return 0;  // also NaN
  const double scaled = std::floor(r * static_cast<double>(size));
  // With size 4, 0.99 gives 3; 1 gives 4, clamped to 3.
  if (scaled >= static_cast<double>(size)) return size - 1;
  return static_cast<std::size_t>(scaled);
}

double Utility::random() { return ShellServices::current().random->next(); }

std::size_t Utility::randomIndex(std::size_t size) { return indexFor(random(), size); }

}  // namespace shell
