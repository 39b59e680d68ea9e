#pragma once
// The cached rasters of one display object (its own content, or its whole subtree when it is drawn
// as a group): one per placement (scale, rotation and sub-pixel phase) that it was recently drawn
// at, all of the same content, so that an object turning or looping a clip over the same few
// placements is rasterised once for each, within a bound on their count and their memory. Owned by
// the object; built and read only by the renderer. Includes cairo: backends only.
#include <cairo.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "rt/core/CHandles.h"
#include "rt/display/Geometry.h"

namespace rt {

class RenderCache {
public:
  struct Entry {
    CairoSurfaceHandle surface;
    // The placement it was made for: the non-integer part of the transform, antialiasing, filter scale.
    std::uint64_t placement = 0;
    // The transform it was rasterised at; its translation is the sub-pixel phase.
    Matrix matrix;
    // Where the surface's top-left corner sits relative to the integer part of the object's translation.
    int originX = 0;
    int originY = 0;
    std::uint64_t lastUse = 0;
  };

  // Rasters kept for one object, and the memory they may take together (the newest stays, whatever
  // its size); the least recently used goes first. A few placements of a small object cost little,
  // while a large one that keeps growing (a logo zooming away) would hold a dozen rasters it never
  // shows again.
  static constexpr std::size_t MAX_ENTRIES = 12;
  static constexpr std::size_t MAX_BYTES = 2 * 1024 * 1024;

  RenderCache() = default;
  RenderCache(const RenderCache&) = delete;
  RenderCache& operator=(const RenderCache&) = delete;
  ~RenderCache() { clear(); }

  // Forgets every raster when the content they show is not `content` any more.
  void useContent(std::uint64_t content) {
    if (content == content_ && !entries_.empty()) return;
    clear();
    content_ = content;
  }
  Entry* find(std::uint64_t placement) {
    for (Entry& e : entries_)
      if (e.placement == placement) {
        e.lastUse = ++uses_;
        return &e;
      }
    return nullptr;
  }
  // The surface may be null: nothing to draw.
  Entry& add(std::uint64_t placement, const Matrix& matrix, CairoSurfaceHandle surface, int originX, int originY) {
    const std::size_t size = bytesOf(surface.get());
    while (!entries_.empty() && (entries_.size() >= MAX_ENTRIES || bytes_ + size > MAX_BYTES)) {
      auto oldest = entries_.begin();
      for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->lastUse < oldest->lastUse) oldest = it;
      release(*oldest);
      entries_.erase(oldest);
    }
    entries_.push_back({std::move(surface), placement, matrix, originX, originY, ++uses_});
    bytes_ += size;
    return entries_.back();
  }
  void clear() {
    for (Entry& e : entries_) release(e);
    entries_.clear();
  }
  std::size_t size() const { return entries_.size(); }
  // Memory of the rasters kept, in bytes.
  std::size_t bytes() const { return bytes_; }
  // Drops every raster but `keep`; returns where it is now.
  Entry& keepOnly(Entry& keep) {
    for (Entry& e : entries_)
      if (&e != &keep) release(e);
    Entry kept = std::move(keep);
    entries_.clear();
    entries_.push_back(std::move(kept));
    return entries_.front();
  }

private:
  static std::size_t bytesOf(cairo_surface_t* surface) {
    if (!surface) return 0;
    return static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(surface));
  }
  void release(Entry& e) {
    bytes_ -= bytesOf(e.surface.get());
    e.surface.reset();
  }

  std::vector<Entry> entries_;
  std::uint64_t content_ = 0;
  std::uint64_t uses_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace rt
