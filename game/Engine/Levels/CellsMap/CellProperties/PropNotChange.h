#pragma once
// A locked cell: walkable, but nothing can ever be placed on it. Its art loops.
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"

namespace game {

class PropNotChange : public CellPropertie {
public:
  static constexpr double ART_SPEED = 0.25;

  explicit PropNotChange(int id) : CellPropertie(id, false, "notchange") { loopArt("not", ART_SPEED); }
};

}  // namespace game
