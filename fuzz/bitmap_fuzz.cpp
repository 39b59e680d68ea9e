// Image decoding: any bytes give pixels or an empty bitmap, never a fault.
#include <cstdint>
#include <vector>

#include "rt/display/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  auto bitmap = rt::BitmapData::decode(bytes, "fuzz input");
  if (!bitmap->empty()) bitmap->getPixel32(bitmap->width() - 1, bitmap->height() - 1);
  return 0;
}
