#pragma once
// An open cell that accepts a placed element; its art is an empty clip.
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"

namespace game {

class EmptyPropertie : public CellPropertie {
public:
  explicit EmptyPropertie(int id) : CellPropertie(id, false, "empty") {}
};

}  // namespace game
