// The value layer's text conversions (settings and game calls hand it outside text): reading any text
// as a number never fails, and a finite number printed as ECMAScript prints it reads back the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rt/value/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const rt::Value text(std::string(reinterpret_cast<const char*>(data), size));
  const double number = text.toNumber();
  (void)text.toInteger();
  (void)text.toBoolean();
  if (std::isfinite(number)) {
    const std::string printed = rt::numberToText(number);
    if (rt::Value(printed).toNumber() != number) std::abort();
    if (rt::Value(number).toText() != printed) std::abort();
  }
  return 0;
}
