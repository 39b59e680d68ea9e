/*
 * Renders drop shadows in software: applyFilters turns a surface's alpha into a mask, softens it
 * with boxBlurA8, tints it and combines it with the object, feeding each result to the next
 * filter. Output surfaces keep the input's size, so the caller needs a margin around the object,
 * which filterExtent estimates.
 */
#include "rt/render/Filters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "rt/render/CairoUtil.h"

namespace rt {

// Takes the largest reach, not the sum. Distance 4, blurs 6 and 2, quality 2 and scale 1.5 give (4
// + 6 * 2) * 1.5 + 2 = 26; an empty list gives 0.
double filterExtent(const std::vector<DropShadowFilter>& filters, double scale) {
  double extent = 0;
  for (const auto& f : filters)
    extent = std::max(extent, (f.distance + std::max(f.blurX, f.blurY) * std::max(1, f.quality)) * scale + 2);
  return extent;
}

namespace {

// Slides a sum over 2r + 1 samples, counting those outside the line as 0. For 0, 90, 0 and r = 1
// all three results are 30. src and dst must be separate, because src[out] is read after dst[out]
// is written.
void blurLine(const std::uint8_t* src, std::uint8_t* dst, int n, int stride, int r) {
  if (r <= 0) {
    for (int i = 0; i < n; ++i) dst[i * stride] = src[i * stride];
    return;
  }
  int window = 2 * r + 1;
  int sum = 0;
  for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? src[i * stride] : 0;
  for (int i = 0; i < n; ++i) {
    dst[i * stride] = static_cast<std::uint8_t>(sum / window);
    int out = i - r, in = i + r + 1;
    if (out >= 0) sum -= src[out * stride];
    if (in < n) sum += src[in * stride];
  }
}

}  // namespace

void boxBlurA8(cairo_surface_t* alpha, double radiusX, double radiusY, int passes) {
  cairo_surface_flush(alpha);
  int w = cairo_image_surface_get_width(alpha), h = cairo_image_surface_get_height(alpha);
  int stride = cairo_image_surface_get_stride(alpha);
  std::uint8_t* data = cairo_image_surface_get_data(alpha);
  std::vector<std::uint8_t> tmp(static_cast<std::size_t>(stride) * h);
  int rx = static_cast<int>(std::round(radiusX)), ry = static_cast<int>(std::round(radiusY));
  for (int p = 0; p < passes; ++p) {
    for (int y = 0; y < h; ++y) blurLine(data + y * stride, tmp.data() + y * stride, w, 1, rx);
    for (int x = 0; x < w; ++x) blurLine(tmp.data() + x, data + x, h, stride, ry);
  }
  cairo_surface_mark_dirty(alpha);
}

// Takes ownership of source and destroys it once a filter has replaced it; the caller owns the
// result. Without filters source itself comes back.
cairo_surface_t* applyFilters(cairo_surface_t* source, const std::vector<DropShadowFilter>& filters, double scale) {
  for (const auto& f : filters) {
    int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    // The shadow is the object's alpha, blurred, tinted and offset.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* mc = cairo_create(mask);
    double rad = f.angle * M_PI / 180;
    double dx = std::cos(rad) * f.distance * scale, dy = std::sin(rad) * f.distance * scale;
    cairo_set_source_surface(mc, source, dx, dy);
    cairo_paint(mc);
    cairo_destroy(mc);
    // A blur amount of B spreads about B/2 pixels each way.
    int passes = std::clamp(f.quality, 1, 3);
    // Repeated box blurs widen with the square root of their number, hence the division: blur 8 at
    // scale 1 in 3 passes gives 2.31, rounded to radius 2.
    boxBlurA8(mask, f.blurX * scale / 2 / std::sqrt(passes), f.blurY * scale / 2 / std::sqrt(passes), passes);

    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    setSourceRgb(cr, f.color, std::clamp(f.alpha * f.strength, 0.0, 1.0));
    cairo_mask_surface(cr, mask, 0, 0);
    // DEST_OUT erases the shadow where the object is opaque. hideObject matters only without
    // knockout, and leaves the shadow alone on the surface.
    if (f.knockout) {
      cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
      cairo_set_source_surface(cr, source, 0, 0);
      cairo_paint(cr);
    } else if (!f.hideObject) {
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      cairo_set_source_surface(cr, source, 0, 0);
      cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(mask);
    cairo_surface_destroy(source);
    source = out;
  }
  return source;
}

}  // namespace rt
