#include "rt/display/Bitmap.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "rt/core/Files.h"
#include "rt/core/Log.h"
#include "rt/render/StageRenderer.h"
#include "ImageLibrary.h"

namespace rt {

BitmapData::BitmapData(int width, int height, std::uint32_t fill) : width_(std::max(0, width)), height_(std::max(0, height)) {
  surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width_), std::max(1, height_)));
  CairoContextHandle cr(cairo_create(surface_.get()));
  double a = ((fill >> 24) & 0xFF) / 255.0;
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr.get(), ((fill >> 16) & 0xFF) / 255.0, ((fill >> 8) & 0xFF) / 255.0, (fill & 0xFF) / 255.0, a);
  cairo_paint(cr.get());
}

BitmapData::~BitmapData() = default;

std::shared_ptr<BitmapData> BitmapData::fromSurface(cairo_surface_t* s) {
  std::shared_ptr<BitmapData> data(new BitmapData());
  data->surface_.reset(cairo_surface_reference(s));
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

namespace {

constexpr std::uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t JPEG_SIGNATURE[] = {0xFF, 0xD8, 0xFF};
// Cairo's own bound on an image surface's side, and a bound on the pixels of one image (256 MB).
constexpr std::uint64_t MAX_IMAGE_SIDE = 32767;
constexpr std::uint64_t MAX_IMAGE_PIXELS = 64ull << 20;

// Only the two formats images come in. Left to guess, SDL_image also tries its other readers, and
// some of them fault or leak on malformed input (XPM with a pixel outside its colour table, SVG).
const char* imageType(const std::vector<std::uint8_t>& bytes) {
  auto startsWith = [&](const auto& magic) {
    return bytes.size() >= sizeof magic && std::equal(std::begin(magic), std::end(magic), bytes.begin());
  };
  if (startsWith(PNG_SIGNATURE)) return "PNG";
  if (startsWith(JPEG_SIGNATURE)) return "JPG";
  return nullptr;
}

struct Size {
  std::uint64_t width = 0, height = 0;
};

std::uint32_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + i];
  return value;
}

// The size the header declares, read before decoding so that a few hundred bytes cannot ask for
// gigabytes of pixels. Nothing when the header does not say; the decoder then refuses the image.
std::optional<Size> declaredSize(const std::vector<std::uint8_t>& bytes, const char* type) {
  if (std::string_view(type) == "PNG") {
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    return Size{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
  }
  // JPEG: the first start-of-frame marker (any but DHT, JPG and DAC, which share its range), found as
  // libjpeg finds it: bytes between segments are skipped, not an error.
  std::size_t at = 2;
  while (at + 4 <= bytes.size()) {
    const std::uint8_t marker = bytes[at + 1];
    if (bytes[at] != 0xFF || marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      at += 2;
      continue;
    }
    if (marker == 0xDA) return std::nullopt;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (at + 9 > bytes.size()) return std::nullopt;
      return Size{bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
    }
    at += 2 + bigEndian(bytes, at + 2, 2);
  }
  return std::nullopt;
}

// SDL_image's PNG reader ignores short reads, so libpng goes on reading a chunk that runs past the end
// of the bytes, over and over: every chunk up to IEND must lie inside them.
bool pngChunksFit(const std::vector<std::uint8_t>& bytes) {
  std::size_t at = sizeof PNG_SIGNATURE;
  while (bytes.size() - at >= 12) {
    const std::uint64_t length = bigEndian(bytes, at, 4);
    if (length > bytes.size() - at - 12) return false;
    const bool end = std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0;
    at += 12 + length;
    if (end) return true;
  }
  return false;
}

bool tooLarge(std::uint64_t width, std::uint64_t height) {
  return width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE || width * height > MAX_IMAGE_PIXELS;
}

// A PNG through cairo's own reader, which the renderer's library brings along anyway: it gives the
// premultiplied ARGB that the renderer draws, without the image library and a conversion.
std::shared_ptr<BitmapData> decodePng(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  struct Reader {
    const std::uint8_t* at;
    std::size_t left;
  } reader{bytes.data(), bytes.size()};
  cairo_read_func_t read = [](void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (length > r->left) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->at, length);
    r->at += length;
    r->left -= length;
    return CAIRO_STATUS_SUCCESS;
  };
  CairoSurfaceHandle png(cairo_image_surface_create_from_png_stream(read, &reader));
  if (cairo_status_t status = cairo_surface_status(png.get()); status != CAIRO_STATUS_SUCCESS) {
    logWarning("bitmap", "cannot decode " + what + ": " + cairo_status_to_string(status) + "; showing nothing");
    return std::make_shared<BitmapData>(0, 0);
  }
  const int width = cairo_image_surface_get_width(png.get()), height = cairo_image_surface_get_height(png.get());
  if (tooLarge(width, height)) {
    logWarning("bitmap", "cannot decode " + what + ": too large; showing nothing");
    return std::make_shared<BitmapData>(0, 0);
  }
  std::shared_ptr<BitmapData> data;
  if (cairo_image_surface_get_format(png.get()) == CAIRO_FORMAT_ARGB32) {
    data = BitmapData::fromSurface(png.get());
  } else {
    // An image without alpha comes as RGB24; bitmaps are ARGB32 throughout.
    data = std::make_shared<BitmapData>(width, height);
    CairoContextHandle cr(cairo_create(data->surface()));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), png.get(), 0, 0);
    cairo_paint(cr.get());
  }
  return data;
}

}  // namespace

std::shared_ptr<BitmapData> BitmapData::decode(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  const char* type = imageType(bytes);
  if (!type) {
    logWarning("bitmap", "cannot decode " + what + ": not a PNG or JPEG image; showing nothing");
    return std::make_shared<BitmapData>(0, 0);
  }
  if (auto size = declaredSize(bytes, type); size && tooLarge(size->width, size->height)) {
    logWarning("bitmap", "cannot decode " + what + ": " + std::to_string(size->width) + "x" +
                             std::to_string(size->height) + " pixels is too large; showing nothing");
    return std::make_shared<BitmapData>(0, 0);
  }
  if (std::string_view(type) == "PNG" && !pngChunksFit(bytes)) {
    logWarning("bitmap", "cannot decode " + what + ": the PNG image is cut short; showing nothing");
    return std::make_shared<BitmapData>(0, 0);
  }
  if (std::string_view(type) == "PNG") return decodePng(bytes, what);
  if (std::string error; !loadImageLibrary(error)) {
    logWarning("bitmap", "cannot decode " + what + ": no image decoder (" + error + "); showing nothing");
    return std::make_shared<BitmapData>(0, 0);
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The format's own reader: the typed loader would still pick by content sniffing (and reach SVG).
  SdlSurfaceHandle loaded;
  if (rw) {
    loaded.reset(sdlimage::IMG_LoadJPG_RW(rw));
    SDL_RWclose(rw);
  }
  if (!loaded) {
    logWarning("bitmap", "cannot decode " + what + ": " + IMG_GetError() + "; showing nothing");
    return std::make_shared<BitmapData>(0, 0);
  }
  // The decoder's size, in case it differs from the header's: cairo cannot hold more.
  if (tooLarge(loaded->w, loaded->h)) {
    logWarning("bitmap", "cannot decode " + what + ": too large; showing nothing");
    return std::make_shared<BitmapData>(0, 0);
  }
  SdlSurfaceHandle argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  loaded.reset();
  if (!argb) {
    logWarning("bitmap", "cannot convert " + what + "; showing nothing");
    return std::make_shared<BitmapData>(0, 0);
  }
  auto data = std::make_shared<BitmapData>(argb->w, argb->h);
  cairo_surface_t* surface = data->surface();
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  int dstStride = cairo_image_surface_get_stride(surface);
  SDL_LockSurface(argb.get());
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
  SDL_UnlockSurface(argb.get());
  cairo_surface_mark_dirty(surface);
  return data;
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_t* s = surface_.get();
  cairo_surface_flush(s);
  auto p = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
  std::uint32_t a = p >> 24;
  if (a == 0) return 0;
  std::uint32_t r = ((p >> 16) & 0xFF) * 255 / a, g = ((p >> 8) & 0xFF) * 255 / a, b = (p & 0xFF) * 255 / a;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  cairo_surface_t* s = surface_.get();
  cairo_surface_flush(s);
  std::uint32_t a = argb >> 24;
  std::uint32_t r = ((argb >> 16) & 0xFF) * a / 255, g = ((argb >> 8) & 0xFF) * a / 255, b = (argb & 0xFF) * a / 255;
  reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] =
      (a << 24) | (r << 16) | (g << 8) | b;
  cairo_surface_mark_dirty(s);
  ++version_;
}

void BitmapData::draw(const DisplayObject& source, const Matrix& matrix) {
  drawDisplayObject(surface_.get(), source, matrix);
  ++version_;
}

bool BitmapData::savePng(const std::string& path) const {
  return cairo_surface_write_to_png(surface_.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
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

void Bitmap::drawContent(cairo_t* cr) const {
  if (!hasContent()) return;
  cairo_set_source_surface(cr, data_->surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, data_->width(), data_->height());
  cairo_fill(cr);
}

}  // namespace rt
