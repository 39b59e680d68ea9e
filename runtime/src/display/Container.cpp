/*
 * Keeps a display tree's parent and child links in step, and answers bounds, search and pointer
 * questions over a subtree. The child list owns its entries through shared pointers, while each
 * child points back at its parent without owning it, so both sides must change together. Adding
 * and removing dispatch events whose listeners may rearrange the tree, so positions and parents
 * are looked up again afterwards. List order is also stacking order for the pointer, the last
 * child being on top.
 */
#include "rt/display/Container.h"

#include <algorithm>

#include "rt/core/Error.h"
#include "rt/display/Stage.h"

namespace rt {

Container::Container() = default;

Container::~Container() {
  // Children outlive their parent only through other owners; they must not point back at us.
  for (auto& child : children_) child->setParentInternal(nullptr);
}

std::shared_ptr<DisplayObject> Container::addChild(std::shared_ptr<DisplayObject> child) {
  return addChildAt(std::move(child), children_.size() - (child && child->parent() == this ? 1 : 0));
}

std::shared_ptr<DisplayObject> Container::addChildAt(std::shared_ptr<DisplayObject> child, std::size_t index) {
  if (!child) throw Error("addChild: child is null", 2007);
  if (child.get() == this) throw Error("addChild: an object cannot be its own child", 2024);
  // The walk up from here refuses a loop in the tree, which would make parent walks such as
  // contains() run for ever.
  for (const DisplayObject* p = this; p; p = p->parent())
    if (p == child.get()) throw Error("addChild: an object cannot be added to its own descendant", 2150);
  if (child->parent() == this) {
    // A move within the same parent only reorders: no added or removed event goes out. The child
    // already fills one slot, so with three children an index of 3 becomes 2.
    setChildIndex(child, std::min(index, children_.size() - 1));
    return child;
  }
  if (child->parent()) {
    // As with removeChild, the removed event goes out while the child is still with its old parent,
    // so that the old parent hears it bubble.
    child->dispatchEvent(events::REMOVED, true);
  }
  // Read after the removed event, whose listeners may have moved the child, and before the detach
  // below.
  Stage* oldStage = child->stage();
  if (Container* old = child->parent()) {  // a listener may have moved it meanwhile
    auto& siblings = old->children_;
    // Erased directly, since removeChild would send the removed event a second time. The
    // parameter's own reference keeps the child alive.
    siblings.erase(std::find(siblings.begin(), siblings.end(), child));
    child->setParentInternal(nullptr);
  }
  // Clamped only now, because listeners may have changed the number of children since the call
  // began.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
  child->setParentInternal(this);
  child->dispatchEvent(events::ADDED, true);
  Stage* newStage = stage();
  // A move between two parents on the same stage is not a stage change, so the subtree hears
  // nothing.
  if (oldStage != newStage) child->stageChanged(oldStage, newStage);
  return child;
}

std::shared_ptr<DisplayObject> Container::removeChild(const std::shared_ptr<DisplayObject>& child) {
  return removeChild(child.get());
}

std::shared_ptr<DisplayObject> Container::removeChild(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) throw Error("removeChild: the object is not a child of the caller", 2025);
  return removeChildAt(static_cast<std::size_t>(it - children_.begin()));
}

std::shared_ptr<DisplayObject> Container::removeChildAt(std::size_t index) {
  if (index >= children_.size()) throw Error("removeChildAt: index out of range", 2006);
  // A copy, not a reference into the list: it keeps the child alive through the listeners and the
  // erase, and is what the caller gets back.
  std::shared_ptr<DisplayObject> child = children_[index];
  // The removed event goes out while the child is still in the tree, as listeners expect.
  child->dispatchEvent(events::REMOVED, true);
  Stage* oldStage = child->stage();
  // Searched for again, as listeners may have shifted the list and made the index stale.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return child;  // a listener already moved it
  children_.erase(it);
  child->setParentInternal(nullptr);
  if (oldStage) child->stageChanged(oldStage, nullptr);
  return child;
}

// Goes from the end so that nothing has to shift, and checks the list on each pass, so children
// added by listeners are removed too.
void Container::removeChildren() {
  while (!children_.empty()) removeChildAt(children_.size() - 1);
}

std::shared_ptr<DisplayObject> Container::getChildAt(std::size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

std::shared_ptr<DisplayObject> Container::getChildByName(const std::string& name) const {
  for (const auto& child : children_)
    if (child->name() == name) return child;
  return nullptr;
}

// A direct child wins over a deeper match, even one under an earlier sibling; after that each
// subtree is searched in list order.
std::shared_ptr<DisplayObject> Container::findByName(const std::string& name) const {
  if (auto direct = getChildByName(name)) return direct;
  for (const auto& child : children_)
    if (auto* c = dynamic_cast<Container*>(child.get()))
      if (auto found = c->findByName(name)) return found;
  return nullptr;
}

int Container::getChildIndex(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

void Container::setChildIndex(const std::shared_ptr<DisplayObject>& child, std::size_t index) {
  int current = getChildIndex(child.get());
  if (current < 0) throw Error("setChildIndex: the object is not a child of the caller", 2025);
  if (index >= children_.size()) throw Error("setChildIndex: index out of range", 2006);
  children_.erase(children_.begin() + current);
  // The index counts places after the erase: moving A to 2 in A, B, C leaves B, C, then gives B,
  // C, A.
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
}

void Container::swapChildren(const std::shared_ptr<DisplayObject>& a, const std::shared_ptr<DisplayObject>& b) {
  int ia = getChildIndex(a.get()), ib = getChildIndex(b.get());
  if (ia < 0 || ib < 0) throw Error("swapChildren: the object is not a child of the caller", 2025);
  std::swap(children_[ia], children_[ib]);
}

// An object contains itself; null is contained nowhere.
bool Container::contains(const DisplayObject* object) const {
  for (const DisplayObject* p = object; p; p = p->parent())
    if (p == this) return true;
  return false;
}

// Made on first request, so the other methods must allow for a null here.
Graphics& Container::graphics() {
  if (!graphics_) graphics_ = std::make_unique<Graphics>();
  return *graphics_;
}

Rect Container::localBounds() const {
  Rect r = graphics_ ? graphics_->bounds() : Rect{};
  for (const auto& child : children_) {
    if (!child->visible()) continue;
    // The child's box is mapped into this container's coordinates before it is merged.
    r = r.united(child->localMatrix().apply(child->localBounds()));
  }
  return r;
}

bool Container::hitsContent(Point local) const { return graphics_ && graphics_->hitTest(local.x, local.y); }

bool Container::hasContent() const { return graphics_ && !graphics_->empty(); }

// Covers this container's own drawing; the children's versions are not added in.
std::uint64_t Container::contentVersion() const {
  return DisplayObject::contentVersion() + (graphics_ ? graphics_->version() : 0);
}

void Container::drawContent(cairo_t* cr) const {
  if (graphics_) graphics_->replay(cr);
}

std::shared_ptr<DisplayObject> Container::hitTarget(Point local) {
  if (!visible()) return nullptr;
  // Null here means that this container takes no pointer events itself, though its children still
  // may.
  std::shared_ptr<DisplayObject> me = mouseEnabled() ? shared_from_this() : nullptr;
  if (!mouseChildren_) {
    // The container answers for its whole subtree.
    if (!me) return nullptr;
    Point stagePoint = localToGlobal(local);
    return hitTestPoint(stagePoint.x, stagePoint.y, true) ? me : nullptr;
  }
  // Top child first. A hit on a non-interactive child belongs to this container; when this container
  // takes no pointer events, such a hit passes through to what lies below.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    auto& child = *it;
    if (!child->visible()) continue;
    // The inverse matrix takes the point into the child's space: for a child shifted right by 10,
    // x 15 becomes 5.
    Point childLocal = child->localMatrix().inverted().apply(local);
    if (child->interactive()) {
      // When an interactive child finds no target, the search goes on to the siblings below it.
      if (auto target = child->hitTarget(childLocal)) return target;
    } else if (me && child->hitsContent(childLocal)) {
      return me;
    }
  }
  // The container's own drawing is tried last, after all the children.
  if (me && hitsContent(local)) return me;
  return nullptr;
}

void Container::stageChanged(Stage* oldStage, Stage* newStage) {
  DisplayObject::stageChanged(oldStage, newStage);
  // A snapshot: listeners may rearrange the children while we walk.
  auto children = children_;
  // A child that a listener has taken out during the walk is skipped, as it no longer belongs to
  // this subtree.
  for (auto& child : children)
    if (child->parent() == this) child->stageChanged(oldStage, newStage);
}

}  // namespace rt
