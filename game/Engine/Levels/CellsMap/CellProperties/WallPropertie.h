#pragma once
// A wall: the hero never enters its cell.
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"

namespace game {

class WallPropertie : public CellPropertie {
public:
  explicit WallPropertie(int id) : CellPropertie(id, true, "wall") {}
};

}  // namespace game
