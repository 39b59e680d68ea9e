/*
 * Builds an exit from the same art whatever its colour and starts its loop.
 */
#include "Engine/Levels/CellsMap/CellProperties/ExitProperties.h"

namespace game {

ExitProperties::ExitProperties(int id, int color) : CellPropertie(id, false, "Finish"), color_(color) {
  loopArt("exit", ART_SPEED);
}

}  // namespace game
