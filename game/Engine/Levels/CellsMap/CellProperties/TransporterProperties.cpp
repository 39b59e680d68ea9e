/*
 * Picks the belt art by direction, throwing for a bad one before the base is built, then starts
 * the loop.
 */
#include "Engine/Levels/CellsMap/CellProperties/TransporterProperties.h"

namespace game {

TransporterProperties::TransporterProperties(int direction, int id)
    : CellPropertie(id, false, directionalArt("TransportBelt_", "transporter", direction)), direction_(direction) {
  loopArt("trans", ART_SPEED);
}

}  // namespace game
