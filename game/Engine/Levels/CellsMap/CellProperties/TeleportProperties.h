#pragma once
// A teleport: sends a hero to the other teleport of the same number. Drawn blue for colour 1 and
// orange for any other colour; its art loops.
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"

namespace game {

class TeleportProperties : public CellPropertie {
public:
  static constexpr double ART_SPEED = 0.25;

  TeleportProperties(int teleportNum, int color, int id);

  int teleportNum() const { return teleportNum_; }
  int color() const { return color_; }

private:
  int teleportNum_;
  int color_;
};

}  // namespace game
