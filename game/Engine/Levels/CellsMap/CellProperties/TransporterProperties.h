#pragma once
// A conveyor belt: carries a hero that lands on it one cell on in the belt's direction. Its art loops.
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"

namespace game {

class TransporterProperties : public CellPropertie {
public:
  static constexpr double ART_SPEED = 0.2;

  // Throws rt::Error for a direction outside 0..3 (there is no art for it).
  TransporterProperties(int direction, int id);

  int direction() const { return direction_; }

private:
  int direction_;
};

}  // namespace game
