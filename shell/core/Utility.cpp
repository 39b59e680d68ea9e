/*
 * Turns draws from the installed random source into list indices and doubles into text, keeping
 * nothing between calls.
 */
#include "core/Utility.h"

#include <charconv>
#include <cmath>

#include "core/ShellServices.h"

namespace shell {

std::size_t Utility::indexFor(double r, std::size_t size) {
  if (!(r > 0)) return 0;  // also NaN
  const double scaled = std::floor(r * static_cast<double>(size));
  // Checked before the cast, since a double too large for the integer type has no defined
  // conversion. A draw of 1 with size 5 scales to 5 and gives 4.
  if (scaled >= static_cast<double>(size)) return size - 1;
  return static_cast<std::size_t>(scaled);
}

double Utility::random() { return ShellServices::current().random->next(); }

std::string Utility::numberText(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  if (number == 0) return "0";  // also -0
  char buffer[64];
  // to_chars writes no terminating zero, so the length comes from result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

std::size_t Utility::randomIndex(std::size_t size) { return indexFor(random(), size); }

}  // namespace shell
