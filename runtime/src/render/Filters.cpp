#include "rt/render/Filters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rt/core/CHandles.h"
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

// Division by a window's width as a multiply and a shift: exact for every sum of bytes a window that
// narrow can hold (sum < 2^32 / width), and far cheaper than a division for each pixel.
constexpr int MAX_FAST_WINDOW = 4095;

struct WindowDivider {
  explicit WindowDivider(int window) : window(window), factor((std::uint64_t{1} << 32) / window + 1) {}
  std::uint8_t operator()(std::uint32_t sum) const {
    return static_cast<std::uint8_t>(window <= MAX_FAST_WINDOW ? (sum * factor) >> 32 : sum / window);
  }
  std::uint32_t window;
  std::uint64_t factor;
};

// One row: each byte becomes the mean of the 2r+1 around it, those past the ends counting as zero.
void blurRow(const std::uint8_t* src, std::uint8_t* dst, int n, int r, const WindowDivider& mean) {
  std::uint32_t sum = 0;
  for (int i = 0; i <= std::min(r, n - 1); ++i) sum += src[i];
  for (int i = 0; i < n; ++i) {
    dst[i] = mean(sum);
    if (i - r >= 0) sum -= src[i - r];
    if (i + r + 1 < n) sum += src[i + r + 1];
  }
}

// The same down the columns, swept a row at a time with a running sum for each column: walking
// each column on its own would touch a new cache line for every pixel.
void blurColumns(const std::uint8_t* src, std::uint8_t* dst, int w, int h, int stride, int r,
                 const WindowDivider& mean, std::vector<std::uint32_t>& sums) {
  sums.assign(static_cast<std::size_t>(w), 0);
  for (int y = 0; y <= std::min(r, h - 1); ++y) {
    const std::uint8_t* row = src + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < w; ++x) sums[x] += row[x];
  }
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = dst + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < w; ++x) out[x] = mean(sums[x]);
    if (y - r >= 0) {
      const std::uint8_t* row = src + static_cast<std::ptrdiff_t>(y - r) * stride;
      for (int x = 0; x < w; ++x) sums[x] -= row[x];
    }
    if (y + r + 1 < h) {
      const std::uint8_t* row = src + static_cast<std::ptrdiff_t>(y + r + 1) * stride;
      for (int x = 0; x < w; ++x) sums[x] += row[x];
    }
  }
}

}  // namespace

void boxBlurA8(cairo_surface_t* alpha, double radiusX, double radiusY, int passes) {
  cairo_surface_flush(alpha);
  int w = cairo_image_surface_get_width(alpha), h = cairo_image_surface_get_height(alpha);
  int stride = cairo_image_surface_get_stride(alpha);
  std::uint8_t* data = cairo_image_surface_get_data(alpha);
  std::vector<std::uint8_t> tmp(static_cast<std::size_t>(stride) * h);
  std::vector<std::uint32_t> sums;
  int rx = std::max(0, static_cast<int>(std::round(radiusX))), ry = std::max(0, static_cast<int>(std::round(radiusY)));
  const WindowDivider meanX(2 * rx + 1), meanY(2 * ry + 1);
  for (int p = 0; p < passes; ++p) {
    for (int y = 0; y < h; ++y) blurRow(data + y * stride, tmp.data() + y * stride, w, rx, meanX);
    blurColumns(tmp.data(), data, w, h, stride, ry, meanY, sums);
  }
  cairo_surface_mark_dirty(alpha);
}

cairo_surface_t* applyFilters(cairo_surface_t* source, const std::vector<DropShadowFilter>& filters, double scale) {
  for (const auto& f : filters) {
    int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    // The shadow is the object's alpha, blurred, tinted and offset.
    CairoSurfaceHandle mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
    double rad = f.angle * M_PI / 180;
    double dx = std::cos(rad) * f.distance * scale, dy = std::sin(rad) * f.distance * scale;
    {
      CairoContextHandle mc(cairo_create(mask.get()));
      cairo_set_source_surface(mc.get(), source, dx, dy);
      cairo_paint(mc.get());
    }
    // A blur amount of B spreads about B/2 pixels each way.
    int passes = std::clamp(f.quality, 1, 3);
    boxBlurA8(mask.get(), f.blurX * scale / 2 / std::sqrt(passes), f.blurY * scale / 2 / std::sqrt(passes), passes);

    const double shadowAlpha = std::clamp(f.alpha * f.strength, 0.0, 1.0);
    if (!f.knockout && !f.hideObject) {
      // The shadow goes under the object in place: the same sum as the object painted over the
      // shadow, without a third surface of the raster's size.
      CairoContextHandle cr(cairo_create(source));
      cairo_set_operator(cr.get(), CAIRO_OPERATOR_DEST_OVER);
      setSourceRgb(cr.get(), f.color, shadowAlpha);
      cairo_mask_surface(cr.get(), mask.get(), 0, 0);
      continue;
    }
    CairoSurfaceHandle out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    {
      CairoContextHandle cr(cairo_create(out.get()));
      setSourceRgb(cr.get(), f.color, shadowAlpha);
      cairo_mask_surface(cr.get(), mask.get(), 0, 0);
      if (f.knockout) {
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_DEST_OUT);
        cairo_set_source_surface(cr.get(), source, 0, 0);
        cairo_paint(cr.get());
      }
    }
    // The caller's surface was handed over: the filtered one takes its place.
    CairoSurfaceHandle replaced(source);
    source = out.release();
  }
  return source;
}

}  // namespace rt
