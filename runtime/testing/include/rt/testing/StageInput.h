#pragma once
// Pointer and key input for a stage, as a player gives it: pointer input at stage points through the
// stage's real hit testing, each handled at once (as at the start of a frame). For tests and benches
// that drive a stage, on the loop thread; holds the stage by reference and nothing else.
#include <cstdint>
#include <string>

#include "rt/display/Geometry.h"

namespace rt {
class DisplayObject;
class Stage;
}  // namespace rt

namespace rt::testing {

class StageInput {
public:
  explicit StageInput(Stage& stage) : stage_(stage) {}

  void moveTo(double stageX, double stageY);
  void pressAt(double stageX, double stageY);
  void releaseAt(double stageX, double stageY);
  void clickAt(double stageX, double stageY);
  // Clicks the named object (searched on the stage) at a point where hit testing reaches it.
  // Returns false when it is missing or nothing of it can be hit.
  bool click(const std::string& name);
  bool click(const DisplayObject& object);
  // A stage point where a click would reach the object (or one of its descendants).
  bool pointOn(const DisplayObject& object, Point& out);
  void pressKey(std::uint32_t keyCode);
  void typeText(const std::string& text);

private:
  Stage& stage_;
};

}  // namespace rt::testing
