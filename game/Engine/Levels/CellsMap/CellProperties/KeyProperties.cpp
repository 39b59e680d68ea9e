/*
 * Scans the grid for walls of the key's colour, opens them and shows the key pressed if there were
 * any; close resets the key's own art and leaves the walls as they are.
 */
#include "Engine/Levels/CellsMap/CellProperties/KeyProperties.h"

#include "Engine/Levels/CellsMap/CellProperties/ColoredWallProperties.h"
#include "Engine/Levels/CellsMap/Map.h"

namespace game {

KeyProperties::KeyProperties(int id, int color)
    : CellPropertie(id, false, coloredArt("button_purple", "button_yellow", "key", color)), color_(color) {
  sprite()->gotoAndStop(1);
}

int KeyProperties::openWalls(Map& map) {
  int matched = 0;
  for (int y = 0; y <= map.columns(); ++y) {
    for (int x = 0; x <= map.rows(); ++x) {
      auto cell = map.getCell(x, y);
      auto wall = cell ? std::dynamic_pointer_cast<ColoredWallProperties>(cell->properties()) : nullptr;
      if (!wall || wall->color() != color_) continue;
      wall->open();
      // Walls that were already open count too, so the key still shows pressed.
      ++matched;
    }
  }
  if (matched > 0) sprite()->gotoAndStop(2);
  return matched;
}

void KeyProperties::close() {
  sprite()->setAlpha(1);
  sprite()->gotoAndStop(1);
}

}  // namespace game
