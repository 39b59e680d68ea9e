#pragma once
// A key (a floor button): a hero landing on it opens every coloured wall of its colour. Art frame 1
// is up, frame 2 pressed.
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"

namespace game {

class Map;

class KeyProperties : public CellPropertie {
public:
  // Throws rt::Error for a colour other than 1 or 2 (there is no art for it).
  KeyProperties(int id, int color);

  int getColor() const { return color_; }
  // Opens every coloured wall of the key's colour on the grid (lines 0..columns, places 0..rows) and
  // shows the key pressed when at least one was found. Returns how many walls matched.
  int openWalls(Map& map);
  // Up again: frame 1, fully opaque.
  void close();

private:
  int color_;
};

}  // namespace game
