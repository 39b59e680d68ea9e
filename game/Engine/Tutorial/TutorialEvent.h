#pragma once
// The tutorial click: an event of type "CLICK" raised on the grid, the element menu or the start/pause
// menu itself (it does not bubble), carrying the clicked object and the text form the tutorial
// compares its steps with (for a grid cell "[object Cell]").
#include <memory>
#include <string>
#include <utility>

#include "rt/display/DisplayObject.h"
#include "rt/events/Event.h"

namespace game {

class TutorialEvent : public rt::Event {
public:
  static constexpr const char* CLICK = "CLICK";

  TutorialEvent(std::string type, std::shared_ptr<rt::DisplayObject> clickTarget, std::string targetText)
      : rt::Event(std::move(type)), clickTarget(std::move(clickTarget)), targetText(std::move(targetText)) {}

  std::shared_ptr<rt::DisplayObject> clickTarget;
  std::string targetText;
};

}  // namespace game
