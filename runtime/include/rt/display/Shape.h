#pragma once
// A display object that only draws its Graphics. Hit by its filled and stroked areas.
#include "rt/display/DisplayObject.h"
#include "rt/display/Graphics.h"

namespace rt {

class Shape : public DisplayObject {
public:
  Graphics& graphics() { return graphics_; }
  const Graphics& graphics() const { return graphics_; }

  // Implements DisplayObject.
  Rect localBounds() const override { return graphics_.bounds(); }
  bool hitsContent(Point local) const override { return graphics_.hitTest(local.x, local.y); }
  bool hasContent() const override { return !graphics_.empty(); }
  void drawContent(void* cairoContext) const override { graphics_.replay(cairoContext); }
  std::uint64_t contentVersion() const override { return DisplayObject::contentVersion() + graphics_.version(); }

private:
  Graphics graphics_;
};

}  // namespace rt
