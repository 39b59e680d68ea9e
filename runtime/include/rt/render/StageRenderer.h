#pragma once
// Composites the display tree into one cairo image surface per frame. Vector content is rasterised
// once per object, scale and sub-pixel phase into a cached surface, and a frame repaints only the
// region where something changed. Owned by the Runtime; called from the loop's render phase.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rt/core/CHandles.h"
#include "rt/display/Geometry.h"

namespace rt {

class Stage;
class DisplayObject;

struct RenderStats {
  std::uint64_t frames = 0;
  std::uint64_t rasterised = 0;     // cache (re)builds in the last frame
  double damagedArea = 0;           // pixels repainted in the last frame
  bool fullRepaint = false;
};

// Draws a subtree into an image surface with a matrix, uncached (BitmapData::draw).
void drawDisplayObject(cairo_surface_t* surface, const DisplayObject& object, const Matrix& matrix);

class StageRenderer {
public:
  StageRenderer();
  ~StageRenderer();

  // Renders the stage into the frame surface and returns it. With a target (a
  // cairo image surface of the viewport's size, such as a window's own pixels) the frame is drawn
  // there instead of into a surface of the renderer's own; a target keeps the last frame drawn into
  // it, else the caller asks for a whole repaint with invalidate().
  cairo_surface_t* render(Stage& stage, cairo_surface_t* target = nullptr);
  cairo_surface_t* surface() const { return surface_; }
  // Forces the next frame to repaint everything.
  void invalidate() { forceFull_ = true; }
  // Turns the damage tracking off (every frame repaints everything); for measurement.
  void setDamageTracking(bool on) { damageTracking_ = on; }
  // Turns the raster caches off (every object is drawn as vectors every frame); for measurement.
  void setCaching(bool on) { caching_ = on; }
  const RenderStats& stats() const { return stats_; }
  // The pixels the last frame repainted (disjoint rectangles); empty when nothing changed.
  const std::vector<PixelRect>& damage() const { return damage_; }
  bool writePng(const std::string& path) const;

  // One entry of the frame's paint list: an object's own content, or a whole subtree as a group.
  struct Item {
    std::uint64_t serial;
    DisplayObject* object;
    Matrix matrix;     // local to device pixels
    double alpha;
    Rect deviceRect;   // where it paints, in device pixels
    std::uint64_t state;
    bool group;
    // How its placement has been changing (RenderMotion).
    int motion = 0;
    // Wholly under an opaque rectangle painted after it this frame: not painted.
    bool covered = false;
  };

private:
  void collect(DisplayObject& object, const Matrix& parent, double alpha, std::vector<Item>& out);
  void paint(cairo_t* cr, Item& item);
  void prepareCovered();
  int trackMotion(std::uint64_t serial, const Matrix& m);

  // How each object's placement changed over its last few frames, by serial.
  struct MotionState {
    double a, b, c, d, fx, fy;
    int sinceTransform;
    int sinceMove;
    std::uint64_t seen;
  };
  std::unordered_map<std::uint64_t, MotionState> motion_;

  // The frame surface: the renderer's own (held in ownSurface_) or the caller's target.
  cairo_surface_t* surface_ = nullptr;
  CairoSurfaceHandle ownSurface_;
  int width_ = 0;
  int height_ = 0;
  bool forceFull_ = true;
  bool damageTracking_ = true;
  bool caching_ = true;
  std::vector<Item> previous_;
  std::vector<Item> current_;
  RenderStats stats_;
  std::vector<PixelRect> damage_;
  std::uint64_t lastFontGeneration_ = 0;
  std::uint32_t lastBackground_ = 0;
  int lastQuality_ = -1;
  double filterScale_ = 1;
};

}  // namespace rt
