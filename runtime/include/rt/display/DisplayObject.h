#pragma once
// The base of everything on the display tree: transform, visibility, alpha, name, bounds, coordinate
// conversion, hit testing and filters. Held by std::shared_ptr; a parent owns its children and
// everything else keeps weak references. Called only on the loop thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/CHandles.h"
#include "rt/core/Domain.h"
#include "rt/display/Filters.h"
#include "rt/display/Geometry.h"
#include "rt/events/EventDispatcher.h"

namespace rt {

class Container;
class Stage;
class RenderCache;

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
  DisplayObject();
  ~DisplayObject() override;

  std::shared_ptr<DisplayObject> self() { return shared_from_this(); }
  // A unique serial for caches and diagnostics; never reused in a run.
  std::uint64_t serial() const { return serial_; }

  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v) { x_ = v; }
  void setY(double v) { y_ = v; }
  void setPosition(double x, double y) { x_ = x, y_ = y; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setScaleX(double v) { scaleX_ = v; }
  void setScaleY(double v) { scaleY_ = v; }
  void setScale(double v) { scaleX_ = scaleY_ = v; }
  double rotation() const { return rotation_; }
  void setRotation(double degrees);
  double alpha() const { return alpha_; }
  void setAlpha(double v) { alpha_ = v; }
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }
  // Pointer over a button-mode object shows the hand cursor.
  bool buttonMode() const { return buttonMode_; }
  void setButtonMode(bool v) { buttonMode_ = v; }

  // Width and height of the bounds in the parent's space; setting one changes the scale.
  double width() const;
  double height() const;
  void setWidth(double w);
  void setHeight(double h);

  const std::vector<DropShadowFilter>& filters() const { return filters_; }
  void setFilters(std::vector<DropShadowFilter> filters);

  Container* parent() const { return parent_; }
  std::shared_ptr<Container> parentShared() const;
  Stage* stage() const;
  bool onStage() const { return stage() != nullptr; }
  void removeFromParent();
  // The domain that was current when the object was made (the code module that owns it).
  const DomainTag& owner() const { return owner_; }

  // Transform into the parent's space, and into the stage's space (stage scaling excluded).
  Matrix localMatrix() const { return Matrix::compose(x_, y_, scaleX_, scaleY_, rotation_); }
  Matrix concatenatedMatrix() const;
  Point localToGlobal(Point p) const;
  Point globalToLocal(Point p) const;
  // Bounds of the content in the coordinate space of `space` (null: this object's own space).
  Rect getBounds(const DisplayObject* space) const;
  // Bounds of own content and children in own coordinates.
  virtual Rect localBounds() const;

  // Stage-coordinate hit test: with shapeFlag the drawn shapes, else the bounds.
  bool hitTestPoint(double stageX, double stageY, bool shapeFlag = true) const;
  // Only interactive objects (containers, text fields) are pointer targets; a hit on a shape or bitmap
  // goes to the container that holds it.
  virtual bool interactive() const { return false; }
  // The deepest interactive, mouse-enabled object under a local point (this or a descendant).
  virtual std::shared_ptr<DisplayObject> hitTarget(Point local);
  // True when the object's own drawing (not its children) covers the local point.
  virtual bool hitsContent(Point local) const { return false; }

  // Drawing: changes whenever what the object itself draws changes (children excluded).
  virtual std::uint64_t contentVersion() const { return contentVersion_; }
  virtual bool hasContent() const { return false; }
  // Draws own content (not children) on a cairo context in local coordinates.
  virtual void drawContent(cairo_t* cr) const {}
  // The renderer's cache of this object's raster; owned here so it dies with the object.
  RenderCache* renderCache() const { return renderCache_.get(); }
  void setRenderCache(std::unique_ptr<RenderCache> cache);

  // Set by Container when the object joins or leaves a tree.
  void setParentInternal(Container* parent) { parent_ = parent; }
  virtual void stageChanged(Stage* oldStage, Stage* newStage);

protected:
  void bumpContent() { ++contentVersion_; }
  // Only the stage calls this: finding an object's stage is then a walk up without a cast.
  void markAsStage() { isStage_ = true; }
  EventDispatcher* eventParent() const override;
  std::shared_ptr<const void> dispatchGuard() const override { return weak_from_this().lock(); }
  void listenersChanged(const std::string& type, bool present) override;

private:
  std::uint64_t serial_;
  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
  bool visible_ = true;
  bool mouseEnabled_ = true;
  bool buttonMode_ = false;
  bool isStage_ = false;
  std::string name_;
  std::vector<DropShadowFilter> filters_;
  Container* parent_ = nullptr;
  DomainTag owner_;
  std::uint64_t contentVersion_ = 1;
  std::unique_ptr<RenderCache> renderCache_;
};

// Takes ownership of a new display object. Defined in the runtime so that the shared_ptr's control
// block is the runtime's: a weak reference that outlives an unloaded code module must not call into
// the module's unmapped code when it lets go.
std::shared_ptr<DisplayObject> adoptDisplayObject(DisplayObject* object);

// Makes a display object of type T held by shared_ptr (display objects are never on the stack).
// Code modules must make theirs this way, never with std::make_shared.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
  return std::static_pointer_cast<T>(adoptDisplayObject(new T(std::forward<Args>(args)...)));
}

}  // namespace rt
