#pragma once
// Where the tutorial pictures point, in the level's design space: the top face of a level's cell
// (from the grid geometry and the centring the grid applies to that level's cells), the resting
// places of the element-menu buttons, the start and back buttons, and the caption row beneath the
// board. Values only; built from a level's description or from its built-in document. Any thread.
#include <vector>

#include "Engine/Levels/CellsMap/Place.h"
#include "Engine/Levels/XMLPar/LevelDescription.h"
#include "rt/display/Geometry.h"

namespace game {

class TutorialLayout {
public:
  // The y of the caption row: under the lowest board of the built-in tutorials, above the start row.
  static constexpr double CAPTION_Y = 398;

  // Reads the built-in document of the level (rt::Error when there is none).
  explicit TutorialLayout(int level);
  TutorialLayout(std::vector<CellDescription> cells, std::vector<ElementEntry> elems);

  // The grid's position for these cells, as the grid computes it.
  double offsetX() const { return offsetX_; }
  double offsetY() const { return offsetY_; }
  // The centre of the top face of the tile at a place.
  rt::Point cellFace(Place p) const;
  // The places of the level's cells of one kind, in document order.
  std::vector<Place> cellsOf(CellKind kind) const;
  // The box the tiles cover.
  rt::Rect board() const;

  // The resting centre of element-menu button i (from 1).
  static rt::Point menuButton(int i);
  // The button whose element is of the kind (the first such), or button 1 when none is.
  rt::Point menuButtonOf(CellKind kind) const;
  static rt::Point startButton();
  static rt::Point backButton();
  // Where a caption is centred.
  static rt::Point caption();

private:
  std::vector<CellDescription> cells_;
  std::vector<ElementEntry> elems_;
  double offsetX_ = 0;
  double offsetY_ = 0;
};

}  // namespace game
