/*
 * Builds the grid from a cell table, centres it in the design space, drops its cells in and out
 * one after another, and handles placing and undoing elements. Grids are made through create,
 * because hooking up clicks and starting the drop-in need a shared owner, which does not exist yet
 * inside the constructor. A click moves the level's selected element into the cell and pushes a
 * record on the history; stepBack takes the newest record off and leaves an empty element in its
 * cell. Click handlers and tween callbacks hold weak pointers, so they do not keep the grid alive.
 */
#include "Engine/Levels/CellsMap/Map.h"

#include "Engine/Levels/CellsMap/CellProperties/ColoredWallProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/EmptyPropertie.h"
#include "Engine/Levels/CellsMap/CellProperties/KeyProperties.h"
#include "Engine/Levels/ILevel.h"
#include "Engine/Tutorial/TutorialEvent.h"
#include "rt/core/Error.h"

namespace game {

// Shared by all grids: each constructor overwrites both, so they describe the grid built last.
double Map::MAP_OFFSET_X = 0;
double Map::MAP_OFFSET_Y = 0;

namespace {

// The centring height of a line: half a cell per line, without the lift that home positions carry.
double centringY(int line) { return Map::CELL_HEIGHT / 2 + Map::CELL_HEIGHT / 2 * line; }

// Has to run before the constructor's loop, which indexes the table by these places without a
// check of its own.
void validate(const CellTable& cells) {
  if (cells.empty()) throw rt::Error("grid: the cell table holds no cells");
  for (const CellEntry& entry : cells) {
    if (!Map::inField(entry.place))
      throw rt::Error("grid: the cell at " + entry.place.toString() + " lies outside the 20 x 14 field");
    if (!entry.propertie)
      throw rt::Error("grid: the cell at " + entry.place.toString() + " has no element the grid can hold");
  }
}

}  // namespace

std::shared_ptr<Map> Map::create(const CellTable& cells, std::weak_ptr<ILevel> level) {
  auto map = std::make_shared<Map>(Key{}, cells, std::move(level));
  std::weak_ptr<Map> weakMap = map;
  for (const auto& line : map->map_) {
    for (const auto& cell : line) {
      if (!cell) continue;
      std::weak_ptr<Cell> weakCell = cell;
      cell->addEventListener(rt::events::CLICK, [weakMap, weakCell](rt::Event&) {
        auto m = weakMap.lock();
        auto c = weakCell.lock();
        if (m && c) m->onCellClicked(c);
      });
    }
  }
  map->showCells();
  return map;
}

Map::Map(Key, const CellTable& cells, std::weak_ptr<ILevel> level)
    : map_(CELLS_Y, std::vector<std::shared_ptr<Cell>>(CELLS_X)), level_(std::move(level)) {
  validate(cells);
  bool first = true;
  for (const CellEntry& entry : cells) {
    const Place p = entry.place;
    auto cell = rt::make<Cell>(p);
    const auto& tile = cell->tile();
    // Scales the whole cell so that its tile measures exactly one grid cell; art added later is
    // scaled with it. A tile without a size is skipped, as it would mean dividing by zero.
    if (tile->width() > 0 && tile->height() > 0) {
      cell->setScaleX(CELL_WIDTH / tile->width());
      cell->setScaleY(CELL_HEIGHT / tile->height());
    }
    cell->setProperties(entry.propertie);
    // A later entry for the same place replaces the earlier cell.
    map_[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = cell;
    // These keep the highest x and y seen, not a number of cells, so loops over them must include
    // the end value.
    rowsCount_ = std::max(rowsCount_, p.x);
    columnsCount_ = std::max(columnsCount_, p.y);
    if (first) {
      leftestCell_ = rightestCell_ = higestCell_ = lowestCell_ = p;
      first = false;
      continue;
    }
    // Ties: the leftmost prefers an even line, the rightmost an odd one, so that they carry the
    // smallest and the largest home x of all cells.
    const bool even = p.y % 2 == 0;
    if (p.x < leftestCell_.x || (p.x == leftestCell_.x && even && leftestCell_.y % 2 != 0)) leftestCell_ = p;
    if (p.x > rightestCell_.x || (p.x == rightestCell_.x && !even && rightestCell_.y % 2 == 0)) rightestCell_ = p;
    if (p.y < higestCell_.y) higestCell_ = p;
    if (p.y > lowestCell_.y) lowestCell_ = p;
  }
  MAP_OFFSET_X = 320 - (homeX(leftestCell_) + homeX(rightestCell_)) / 2;
  MAP_OFFSET_Y = 240 - (centringY(higestCell_.y) + centringY(lowestCell_.y)) / 2;
  setPosition(MAP_OFFSET_X, MAP_OFFSET_Y);
}

Map::~Map() = default;

// Null both outside the field and for a place without a cell, so callers may ask for neighbours
// without checking bounds.
std::shared_ptr<Cell> Map::getCell(int x, int y) const {
  if (!inField({x, y})) return nullptr;
  return map_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

bool Map::checkCellOpen(Place p) const {
  auto cell = getCell(p);
  return cell && cell->properties() && !cell->properties()->isWall() && !cell->busy();
}

void Map::showCells() {
  // The last cell in line order starts latest and so lands last; its landing announces the end of
  // the whole drop-in.
  std::shared_ptr<Cell> last;
  for (const auto& line : map_)
    for (const auto& cell : line)
      if (cell) last = cell;
  int k = 0;
  std::weak_ptr<Map> weakMap = std::static_pointer_cast<Map>(shared_from_this());
  for (const auto& line : map_) {
    for (const auto& cell : line) {
      // Cells already shown are passed over, so calling this again on a full grid moves nothing
      // and dispatches no event.
      if (!cell || cell->parent() == this) continue;
      addChild(cell);
      ++k;
      std::function<void()> done;
      if (cell == last) {
        done = [weakMap] {
          if (auto m = weakMap.lock()) m->dispatchEvent("SHOWED");
        };
      }
      cell->show(DROP_STAGGER * k, std::move(done));
    }
  }
}

void Map::hide() {
  // Gathered first so that the last one is known. With no cell shown, nothing falls and HIDED is
  // not dispatched.
  std::vector<std::shared_ptr<Cell>> falling;
  for (const auto& line : map_)
    for (const auto& cell : line)
      if (cell && cell->parent() == this) falling.push_back(cell);
  std::weak_ptr<Map> weakMap = std::static_pointer_cast<Map>(shared_from_this());
  for (std::size_t i = 0; i < falling.size(); ++i) {
    std::weak_ptr<Cell> weakCell = falling[i];
    const bool last = i + 1 == falling.size();
    falling[i]->hide(DROP_STAGGER * static_cast<double>(i + 1), [weakMap, weakCell, last] {
      auto m = weakMap.lock();
      if (!m) return;
      if (auto c = weakCell.lock(); c && c->parent() == m.get()) m->removeChild(c);
      if (last) m->dispatchEvent("HIDED");
    });
  }
}

void Map::onCellClicked(const std::shared_ptr<Cell>& cell) {
  if (!cell->reactsToClicks()) return;
  // Keeps the grid alive to the end of the click, even if a level call or a listener drops its
  // last owner.
  auto keep = shared_from_this();
  auto lvl = level();
  if (lvl && lvl->selectedCellProperties() && !cell->busy()) {
    auto element = lvl->selectedCellProperties();
    cell->setProperties(element);
    lvl->setSelectedCellProperties(nullptr);
    lvl->removePropertieClip();
  }
  // A cell that still holds an empty element had nothing placed on it, so there is no step to
  // record; CLICK goes out all the same.
  if (!dynamic_cast<EmptyPropertie*>(cell->properties().get())) {
    auto record = std::make_shared<PlacementRecord>();
    record->cell = cell;
    record->propertie = cell->properties();
    record->btnID = cell->properties()->id();
    changedCells_.push(std::move(record));
  }
  checkStepsBack();
  TutorialEvent click(TutorialEvent::CLICK, cell, "[object Cell]");
  dispatchEvent(click);
}

void Map::stepBack() {
  auto newest = changedCells_.peek();
  if (!newest) return;
  if (auto lvl = level()) lvl->addOne(newest->btnID);
  // An undo closes all coloured walls and releases all keys on the grid, whichever placement is
  // being taken back.
  for (const auto& line : map_) {
    for (const auto& cell : line) {
      if (!cell) continue;
      if (auto wall = std::dynamic_pointer_cast<ColoredWallProperties>(cell->properties())) wall->close();
      if (auto key = std::dynamic_pointer_cast<KeyProperties>(cell->properties())) key->close();
    }
  }
  changedCells_.pop();
  newest->cell->setProperties(rt::make<EmptyPropertie>(CellPropertie::UNDO_ELEMENT_ID));
}

// Matches the level's back-step display to whether the history holds anything. Clicks call it,
// stepBack does not.
bool Map::checkStepsBack() {
  const bool any = !changedCells_.empty();
  if (auto lvl = level()) {
    if (any)
      lvl->showBackSteps();
    else
      lvl->hideBackSteps();
  }
  return any;
}

}  // namespace game
