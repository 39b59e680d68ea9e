#pragma once
// Raster filters of the renderer (drop shadow: blurred, offset, tinted alpha). Backends only.
#include <cairo.h>

#include <vector>

#include "rt/display/Filters.h"

namespace rt {

// How far filters can paint outside the object's bounds, in device pixels.
double filterExtent(const std::vector<DropShadowFilter>& filters, double scale);
// Returns a new surface with the filters applied (same size and origin); takes ownership of `source`.
cairo_surface_t* applyFilters(cairo_surface_t* source, const std::vector<DropShadowFilter>& filters, double scale);
// Box blur of an A8 surface in place, `passes` times (three passes approximate a Gaussian).
void boxBlurA8(cairo_surface_t* alpha, double radiusX, double radiusY, int passes);

}  // namespace rt
