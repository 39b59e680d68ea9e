#pragma once
// An arrow: a hero landing on it turns to the arrow's direction. Its art loops while it plays.
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"

namespace game {

class ArrowCellProperties : public CellPropertie {
public:
  static constexpr double ART_SPEED = 0.15;

  // Throws rt::Error for a direction outside 0..3 (there is no art for it).
  ArrowCellProperties(int direction, int id);

  int direction() const { return direction_; }

  void play() override;
  void stop() override;

private:
  int direction_;
};

}  // namespace game
