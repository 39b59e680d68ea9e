// The staggered grid: centring and its tie rules, neighbours and the open test, bad cell tables, the
// drop-in and fall-out, and the click and undo sequences.
#include <gtest/gtest.h>

#include "Engine/Tutorial/TutorialEvent.h"
#include "GameFixture.h"

namespace game {
namespace {

using namespace game::testing;

TEST(MapGeometry, theOccupiedAreaIsCentredWithItsTieRules) {
  struct Case {
    const char* what;
    CellTable cells;
    double offsetX, offsetY;
  };
  // The 640 by 480 stage has its centre at (320, 240). One cell at (0, 0) has home x 60.45 and
  // gives 320 - 60.45 = 259.55, so centring works on home positions and not on the outlines of the
  // cells.
  rt::testing::Harness harness(640, 480, logicOnly());
  // The horizontal offset is 320 minus the midpoint of the leftmost and rightmost home x. In the
  // second case these are 241.8 from (1, 3) and 483.6 from (3, 3): midpoint 362.7, offset -42.7.
  // Odd lines sit 60.45 further right, so with equal x the line decides which cell is the edge.
  const Case cases[] = {
      {"one cell at (0, 0)", {E(0, 0)}, 259.55, 195.075},
      {"x 1 to 3 on lines 1 to 5, the only x = 1 cell on line 3",
       {E(1, 3), E(3, 3), E(2, 1), E(2, 5), E(2, 2)},
       -42.7,
       60.3},
      // The line-2 cell gives the left edge (home x 181.35), not the line-3 one (241.8).
      {"x = 1 on lines 2 and 3", {E(1, 3), E(1, 2), E(2, 2)}, 320 - (181.35 + 302.25) / 2, 240 - (134.775 + 179.7) / 2},
      // The odd line's cell gives the right edge.
      {"x = 2 on lines 2 and 3", {E(2, 2), E(2, 3), E(1, 2)}, 320 - (181.35 + 362.7) / 2, 240 - (134.775 + 179.7) / 2},
  };
  for (const Case& c : cases) {
    auto map = Map::create(c.cells);
    // The offsets are class-level values that create sets anew, so they have to be compared before
    // the next pass builds another map.
    EXPECT_NEAR(Map::MAP_OFFSET_X, c.offsetX, 1e-9) << c.what;
    EXPECT_NEAR(Map::MAP_OFFSET_Y, c.offsetY, 1e-9) << c.what;
    EXPECT_DOUBLE_EQ(map->x(), Map::MAP_OFFSET_X) << c.what;
    EXPECT_DOUBLE_EQ(map->y(), Map::MAP_OFFSET_Y) << c.what;
  }
}

TEST(MapGeometry, homePositionsAndNeighboursFollowTheStagger) {
  EXPECT_DOUBLE_EQ(Map::homeX({1, 2}), 181.35);
  EXPECT_DOUBLE_EQ(Map::homeX({1, 3}), 241.8);
  EXPECT_DOUBLE_EQ(Map::homeY({0, 3}), 44.925 + 35.925 * 3);
  struct Case {
    Place from;
    int direction;
    Place to;
  };
  // Directions 0 and 1 lead to the next line, 2 and 3 to the previous one; 0 and 3 go right, 1 and
  // 2 go left. From an even line a left step lowers x and a right step keeps it; from an odd line
  // a left step keeps x and a right step raises it. Direction 5 gives the place back, and (0, 2)
  // in direction 1 gives (-1, 3), since neighbour does not check bounds.
  const Case cases[] = {
      {{5, 2}, 0, {5, 3}}, {{5, 2}, 1, {4, 3}}, {{5, 2}, 2, {4, 1}}, {{5, 2}, 3, {5, 1}}, {{5, 3}, 0, {6, 4}},
      {{5, 3}, 1, {5, 4}}, {{5, 3}, 2, {5, 2}}, {{5, 3}, 3, {6, 2}}, {{0, 2}, 1, {-1, 3}}, {{5, 3}, 5, {5, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(neighbour(c.from, c.direction), c.to) << c.from.toString() << " d" << c.direction;
}

TEST(MapCells, theOpenTestRefusesPlacesOutsideHolesWallsClosedDoorsAndBusyCells) {
  rt::testing::Harness harness(640, 480, logicOnly());
  auto map = Map::create({E(0, 2), W(1, 2), Door(2, 2, 1), E(3, 2), Locked(4, 2), L(5, 2)});
  // The cell is an ordinary empty one, so the busy flag alone makes the open test refuse it.
  map->getCell(3, 2)->setBusy();
  EXPECT_TRUE(map->checkCellOpen({0, 2}));
  EXPECT_FALSE(map->checkCellOpen({-1, 3})) << "outside";
  EXPECT_FALSE(map->checkCellOpen({0, 14})) << "outside";
  EXPECT_FALSE(map->checkCellOpen({6, 2})) << "hole";
  EXPECT_FALSE(map->checkCellOpen({1, 2})) << "wall";
  EXPECT_FALSE(map->checkCellOpen({2, 2})) << "closed coloured wall";
  EXPECT_FALSE(map->checkCellOpen({3, 2})) << "busy";
  EXPECT_TRUE(map->checkCellOpen({4, 2})) << "locked is walkable";
  EXPECT_TRUE(map->checkCellOpen({5, 2})) << "lava is enterable";
  // The cell stays the same and only its properties change state, so the open test has to follow
  // the door as it is now.
  std::dynamic_pointer_cast<ColoredWallProperties>(map->getCell(2, 2)->properties())->open();
  EXPECT_TRUE(map->checkCellOpen({2, 2})) << "open coloured wall";
  EXPECT_EQ(map->getCell(20, 0), nullptr);
  EXPECT_EQ(map->rows(), 5);
  EXPECT_EQ(map->columns(), 2);
}

TEST(MapCells, aLaterEntryForThePlaceReplacesTheEarlierOne) {
  rt::testing::Harness harness(640, 480, logicOnly());
  auto map = Map::create({W(2, 1), E(3, 1), E(2, 1)});
  int cells = 0;
  for (int y = 0; y < Map::CELLS_Y; ++y)
    for (int x = 0; x < Map::CELLS_X; ++x) cells += map->getCell(x, y) != nullptr;
  // The grid is counted at once but the children only after 120 frames, when the drop-in has had
  // time to end. A replaced wall that still joined the display list would make three children.
  harness.advanceFrames(120);
  EXPECT_EQ(cells, 2);
  EXPECT_EQ(map->numChildren(), 2u);
  EXPECT_TRUE(dynamic_cast<EmptyPropertie*>(map->getCell(2, 1)->properties().get()));
}

TEST(MapCells, aBadCellTableIsRejectedWithAnErrorNamingThePlace) {
  rt::testing::Harness harness(640, 480, logicOnly());
  struct Case {
    CellTable cells;
    const char* mentions;
  };
  // Each table but the last starts with a good cell, so the rejection comes from the bad entry and
  // not from an empty map. Valid x ends at 19 and valid lines at 13.
  const Case cases[] = {
      {{E(0, 0), E(20, 3)}, "(20, 3)"},
      {{E(0, 0), E(4, -1)}, "(4, -1)"},
      {{E(0, 0), E(2, 14)}, "(2, 14)"},
      {{E(0, 0), CellEntry{{7, 5}, nullptr}}, "(7, 5)"},
      {{}, "no cells"},
  };
  for (const Case& c : cases) {
    // The message is inspected as well as the type, hence the explicit try. Reaching the line
    // after create means the table was accepted, which is a failure in itself.
    try {
      Map::create(c.cells);
      ADD_FAILURE() << "accepted a table that should mention " << c.mentions;
    } catch (const rt::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

TEST(MapCells, theDropInAndTheFallOutOfTenCellsEachTakeOneAndAHalfSeconds) {
  Walk walk;
  CellTable cells;
  for (int x = 0; x < 5; ++x) cells.push_back(E(x, 0)), cells.push_back(E(x, 1));
  const double startMs = walk.harness.loop().nowMs();
  // Minus one stands for "not heard yet"; the clock does not go below zero, so the waits below can
  // test for zero or more.
  double showedMs = -1, hidedMs = -1;
  auto map = Map::create(cells, walk.level);
  walk.harness.stage().addChild(map);
  map->addEventListener("SHOWED", [&](rt::Event&) { showedMs = walk.harness.loop().nowMs(); });
  map->addEventListener("HIDED", [&](rt::Event&) { hidedMs = walk.harness.loop().nowMs(); });
  ASSERT_TRUE(walk.until([&] { return showedMs >= 0; }));
  // The tolerance is one frame at 60 per second, about 16.7 ms, plus 1 ms, because the end is only
  // noticed on a frame.
  EXPECT_NEAR(showedMs - startMs, 1500, 1000.0 / 60 + 1);
  for (int x = 0; x < 5; ++x) EXPECT_DOUBLE_EQ(map->getCell(x, 1)->y(), Map::homeY({x, 1}));
  map->showCells();  // everything is on the grid already: nothing happens
  walk.frames(120);
  // The fall-out is timed from here, after two seconds of idling, and not from the end of the
  // drop-in.
  const double hideMs = walk.harness.loop().nowMs();
  map->hide();
  ASSERT_TRUE(walk.until([&] { return hidedMs >= 0; }));
  EXPECT_NEAR(hidedMs - hideMs, 1500, 1000.0 / 60 + 1);
  EXPECT_EQ(map->numChildren(), 0u);
}

// A grid on the stage with its cells landed, clicks going through real hit testing.
class MapClicks : public ::testing::Test {
protected:
  void SetUp() override {
    walk.build({E(1, 1), E(2, 1), W(3, 1), E(1, 2), Door(2, 2, 1), Key(3, 2, 1)});
    // The cast relies on CLICK being raised with a TutorialEvent. Both fields are copied out
    // because the event belongs to the dispatch.
    walk.level->grid->addEventListener(TutorialEvent::CLICK, [this](rt::Event& e) {
      auto& click = static_cast<TutorialEvent&>(e);
      clicks.push_back(click.targetText);
      clickedCell = click.clickTarget;
    });
    // Building the level may already log calls; clearing them lets a test compare the whole list
    // with its own clicks.
    walk.level->calls.clear();
  }
  bool click(int x, int y) { return walk.harness.click(*walk.cell(x, y)); }
  // Setting the level's selection directly stands in for pressing an element button.
  void pickUp(std::shared_ptr<CellPropertie> element) { walk.level->selected = std::move(element); }
  Map& map() { return *walk.level->grid; }

  Walk walk;
  std::vector<std::string> clicks;
  std::shared_ptr<rt::DisplayObject> clickedCell;
};

TEST_F(MapClicks, anEmptyCellTakesThePickedUpElementAndRecordsIt) {
  pickUp(rt::make<WallPropertie>(2));
  ASSERT_TRUE(click(1, 1));
  auto cell = walk.cell(1, 1);
  EXPECT_TRUE(dynamic_cast<WallPropertie*>(cell->properties().get()));
  EXPECT_EQ(walk.level->selected, nullptr);
  // The order matters: the picked-up clip goes first, then the undo control appears because the
  // history now has an entry.
  EXPECT_EQ(walk.level->calls, (std::vector<std::string>{"removePropertieClip", "showBackSteps"}));
  ASSERT_EQ(map().changedCells().size(), 1u);
  EXPECT_EQ(map().changedCells().peek()->btnID, 2);
  EXPECT_EQ(map().changedCells().peek()->cell, cell);
  EXPECT_EQ(clicks, (std::vector<std::string>{"[object Cell]"}));
  EXPECT_EQ(clickedCell, cell);
  EXPECT_FALSE(cell->reactsToClicks());
}

TEST_F(MapClicks, clicksThatPlaceNothing) {
  // Nothing picked up: nothing placed or pushed, the tutorial still hears it.
  ASSERT_TRUE(click(1, 1));
  EXPECT_TRUE(dynamic_cast<EmptyPropertie*>(walk.cell(1, 1)->properties().get()));
  EXPECT_TRUE(map().changedCells().empty());
  // With an empty history the click still refreshes the undo control, this time to hidden.
  EXPECT_EQ(walk.level->calls, (std::vector<std::string>{"hideBackSteps"}));
  EXPECT_EQ(clicks.size(), 1u);

  // A busy cell: the element stays picked up, the tutorial still hears it.
  auto wall = rt::make<WallPropertie>(1);
  pickUp(wall);
  walk.cell(2, 1)->setBusy();
  ASSERT_TRUE(click(2, 1));
  EXPECT_TRUE(dynamic_cast<EmptyPropertie*>(walk.cell(2, 1)->properties().get()));
  // The same object must remain selected, so the player can try another cell.
  EXPECT_EQ(walk.level->selected, wall);
  EXPECT_TRUE(map().changedCells().empty());
  EXPECT_EQ(clicks.size(), 2u);

  // Cells that hold an element, from the level or placed, do nothing at all.
  walk.level->calls.clear();
  // click() answers true here too, although the cell ignores it, so its result says nothing about
  // placement.
  ASSERT_TRUE(click(3, 1));
  ASSERT_TRUE(click(2, 2));
  walk.cell(2, 1)->setFree();
  ASSERT_TRUE(click(2, 1));  // places the wall
  walk.level->calls.clear();
  pickUp(rt::make<WallPropertie>(1));
  ASSERT_TRUE(click(2, 1));
  // Two clicks were heard before, the placement of the wall is the third, and the clicks on
  // occupied cells add none.
  EXPECT_EQ(clicks.size(), 3u);
  EXPECT_EQ(map().changedCells().size(), 1u);
  EXPECT_TRUE(walk.level->calls.empty());
}

TEST_F(MapClicks, undoGivesEachElementBackToItsButtonNewestFirst) {
  pickUp(rt::make<WallPropertie>(1));
  ASSERT_TRUE(click(1, 1));
  pickUp(rt::make<ArrowCellProperties>(2, 2));
  ASSERT_TRUE(click(1, 2));
  // A key has opened the door: undo closes it and sets the key back.
  auto key = std::dynamic_pointer_cast<KeyProperties>(walk.cell(3, 2)->properties());
  auto door = std::dynamic_pointer_cast<ColoredWallProperties>(walk.cell(2, 2)->properties());
  key->openWalls(map());
  ASSERT_TRUE(door->opened());
  walk.level->calls.clear();

  // The arrow went in last, so its button gets it back first. One step remains, which keeps the
  // undo control shown; the second call empties the history and hides it.
  map().stepBack();
  EXPECT_TRUE(map().checkStepsBack());
  EXPECT_FALSE(door->opened());
  EXPECT_EQ(key->sprite()->currentFrame(), 1);
  map().stepBack();
  EXPECT_FALSE(map().checkStepsBack());
  map().stepBack();  // an empty history: nothing
  EXPECT_EQ(walk.level->calls,
            (std::vector<std::string>{"addOne 2", "showBackSteps", "addOne 1", "hideBackSteps"}));
  for (Place p : {Place{1, 1}, Place{1, 2}}) {
    auto cell = walk.cell(p.x, p.y);
    // An emptied cell carries its own id, which tells it apart from a cell the level supplied
    // empty.
    EXPECT_EQ(cell->properties()->id(), CellPropertie::UNDO_ELEMENT_ID);
    EXPECT_TRUE(cell->reactsToClicks());
  }
  // The emptied cells take elements again.
  pickUp(rt::make<WallPropertie>(1));
  ASSERT_TRUE(click(1, 2));
  EXPECT_TRUE(dynamic_cast<WallPropertie*>(walk.cell(1, 2)->properties().get()));
}

TEST(Stack, popAndPeekGiveNullWhenEmptyAndValuesLastInFirstOut) {
  Stack<int> stack;
  EXPECT_EQ(stack.pop(), nullptr);
  EXPECT_EQ(stack.peek(), nullptr);
  // The values run from 0 to 99,999. After two pops 99,998 remain, so the stack is also destroyed
  // while it is still that deep.
  for (int i = 0; i < 100'000; ++i) stack.push(std::make_shared<int>(i));
  EXPECT_EQ(*stack.peek(), 99'999);
  EXPECT_EQ(*stack.pop(), 99'999);
  EXPECT_EQ(*stack.pop(), 99'998);
  EXPECT_EQ(stack.size(), 99'998u);
}

}  // namespace
}  // namespace game
