/*
 * Turns queued window input into events on the display objects and maps the viewport onto the
 * authored area. Input waits in a queue until processInput drains it; pointer positions then go
 * through the inverse of the viewport matrix before the object under them is looked up. The
 * objects hovered, pressed and focused are remembered weakly between events, so one that is
 * destroyed simply drops out. A null pointer target stands for the stage itself throughout.
 */
#include "rt/display/Stage.h"

#include <algorithm>

#include "rt/display/TextField.h"
#include "rt/loop/Loop.h"

namespace rt {

// Case and order of the letters don't matter and other characters are skipped: "tl" and "LT" both
// set top and left. Opposite letters can both be set; viewportMatrix then lets left win over right
// and top over bottom.
StageAlign StageAlign::parse(const std::string& text) {
  StageAlign a;
  for (char c : text) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'T': a.top = true; break;
      case 'B': a.bottom = true; break;
      case 'L': a.left = true; break;
      case 'R': a.right = true; break;
      default: break;
    }
  }
  return a;
}

namespace {

// The topmost object drawn at a stage point, whether or not it takes the pointer, leaving out one
// subtree; null where nothing is drawn.
const DisplayObject* topDrawnAt(const DisplayObject& object, Point stagePoint, const DisplayObject* leftOut) {
  // An invisible object hides its whole subtree, and leaving one out skips its children too.
  if (&object == leftOut || !object.visible()) return nullptr;
  if (auto* container = dynamic_cast<const Container*>(&object)) {
    const auto& children = container->children();
    // Later children are drawn over earlier ones, so the search runs backwards; a container's own
    // content lies beneath its children and is tested last.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (const DisplayObject* hit = topDrawnAt(**it, stagePoint, leftOut)) return hit;
  }
  return object.hitsContent(object.globalToLocal(stagePoint)) ? &object : nullptr;
}

}  // namespace

// Sizes are kept at 1 or more, here and in the setters, because viewportMatrix divides by the
// content size and its result is inverted for pointer input.
Stage::Stage(Loop& loop, int viewportWidth, int viewportHeight)
    : loop_(loop),
      contentWidth_(std::max(1, viewportWidth)),
      contentHeight_(std::max(1, viewportHeight)),
      viewportWidth_(std::max(1, viewportWidth)),
      viewportHeight_(std::max(1, viewportHeight)) {
  markAsStage();
}

Stage::~Stage() = default;

double Stage::frameRate() const { return loop_.frameRate(); }
void Stage::setFrameRate(double fps) { loop_.setFrameRate(fps); }

void Stage::setContentSize(double width, double height) {
  contentWidth_ = std::max(1.0, width);
  contentHeight_ = std::max(1.0, height);
}

void Stage::setViewportSize(int width, int height) {
  viewportWidth_ = std::max(1, width);
  viewportHeight_ = std::max(1, height);
}

double Stage::stageWidth() const { return scaleMode_ == ScaleMode::NoScale ? viewportWidth_ : contentWidth_; }
double Stage::stageHeight() const { return scaleMode_ == ScaleMode::NoScale ? viewportHeight_ : contentHeight_; }

// Maps stage coordinates to viewport pixels. With a 1000x600 viewport and 500x400 content, ShowAll
// scales by min(2, 1.5) = 1.5 and leaves 250 pixels of width, so centred content starts at x =
// 125. NoBorder scales by 2, and the room in height is 600 - 800 = -200: centring gives y = -100,
// cropping both edges equally.
Matrix Stage::viewportMatrix() const {
  double vw = viewportWidth_, vh = viewportHeight_, cw = contentWidth_, ch = contentHeight_;
  double sx = 1, sy = 1;
  switch (scaleMode_) {
    case ScaleMode::NoScale: break;
    case ScaleMode::ExactFit: sx = vw / cw, sy = vh / ch; break;
    case ScaleMode::ShowAll: sx = sy = std::min(vw / cw, vh / ch); break;
    case ScaleMode::NoBorder: sx = sy = std::max(vw / cw, vh / ch); break;
  }
  // The authored area is placed by the alignment: at an edge, or centred on an axis with no edge.
  auto place = [](double room, bool start, bool end) { return start ? 0.0 : end ? room : room / 2; };
  double tx = place(vw - cw * sx, align_.left, align_.right);
  double ty = place(vh - ch * sy, align_.top, align_.bottom);
  if (scaleMode_ == ScaleMode::NoScale) {
    // The stage is the whole viewport; its origin still follows the authored area's placement.
    tx = place(vw - cw, align_.left, align_.right);
    ty = place(vh - ch, align_.top, align_.bottom);
  }
  return {sx, 0, 0, sy, tx, ty};
}

Rect Stage::localBounds() const { return {0, 0, stageWidth(), stageHeight()}; }

void Stage::queueInput(InputEvent event) { input_.push_back(std::move(event)); }

void Stage::processInput() {
  // The queue is emptied before any handler runs, so input queued by a listener waits for the next
  // call and cannot disturb this loop.
  auto pending = std::move(input_);
  input_.clear();
  for (const auto& e : pending) handleInput(e);
  // Objects move under a resting pointer too: over/out follow what is under it now. Until the pointer
  // has shown up there is nothing under it (its position is only a default).
  if (pointerSeen_) pointerMovedTo(mouseX_, mouseY_);
}

std::shared_ptr<DisplayObject> Stage::objectUnder(double stageX, double stageY) {
  // The stage is a container like any other: a drawing directly on it (a veil, a background) takes the
  // hit for the stage itself rather than letting it through to what lies below.
  auto target = Container::hitTarget(Point{stageX, stageY});
  // Null covers both a hit on the stage and no hit at all; dispatchPointer sends either to the
  // stage.
  return target.get() == this ? nullptr : target;
}

void Stage::dispatchPointer(const std::shared_ptr<DisplayObject>& target, const char* type, double sx, double sy,
                            std::weak_ptr<DisplayObject> related) {
  MouseEvent event(type, true, sx, sy);
  event.relatedObject = std::move(related);
  if (target) {
    target->dispatchEvent(event);
  } else {
    dispatchEvent(event);
  }
}

void Stage::pointerMovedTo(double sx, double sy) {
  pointerSeen_ = true;
  mouseX_ = sx, mouseY_ = sy;
  auto now = objectUnder(sx, sy);
  auto before = over_.lock();
  if (now != before) {
    // Stored before the events go out, so a listener that leads back here compares against the new
    // object. The local shared pointers keep both objects alive while listeners run.
    over_ = now;
    if (before) dispatchPointer(before, events::MOUSE_OUT, sx, sy, now);
    if (now) dispatchPointer(now, events::MOUSE_OVER, sx, sy, before);
  }
  handCursor_ = false;
  // An ancestor in button mode is enough to show the hand over its descendants.
  for (DisplayObject* o = now.get(); o; o = o->parent())
    if (o->buttonMode()) handCursor_ = true;
  updateSystemPointer();
}

void Stage::setDrawnPointer(const std::shared_ptr<DisplayObject>& pointer) {
  drawnPointer_ = pointer;
  updateSystemPointer();
}

// Hides the system pointer where the topmost drawn object is the drawn pointer's parent or lies
// inside it. The drawn pointer itself is left out of the search, since it would otherwise cover
// whatever is beneath it. With no drawn pointer on stage, the system pointer shows.
void Stage::updateSystemPointer() {
  auto pointer = drawnPointer_.lock();
  const Container* content = pointer && pointer->onStage() ? pointer->parent() : nullptr;
  bool overContent = false;
  if (content && pointerSeen_) {
    for (const DisplayObject* o = topDrawnAt(*this, {mouseX_, mouseY_}, pointer.get()); o && !overContent;
         o = o->parent())
      overContent = o == content;
  }
  pointerVisible_ = !overContent;
}

void Stage::setFocus(const std::shared_ptr<DisplayObject>& object) {
  auto old = focus_.lock();
  if (old == object) return;
  focus_ = object;
  if (old) old->dispatchEvent(events::FOCUS_OUT, true);
  if (object) object->dispatchEvent(events::FOCUS_IN, true);
}

void Stage::dispatchKey(const char* type, std::uint32_t keyCode, std::uint32_t charCode) {
  KeyboardEvent event(type, keyCode, charCode);
  // A focused object that has left the stage gets no keys; they go to the stage instead.
  if (auto target = focus_.lock(); target && target->onStage()) {
    target->dispatchEvent(event);
  } else {
    dispatchEvent(event);
  }
}

void Stage::handleInput(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  // Computed for each event, so a resize earlier in the same batch already applies to the pointer
  // events after it.
  auto toStage = [&] { return viewportMatrix().inverted().apply(Point{e.x, e.y}); };
  switch (e.kind) {
    case Kind::PointerMove: {
      Point p = toStage();
      pointerMovedTo(p.x, p.y);
      dispatchPointer(over_.lock(), events::MOUSE_MOVE, p.x, p.y);
      break;
    }
    case Kind::PointerDown: {
      Point p = toStage();
      // Brings the hovered object up to date first, so over and out events precede the press even
      // if no move was reported.
      pointerMovedTo(p.x, p.y);
      auto target = over_.lock();
      // A press on bare stage is a press on the stage: a release there makes a click too.
      pressed_ = target ? std::weak_ptr<DisplayObject>(target) : weak_from_this();
      auto field = std::dynamic_pointer_cast<TextField>(target);
      if (field && field->type() == TextFieldType::Input) {
        setFocus(field);
      } else if (std::dynamic_pointer_cast<TextField>(focus_.lock())) {
        // Pressing anything but an input field takes focus from a text field; focus on other kinds
        // of object stays.
        setFocus(nullptr);
      }
      dispatchPointer(target, events::MOUSE_DOWN, p.x, p.y);
      break;
    }
    case Kind::PointerUp: {
      Point p = toStage();
      pointerMovedTo(p.x, p.y);
      auto target = over_.lock();
      auto pressed = pressed_.lock();
      // Cleared before dispatching, so one press gives at most one click. If the pressed object is
      // gone by now, the lock above gave null and no click follows.
      pressed_.reset();
      dispatchPointer(target, events::MOUSE_UP, p.x, p.y);
      // A click is a press and a release on the same object.
      auto released = target ? target : weak_from_this().lock();
      if (pressed && pressed == released) dispatchPointer(target, events::CLICK, p.x, p.y);
      break;
    }
    case Kind::PointerLeave: {
      // Must precede updateSystemPointer, which then shows the system pointer again; it also stops
      // processInput from hovering the old position.
      pointerSeen_ = false;
      handCursor_ = false;
      updateSystemPointer();
      auto before = over_.lock();
      over_.reset();
      if (before) dispatchPointer(before, events::MOUSE_OUT, mouseX_, mouseY_);
      break;
    }
    case Kind::KeyDown: {
      auto field = std::dynamic_pointer_cast<TextField>(focus_.lock());
      // The field is edited before KEY_DOWN is dispatched, so listeners see the changed text.
      if (field && e.keyCode == keys::BACKSPACE) field->deleteBackward();
      if (field && e.keyCode == keys::ENTER && field->multiline()) field->insertText("\n");
      dispatchKey(events::KEY_DOWN, e.keyCode, e.charCode);
      break;
    }
    case Kind::KeyUp: dispatchKey(events::KEY_UP, e.keyCode, e.charCode); break;
    case Kind::Text:
      if (auto field = std::dynamic_pointer_cast<TextField>(focus_.lock())) field->insertText(e.text);
      break;
    case Kind::Activate: dispatchEvent(events::ACTIVATE); break;
    case Kind::Deactivate: dispatchEvent(events::DEACTIVATE); break;
    case Kind::Resize:
      // For a resize, x and y carry the new size; it is stored first so that listeners read the
      // new dimensions.
      setViewportSize(static_cast<int>(e.x), static_cast<int>(e.y));
      dispatchEvent(events::RESIZE);
      break;
    case Kind::Quit: {
      Event quit(events::QUIT_REQUESTED, false, true);
      // Listeners run before the decision: the loop stops only if dispatchEvent returns true.
      if (dispatchEvent(quit)) loop_.stop();
      break;
    }
  }
}

}  // namespace rt
