#include "rt/display/Bitmap.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>

#include <fstream>
#include <iterator>

#include "rt/core/Files.h"
#include "rt/core/Log.h"
#include "rt/render/StageRenderer.h"

namespace rt {

BitmapData::BitmapData(int width, int height, std::uint32_t fill) : width_(std::max(0, width)), height_(std::max(0, height)) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width_), std::max(1, height_));
  cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(surface_));
  double a = ((fill >> 24) & 0xFF) / 255.0;
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, ((fill >> 16) & 0xFF) / 255.0, ((fill >> 8) & 0xFF) / 255.0, (fill & 0xFF) / 255.0, a);
  cairo_paint(cr);
  cairo_destroy(cr);
}

BitmapData::~BitmapData() {
  if (surface_) cairo_surface_destroy(static_cast<cairo_surface_t*>(surface_));
}

std::shared_ptr<BitmapData> BitmapData::fromSurface(void* cairoSurface) {
  auto* s = static_cast<cairo_surface_t*>(cairoSurface);
  std::shared_ptr<BitmapData> data(new BitmapData());
  data->surface_ = cairo_surface_reference(s);
  data->width_ = cairo_image_surface_get_width(s);
  data->height_ = cairo_image_surface_get_height(s);
  return data;
}

std::shared_ptr<BitmapData> BitmapData::load(const std::string& path) {
  std::string why;
  auto bytes = readFileBytes(path, why);
  if (!bytes) {
    logWarning("bitmap", "cannot read image " + path + " (" + why + "); showing nothing");
    return std::make_shared<BitmapData>(0, 0);
  }
  return decode(*bytes, path);
}

std::shared_ptr<BitmapData> BitmapData::decode(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    logWarning("bitmap", "cannot decode " + what + ": " + IMG_GetError() + "; showing nothing");
    return std::make_shared<BitmapData>(0, 0);
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) {
    logWarning("bitmap", "cannot convert " + what + "; showing nothing");
    return std::make_shared<BitmapData>(0, 0);
  }
  auto data = std::make_shared<BitmapData>(argb->w, argb->h);
  auto* surface = static_cast<cairo_surface_t*>(data->surface_);
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  int dstStride = cairo_image_surface_get_stride(surface);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    auto* srcRow = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
    auto* dstRow = reinterpret_cast<std::uint32_t*>(dst + y * dstStride);
    for (int x = 0; x < argb->w; ++x) {
      std::uint32_t p = srcRow[x];
      std::uint32_t a = p >> 24;
      // cairo wants premultiplied alpha.
      std::uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
      dstRow[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  cairo_surface_mark_dirty(surface);
  return data;
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  auto* s = static_cast<cairo_surface_t*>(surface_);
  cairo_surface_flush(s);
  auto p = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
  std::uint32_t a = p >> 24;
  if (a == 0) return 0;
  std::uint32_t r = ((p >> 16) & 0xFF) * 255 / a, g = ((p >> 8) & 0xFF) * 255 / a, b = (p & 0xFF) * 255 / a;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  auto* s = static_cast<cairo_surface_t*>(surface_);
  cairo_surface_flush(s);
  std::uint32_t a = argb >> 24;
  std::uint32_t r = ((argb >> 16) & 0xFF) * a / 255, g = ((argb >> 8) & 0xFF) * a / 255, b = (argb & 0xFF) * a / 255;
  reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] =
      (a << 24) | (r << 16) | (g << 8) | b;
  cairo_surface_mark_dirty(s);
  ++version_;
}

void BitmapData::draw(const DisplayObject& source, const Matrix& matrix) {
  drawDisplayObject(static_cast<cairo_surface_t*>(surface_), source, matrix);
  ++version_;
}

bool BitmapData::savePng(const std::string& path) const {
  return cairo_surface_write_to_png(static_cast<cairo_surface_t*>(surface_), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing) : data_(std::move(data)), smoothing_(smoothing) {}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
  data_ = std::move(data);
  bumpContent();
}

void Bitmap::setSmoothing(bool v) {
  smoothing_ = v;
  bumpContent();
}

Rect Bitmap::localBounds() const {
  if (!data_) return {};
  return {0, 0, static_cast<double>(data_->width()), static_cast<double>(data_->height())};
}

bool Bitmap::hitsContent(Point local) const { return localBounds().contains(local.x, local.y); }

std::uint64_t Bitmap::contentVersion() const {
  // Mixed, not added: after a swap of pixel data the two versions could add up to the old sum, and
  // the renderer would keep showing the old pixels.
  std::uint64_t h = DisplayObject::contentVersion();
  auto mix = [&h](std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(reinterpret_cast<std::uintptr_t>(data_.get()));
  mix(data_ ? data_->version() : 0);
  return h;
}

void Bitmap::drawContent(void* cairoContext) const {
  if (!hasContent()) return;
  auto* cr = static_cast<cairo_t*>(cairoContext);
  cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(data_->surface()), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, data_->width(), data_->height());
  cairo_fill(cr);
}

}  // namespace rt
