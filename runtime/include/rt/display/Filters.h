#pragma once
// Bitmap filters applied when an object is rasterised.
#include <cstdint>

namespace rt {

// A shadow of the object's own alpha, blurred and offset by distance at angle (degrees).
struct DropShadowFilter {
  double distance = 4;
  double angle = 45;
  std::uint32_t color = 0x000000;
  double alpha = 1;
  double blurX = 4;
  double blurY = 4;
  double strength = 1;
  int quality = 1;
  bool inner = false;
  bool knockout = false;
  bool hideObject = false;
  bool operator==(const DropShadowFilter&) const = default;
};

}  // namespace rt
