/*
 * Holds what display objects share: placement, the climb to parent and stage, coordinate
 * conversion, hit tests and stage events. Each object knows its local matrix, and global positions
 * come from multiplying the matrices up the parent chain, stopping short of the stage. Enter-frame
 * listeners tie an object to the current runtime, which is told when the first need arises and
 * again on destruction.
 */
#include "rt/display/DisplayObject.h"

#include <cmath>

#include "rt/core/Runtime.h"
#include "rt/display/Container.h"
#include "rt/display/Stage.h"
#include "rt/render/RenderCache.h"

namespace rt {

namespace {
std::uint64_t nextSerial = 1;
}

DisplayObject::DisplayObject() : serial_(nextSerial++) {}

// Takes over ownership, so the object must not belong to another shared pointer yet. It also makes
// shared_from_this() usable.
std::shared_ptr<DisplayObject> adoptDisplayObject(DisplayObject* object) { return std::shared_ptr<DisplayObject>(object); }

DisplayObject::~DisplayObject() {
  // The runtime was given a plain pointer in listenersChanged(), so it has to drop it before the
  // object is gone.
  if (hasEventListener(events::ENTER_FRAME))
    if (Runtime* runtime = Runtime::currentOrNull()) runtime->unregisterEnterFrame(this);
}

void DisplayObject::setRotation(double degrees) {
  // Kept in -180..180 like authoring tools report it.
  double r = std::fmod(degrees, 360.0);
  // After fmod the value lies within 360 either way, so one turn is enough: 270 becomes -90, and
  // 540 becomes 180.
  if (r > 180) r -= 360;
  if (r < -180) r += 360;
  rotation_ = r;
}

double DisplayObject::width() const { return localMatrix().apply(localBounds()).width; }
double DisplayObject::height() const { return localMatrix().apply(localBounds()).height; }

void DisplayObject::setWidth(double w) {
  Rect b = localBounds();
  // Without an extent no scale can produce the width, and the division would fail, so the old
  // scale stays. Otherwise bounds 50 wide and a width of 100 give a scale of 2.
  if (b.width <= 0) return;
  scaleX_ = w / b.width;
}

void DisplayObject::setHeight(double h) {
  Rect b = localBounds();
  if (b.height <= 0) return;
  scaleY_ = h / b.height;
}

void DisplayObject::setFilters(std::vector<DropShadowFilter> filters) {
  filters_ = std::move(filters);
  ++contentVersion_;
}

std::shared_ptr<Container> DisplayObject::parentShared() const {
  return parent_ ? std::static_pointer_cast<Container>(parent_->shared_from_this()) : nullptr;
}

Stage* DisplayObject::stage() const {
  const DisplayObject* top = this;
  while (top->parent_) top = top->parent_;
  return top->isStage_ ? static_cast<Stage*>(const_cast<DisplayObject*>(top)) : nullptr;
}

void DisplayObject::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = localMatrix();
  // The parent's matrix goes on the left, so a point passes through the innermost matrix first.
  for (const DisplayObject* p = parent_; p && !p->isStage_; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

Rect DisplayObject::localBounds() const { return {}; }

Rect DisplayObject::getBounds(const DisplayObject* space) const {
  Rect local = localBounds();
  if (!space) return local;
  if (space == this) return local;
  // Out to global coordinates, then back into the other object's space.
  Matrix toSpace = space->concatenatedMatrix().inverted() * concatenatedMatrix();
  return toSpace.apply(local);
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
  Point local = globalToLocal({stageX, stageY});
  // The point is tested in local space, so the box turns with a rotated object.
  if (!shapeFlag) return localBounds().contains(local.x, local.y);
  // Shape test over the subtree, ignoring mouse-enabled flags.
  if (hitsContent(local)) return true;
  if (auto* container = dynamic_cast<const Container*>(this)) {
    for (const auto& child : container->children())
      if (child->visible() && child->hitTestPoint(stageX, stageY, true)) return true;
  }
  return false;
}

std::shared_ptr<DisplayObject> DisplayObject::hitTarget(Point local) {
  if (!visible_ || !mouseEnabled_ || !interactive()) return nullptr;
  return hitsContent(local) ? shared_from_this() : nullptr;
}

void DisplayObject::setRenderCache(std::unique_ptr<RenderCache> cache) { renderCache_ = std::move(cache); }

void DisplayObject::stageChanged(Stage* oldStage, Stage* newStage) {
  // A direct move from one stage to another matches neither case and sends no event.
  if (!oldStage && newStage) {
    dispatchEvent(events::ADDED_TO_STAGE);
  } else if (oldStage && !newStage) {
    dispatchEvent(events::REMOVED_FROM_STAGE);
  }
}

EventDispatcher* DisplayObject::eventParent() const { return parent_; }

void DisplayObject::listenersChanged(const std::string& type, bool present) {
  if (type != events::ENTER_FRAME) return;
  Runtime* runtime = Runtime::currentOrNull();
  if (!runtime) return;
  if (present) {
    runtime->registerEnterFrame(this);
  } else {
    runtime->unregisterEnterFrame(this);
  }
}

}  // namespace rt
