#pragma once
// The cached raster of one display object (its own content, or its whole subtree when it is drawn as
// a group). Owned by the object; built and read only by the renderer. Includes cairo: backends only.
#include <cairo.h>

#include <cstdint>

namespace rt {

class RenderCache {
public:
  ~RenderCache() {
    if (surface) cairo_surface_destroy(surface);
  }

  cairo_surface_t* surface = nullptr;
  // What the raster was made for: content (or subtree) state and the non-integer part of the transform.
  std::uint64_t key = 0;
  // Where the surface's top-left corner sits relative to the integer part of the object's translation.
  int originX = 0;
  int originY = 0;
};

}  // namespace rt
