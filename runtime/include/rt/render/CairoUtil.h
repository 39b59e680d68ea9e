#pragma once
// Small cairo helpers shared by the renderer, text and bitmaps. Includes cairo: for backends only.
#include <cairo.h>

#include <cstdint>

namespace rt {

inline void setSourceRgb(cairo_t* cr, std::uint32_t rgb, double alpha = 1) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

}  // namespace rt
