/*
 * Turns pointer, key and text actions into InputEvents and hands each one straight to the stage's
 * handleInput. Pointer positions are taken in stage coordinates and mapped through the viewport
 * matrix on the way. Clicking an object or a name first looks for a stage point where the stage's
 * own hit test answers for that object, then sends move, press and release there.
 */
#include "rt/testing/StageInput.h"

#include "rt/display/Container.h"
#include "rt/display/Stage.h"

namespace rt::testing {

namespace {
InputEvent pointer(Stage& stage, InputEvent::Kind kind, double sx, double sy) {
  Point v = stage.viewportMatrix().apply(Point{sx, sy});
  InputEvent e;
  e.kind = kind;
  e.x = v.x, e.y = v.y;
  return e;
}
}  // namespace

void StageInput::moveTo(double x, double y) {
  stage_.handleInput(pointer(stage_, InputEvent::Kind::PointerMove, x, y));
}
void StageInput::pressAt(double x, double y) {
  stage_.handleInput(pointer(stage_, InputEvent::Kind::PointerDown, x, y));
}
void StageInput::releaseAt(double x, double y) {
  stage_.handleInput(pointer(stage_, InputEvent::Kind::PointerUp, x, y));
}

void StageInput::clickAt(double x, double y) {
  moveTo(x, y);
  pressAt(x, y);
  releaseAt(x, y);
}

bool StageInput::pointOn(const DisplayObject& object, Point& out) {
  // Climbing from the target through its parents makes a hit on a descendant count as a hit on the
  // object.
  auto reaches = [&](double x, double y) {
    auto target = stage_.objectUnder(x, y);
    for (DisplayObject* o = target.get(); o; o = o->parent())
      if (o == &object) return true;
    // A shape or bitmap is never a target itself: its container answers for it.
    return target && !object.interactive() && object.parent() == target.get() && object.hitTestPoint(x, y, true);
  };
  // Measured in the stage's coordinates, so candidate points can go to objectUnder and clickAt
  // unchanged.
  Rect b = object.getBounds(&stage_);
  if (b.empty()) return false;
  double cx = b.x + b.width / 2, cy = b.y + b.height / 2;
  if (reaches(cx, cy)) {
    out = {cx, cy};
    return true;
  }
  // The centre may be covered or hollow, so 15 by 15 inner points are tried, row ends left out: a
  // width of 160 gives offsets 10 to 150.
  for (int i = 1; i < 16; ++i)
    for (int j = 1; j < 16; ++j) {
      double x = b.x + b.width * i / 16, y = b.y + b.height * j / 16;
      if (reaches(x, y)) {
        out = {x, y};
        return true;
      }
    }
  return false;
}

bool StageInput::click(const DisplayObject& object) {
  Point p;
  if (!object.onStage() || !pointOn(object, p)) return false;
  clickAt(p.x, p.y);
  return true;
}

bool StageInput::click(const std::string& name) {
  auto object = stage_.findByName(name);
  return object && click(*object);
}

void StageInput::pressKey(std::uint32_t keyCode) {
  InputEvent down;
  down.kind = InputEvent::Kind::KeyDown;
  down.keyCode = keyCode;
  stage_.handleInput(down);
  InputEvent up;
  up.kind = InputEvent::Kind::KeyUp;
  up.keyCode = keyCode;
  stage_.handleInput(up);
}

void StageInput::typeText(const std::string& text) {
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = text;
  stage_.handleInput(e);
}

}  // namespace rt::testing
