#pragma once
// Decoded pixels (premultiplied ARGB) and the display object that shows them. A BitmapData may be
// shared by many Bitmaps; an image that cannot be read gives an empty BitmapData and a log line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rt/display/DisplayObject.h"

namespace rt {

class BitmapData {
public:
  BitmapData(int width, int height, std::uint32_t fill = 0x00000000);
  ~BitmapData();
  BitmapData(const BitmapData&) = delete;
  BitmapData& operator=(const BitmapData&) = delete;

  // PNG or JPEG from a file or from bytes; null-sized on failure (logged).
  static std::shared_ptr<BitmapData> load(const std::string& path);
  static std::shared_ptr<BitmapData> decode(const std::vector<std::uint8_t>& bytes, const std::string& what = "image");
  // Wraps a cairo image surface (takes a reference).
  static std::shared_ptr<BitmapData> fromSurface(cairo_surface_t* surface);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  // ARGB, not premultiplied.
  std::uint32_t getPixel32(int x, int y) const;
  void setPixel32(int x, int y, std::uint32_t argb);
  // Draws a display object into the pixels (as the stage would, without stage scaling).
  void draw(const DisplayObject& source, const Matrix& matrix = {});
  bool savePng(const std::string& path) const;

  std::uint64_t version() const { return version_; }
  cairo_surface_t* surface() const { return surface_.get(); }

private:
  BitmapData() = default;
  CairoSurfaceHandle surface_;
  int width_ = 0;
  int height_ = 0;
  std::uint64_t version_ = 1;
};

class Bitmap : public DisplayObject {
public:
  explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false);

  const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
  void setBitmapData(std::shared_ptr<BitmapData> data);
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool v);

  // Implements DisplayObject.
  Rect localBounds() const override;
  bool hitsContent(Point local) const override;
  bool hasContent() const override { return data_ && !data_->empty(); }
  void drawContent(cairo_t* cr) const override;
  std::uint64_t contentVersion() const override;

private:
  std::shared_ptr<BitmapData> data_;
  bool smoothing_;
};

}  // namespace rt
