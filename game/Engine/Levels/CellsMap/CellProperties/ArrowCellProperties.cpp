/*
 * Picks the arrow art by direction and starts looping it at once; stop freezes the current frame
 * and play goes on from there.
 */
#include "Engine/Levels/CellsMap/CellProperties/ArrowCellProperties.h"

#include "ClipPlayer.h"

namespace game {

ArrowCellProperties::ArrowCellProperties(int direction, int id)
    : CellPropertie(id, false, directionalArt("arrow_", "arrow", direction)), direction_(direction) {
  loopArt("arrow", ART_SPEED);
}

void ArrowCellProperties::play() { clipPlayer()->startPlayingByFrames(); }

void ArrowCellProperties::stop() { clipPlayer()->stopPlaying(); }

}  // namespace game
