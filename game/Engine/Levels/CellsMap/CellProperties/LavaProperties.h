#pragma once
// Lava: a hero landing here dies and goes back to its start.
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"

namespace game {

class LavaProperties : public CellPropertie {
public:
  explicit LavaProperties(int id) : CellPropertie(id, false, "spikesOb") {}
};

}  // namespace game
