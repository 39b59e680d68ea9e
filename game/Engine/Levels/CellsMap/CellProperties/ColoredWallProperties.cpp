#include "Engine/Levels/CellsMap/CellProperties/ColoredWallProperties.h"

namespace game {

ColoredWallProperties::ColoredWallProperties(int id, int color)
    : CellPropertie(id, true, coloredArt("wall_purpul", "wall_yellow", "coloured wall", color)), color_(color) {
  sprite()->gotoAndStop(1);
}

void ColoredWallProperties::open() {
  if (!isWall()) return;
  setIsWall(false);
  // The opening run ends with a stop on its last frame (the art's own).
  sprite()->gotoAndPlay(1);
}

void ColoredWallProperties::close() {
  setIsWall(true);
  sprite()->setAlpha(1);
  sprite()->gotoAndStop(1);
}

}  // namespace game
