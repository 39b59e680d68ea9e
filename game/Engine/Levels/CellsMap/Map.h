#pragma once
// The board of one level: 20 places on each of 14 staggered lines, each a hole or a Cell. Centres
// the occupied area on the design space, drops the cells in and lets them fall out, answers whether
// a cell may be entered, and carries the cell side of placing elements and of undo (a history of
// placements). Owned by its level; built with create. Loop thread only.
#include <memory>
#include <vector>

#include "Engine/Levels/CellsMap/Cell.h"
#include "Engine/Levels/CellsMap/Place.h"
#include "Engine/Levels/CellsMap/Stack.h"
#include "rt/display/Container.h"

namespace game {

class CellPropertie;
class ILevel;

// One entry of a level's cell table: a place and the element for it.
struct CellEntry {
  Place place;
  std::shared_ptr<CellPropertie> propertie;
};
using CellTable = std::vector<CellEntry>;

// A placement the player made, kept for undo: the cell, the element put on it and the id of the
// element-menu button it came from.
struct PlacementRecord {
  std::shared_ptr<Cell> cell;
  std::shared_ptr<CellPropertie> propertie;
  int btnID = 0;
};

class Map : public rt::Container {
  struct Key {};

public:
  static constexpr int CELLS_X = 20;
  static constexpr int CELLS_Y = 14;
  static constexpr double CELL_WIDTH = 120.9;
  static constexpr double CELL_HEIGHT = 89.85;
  static constexpr double TILE_OFFSET_Y = 9;
  static constexpr double CELL_SIMETRIC_OFFSET_X = CELL_WIDTH / 2;
  // Drop-in and fall-out.
  static constexpr double DROP_START_Y = -240 - CELL_HEIGHT - TILE_OFFSET_Y;
  static constexpr double FALL_END_Y = 500 + CELL_HEIGHT;
  static constexpr double DROP_TIME = 0.5;
  static constexpr double DROP_STAGGER = 0.1;

  // The grid's position on the design space, set by the newest grid built; the hero, which is not a
  // child of the grid, adds it to home positions.
  static double MAP_OFFSET_X;
  static double MAP_OFFSET_Y;

  // Home position of a place (its cell's registration point) in the grid's own coordinates.
  static constexpr double homeX(Place p) {
    return CELL_SIMETRIC_OFFSET_X + CELL_WIDTH * p.x + (p.y % 2 != 0 ? CELL_SIMETRIC_OFFSET_X : 0);
  }
  static constexpr double homeY(Place p) { return CELL_HEIGHT / 2 + (CELL_HEIGHT / 2 - TILE_OFFSET_Y) * p.y; }
  static constexpr bool inField(Place p) { return p.x >= 0 && p.x < CELLS_X && p.y >= 0 && p.y < CELLS_Y; }

  // Builds the grid from the cell table and starts the drop-in. A later entry for a place replaces an
  // earlier one. Throws rt::Error, naming the place, for a place outside the field or an entry
  // without an element, and for a table without cells.
  static std::shared_ptr<Map> create(const CellTable& cells, std::weak_ptr<ILevel> level = {});
  Map(Key, const CellTable& cells, std::weak_ptr<ILevel> level);
  ~Map() override;

  void setLevel(std::weak_ptr<ILevel> level) { level_ = std::move(level); }

  // The cell, or null for a hole or a place outside the field.
  std::shared_ptr<Cell> getCell(int x, int y) const;
  std::shared_ptr<Cell> getCell(Place p) const { return getCell(p.x, p.y); }
  // In the field, a cell with an element that is not a wall, and not busy.
  bool checkCellOpen(Place p) const;
  // The largest x and the largest y of any cell.
  int rows() const { return rowsCount_; }
  int columns() const { return columnsCount_; }

  // Drop-in of every cell not yet on the grid; "SHOWED" when the grid's last cell has landed.
  void showCells();
  // Fall-out of every cell on the grid; "HIDED" once the last has fallen and left.
  void hide();
  // Undoes the newest placement: its button gets the element back, every coloured wall and key is
  // closed, and the cell becomes empty (id 999) and placeable again. Nothing on an empty history.
  void stepBack();
  // True while the history holds a placement; shows and arms the back button then, hides it otherwise.
  bool checkStepsBack();

  const Stack<PlacementRecord>& changedCells() const { return changedCells_; }

private:
  void onCellClicked(const std::shared_ptr<Cell>& cell);
  std::shared_ptr<ILevel> level() const { return level_.lock(); }

  std::vector<std::vector<std::shared_ptr<Cell>>> map_;
  Place leftestCell_, rightestCell_, higestCell_, lowestCell_;
  int rowsCount_ = 0;
  int columnsCount_ = 0;
  Stack<PlacementRecord> changedCells_;
  std::weak_ptr<ILevel> level_;
};

}  // namespace game
