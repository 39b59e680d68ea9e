#pragma once
// A display object with ordered children and an optional vector drawing of its own beneath them.
// Owns its children. Added/removed (and to/from stage) events are sent after the tree has changed.
#include <memory>
#include <string>
#include <vector>

#include "rt/display/DisplayObject.h"
#include "rt/display/Graphics.h"

namespace rt {

class Container : public DisplayObject {
public:
  Container();
  ~Container() override;

  std::size_t numChildren() const { return children_.size(); }
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

  // Adding a child that has another parent moves it. Returns the child.
  std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
  std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, std::size_t index);
  std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
  std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
  std::shared_ptr<DisplayObject> removeChildAt(std::size_t index);
  void removeChildren();
  std::shared_ptr<DisplayObject> getChildAt(std::size_t index) const;
  std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
  // Searches the whole subtree, depth first.
  std::shared_ptr<DisplayObject> findByName(const std::string& name) const;
  int getChildIndex(const DisplayObject* child) const;
  void setChildIndex(const std::shared_ptr<DisplayObject>& child, std::size_t index);
  void swapChildren(const std::shared_ptr<DisplayObject>& a, const std::shared_ptr<DisplayObject>& b);
  bool contains(const DisplayObject* object) const;

  template <class T>
  std::shared_ptr<T> childAs(const std::string& name) const {
    return std::dynamic_pointer_cast<T>(getChildByName(name));
  }

  // Pointer events reach children only when this is true.
  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool v) { mouseChildren_ = v; }

  // The container's own drawing, beneath its children.
  Graphics& graphics();
  const Graphics* graphicsIfAny() const { return graphics_.get(); }

  // Implements DisplayObject.
  bool interactive() const override { return true; }
  Rect localBounds() const override;
  std::shared_ptr<DisplayObject> hitTarget(Point local) override;
  bool hitsContent(Point local) const override;
  bool hasContent() const override;
  std::uint64_t contentVersion() const override;
  void drawContent(cairo_t* cr) const override;
  void stageChanged(Stage* oldStage, Stage* newStage) override;

private:
  void attach(const std::shared_ptr<DisplayObject>& child);
  void detach(const std::shared_ptr<DisplayObject>& child);

  std::vector<std::shared_ptr<DisplayObject>> children_;
  std::unique_ptr<Graphics> graphics_;
  bool mouseChildren_ = true;
};

using Sprite = Container;

}  // namespace rt
