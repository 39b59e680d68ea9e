/*
 * Chooses the art by colour, rejecting no value, and starts its loop; the teleport number plays no
 * part in this.
 */
#include "Engine/Levels/CellsMap/CellProperties/TeleportProperties.h"

namespace game {

TeleportProperties::TeleportProperties(int teleportNum, int color, int id)
    : CellPropertie(id, false, color == 1 ? "portal_blue" : "portal_orange"), teleportNum_(teleportNum), color_(color) {
  loopArt("tel", ART_SPEED);
}

}  // namespace game
