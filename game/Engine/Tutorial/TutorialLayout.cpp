/*
 * Works out where a level's tiles and buttons lie, so that tutorial pictures can point at them.
 * The constructor finds the extreme cells and derives one offset that centres the board; cellFace
 * and board then add that offset to the grid's home positions. The button and caption places come
 * from fixed menu constants and do not depend on the cells.
 */
#include "Engine/Tutorial/TutorialLayout.h"

#include <algorithm>
#include <utility>

#include "Engine/Levels/CellsMap/Map.h"
#include "Engine/Levels/ObjectsMenu/ObMenu.h"
#include "Engine/Levels/ObjectsMenu/StartPauseMenuMain.h"
#include "Engine/Levels/XMLPar/XMLParser.h"
#include "art/ArtKit.h"

namespace game {

namespace {

// The grid centres its lines by half a cell each, without the lift its home positions carry.
double centringY(int line) { return Map::CELL_HEIGHT / 2 + Map::CELL_HEIGHT / 2 * line; }

}  // namespace

TutorialLayout::TutorialLayout(int level) : TutorialLayout(XMLParser::createCells(level), XMLParser::getElems(level)) {}

TutorialLayout::TutorialLayout(std::vector<CellDescription> cells, std::vector<ElementEntry> elems)
    : cells_(std::move(cells)), elems_(std::move(elems)) {
  // Without cells both offsets stay 0, and the read of cells_[0] below is never reached.
  if (cells_.empty()) return;
  // The same extreme cells as the grid picks: the leftmost prefers an even line and the rightmost an
  // odd one, which makes them the smallest and the largest home x.
  Place left{cells_[0].x, cells_[0].y}, right = left, high = left, low = left;
  for (const CellDescription& c : cells_) {
    const Place p{c.x, c.y};
    const bool even = p.y % 2 == 0;
    // With cells (3,1) and then (3,4), x ties, 4 is even and 1 is odd, so left moves to (3,4).
    if (p.x < left.x || (p.x == left.x && even && left.y % 2 != 0)) left = p;
    if (p.x > right.x || (p.x == right.x && !even && right.y % 2 == 0)) right = p;
    if (p.y < high.y) high = p;
    if (p.y > low.y) low = p;
  }
  // Puts the midpoint of the outer home positions at x 320: for 100 and 400 the midpoint is 250
  // and the offset 70, giving 170 and 470, each 150 away from 320.
  offsetX_ = 320 - (Map::homeX(left) + Map::homeX(right)) / 2;
  offsetY_ = 240 - (centringY(high.y) + centringY(low.y)) / 2;
}

rt::Point TutorialLayout::cellFace(Place p) const {
  return {Map::homeX(p) + offsetX_, Map::homeY(p) + offsetY_ + art::FACE_CY};
}

std::vector<Place> TutorialLayout::cellsOf(CellKind kind) const {
  std::vector<Place> places;
  for (const CellDescription& c : cells_)
    if (c.propertie.kind == kind) places.push_back({c.x, c.y});
  return places;
}

rt::Rect TutorialLayout::board() const {
  if (cells_.empty()) return {};
  // The bounds start inside out, so the first cell replaces all four; the early return above keeps
  // these values from ever reaching the result.
  double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
  for (const CellDescription& c : cells_) {
    const Place p{c.x, c.y};
    const double x = Map::homeX(p) + offsetX_, y = Map::homeY(p) + offsetY_;
    l = std::min(l, x - Map::CELL_WIDTH / 2);
    r = std::max(r, x + Map::CELL_WIDTH / 2);
    t = std::min(t, y - Map::CELL_HEIGHT / 2);
    b = std::max(b, y + Map::CELL_HEIGHT / 2);
  }
  return {l, t, r - l, b - t};
}

rt::Point TutorialLayout::menuButton(int i) { return {ObMenu::restX(i), ObMenu::ROW_Y}; }

rt::Point TutorialLayout::menuButtonOf(CellKind kind) const {
  // Entries count from 0 but buttons from 1: a match at elems_[2] gives button 3.
  for (std::size_t i = 0; i < elems_.size(); ++i)
    if (elems_[i].param.kind == kind) return menuButton(static_cast<int>(i) + 1);
  return menuButton(1);
}

rt::Point TutorialLayout::startButton() { return {StartPauseMenuMain::BUTTON_X, StartPauseMenuMain::BUTTON_Y}; }

rt::Point TutorialLayout::backButton() { return {StartPauseMenuMain::BACK_X, StartPauseMenuMain::BUTTON_Y}; }

rt::Point TutorialLayout::caption() { return {320, CAPTION_Y}; }

}  // namespace game
