#pragma once
// The exit: a hero of its colour finishes the level here, once; its art loops.
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"

namespace game {

class ExitProperties : public CellPropertie {
public:
  static constexpr double ART_SPEED = 0.2;

  ExitProperties(int id, int color);

  int color() const { return color_; }
  bool completed() const { return completed_; }
  // Sets it for good: a completed exit is never reopened.
  void setCompleted() { completed_ = true; }

private:
  int color_;
  bool completed_ = false;
};

}  // namespace game
