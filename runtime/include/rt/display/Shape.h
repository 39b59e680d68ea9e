#pragma once
// A display object that only draws its Graphics. Hit by its filled and stroked areas.
#include <memory>

#include "rt/display/DisplayObject.h"
#include "rt/display/Graphics.h"

namespace rt {

class Shape : public DisplayObject {
public:
  // The drawing to change. A shared drawing is copied first, so the shapes sharing it keep theirs.
  Graphics& graphics() {
    if (shared_) {
      graphics_ = *shared_;
      shared_.reset();
    }
    return graphics_;
  }
  const Graphics& graphics() const { return shared_ ? *shared_ : graphics_; }
  // Shows a drawing that other shapes may show too (made by Graphics::share), in place of its own:
  // many shapes of one drawing record and hold it once.
  void shareGraphics(std::shared_ptr<const Graphics> drawing) {
    shared_ = std::move(drawing);
    graphics_.clear();
    bumpContent();
  }

  // Implements DisplayObject.
  Rect localBounds() const override { return graphics().bounds(); }
  bool hitsContent(Point local) const override { return graphics().hitTest(local.x, local.y); }
  bool hasContent() const override { return !graphics().empty(); }
  void drawContent(cairo_t* cr) const override { graphics().replay(cr); }
  std::uint64_t contentVersion() const override { return DisplayObject::contentVersion() + graphics().version(); }

private:
  Graphics graphics_;
  std::shared_ptr<const Graphics> shared_;
};

}  // namespace rt
