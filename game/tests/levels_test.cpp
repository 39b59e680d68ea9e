// The 24 built-in level documents keep the form and the statistics of the level format: each level's
// row of the statistics table, the totals over all levels, the facts every level shares, the tutorial
// steps, and a layout that fits the design space clear of the menus.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Constants.h"
#include "Engine/Levels/LevelsPack/EmbeddedLevels.h"
#include "Engine/Levels/XMLPar/XMLParser.h"

namespace game {
namespace {

using K = CellKind;
using Counts = std::map<CellKind, int>;

// Both markers mean a level without steps. They are kept apart because the parsed description has
// an empty list in either case, and only the raw document tells a missing element from an empty
// one.
constexpr int NO_TUTORIAL = -1;     // no tutotial element
constexpr int EMPTY_TUTORIAL = 0;   // an empty tutotial element

// The cell columns must add up: level 5 has 12 empty cells and 5 + 6 + 1 + 1 others, 25 in all.
// Entries counts the menu's buttons while placeable adds up their stocks, so level 5 has one entry
// but two walls.
struct Row {
  int level;
  int cells;        // cell items
  int empty;        // of them "empty"
  Counts other;     // the other cell types
  int entries;      // element-menu entries
  Counts placeable; // elements placeable in all, by kind
  int steps;        // tutorial steps, or NO_TUTORIAL / EMPTY_TUTORIAL
};

// Built on the first call and shared afterwards. Each row carries its own level number, and that
// number, not the row's place in the table, picks the level to compare with.
const std::vector<Row>& table() {
  static const std::vector<Row> rows = {
      {1, 9, 8, {{K::Exit, 1}}, 1, {{K::Wall, 1}}, 3},
      {2, 8, 7, {{K::Exit, 1}}, 1, {{K::Wall, 1}}, 4},
      {3, 10, 9, {{K::Exit, 1}}, 1, {{K::Wall, 1}}, NO_TUTORIAL},
      {4, 12, 9, {{K::Lava, 2}, {K::Exit, 1}}, 1, {{K::Wall, 1}}, 1},
      {5, 25, 12, {{K::Lava, 5}, {K::Locked, 6}, {K::Wall, 1}, {K::Exit, 1}}, 1, {{K::Wall, 2}}, 1},
      {6, 13, 7, {{K::Lava, 2}, {K::Locked, 3}, {K::Exit, 1}}, 2, {{K::Wall, 1}, {K::Arrow, 1}}, 1},
      {7, 17, 15, {{K::Wall, 1}, {K::Exit, 1}}, 2, {{K::Wall, 1}, {K::Arrow, 1}}, NO_TUTORIAL},
      {8, 16, 15, {{K::Exit, 1}}, 2, {{K::Wall, 1}, {K::Arrow, 1}}, NO_TUTORIAL},
      {9, 19, 14, {{K::Lava, 2}, {K::Exit, 1}, {K::Arrow, 2}}, 2, {{K::Wall, 1}, {K::Arrow, 1}}, NO_TUTORIAL},
      {10, 12, 10, {{K::Wall, 1}, {K::Exit, 1}}, 1, {{K::Transporter, 1}}, 1},
      {11, 14, 13, {{K::Exit, 1}}, 2, {{K::Wall, 1}, {K::Transporter, 1}}, NO_TUTORIAL},
      {12, 15, 9, {{K::Lava, 4}, {K::Exit, 1}, {K::Transporter, 1}}, 2, {{K::Wall, 1}, {K::Arrow, 1}}, NO_TUTORIAL},
      {13, 14, 11, {{K::Wall, 2}, {K::Exit, 1}}, 2, {{K::Arrow, 1}, {K::Transporter, 1}}, NO_TUTORIAL},
      {14, 19, 12, {{K::Lava, 3}, {K::Wall, 1}, {K::Exit, 1}, {K::Arrow, 2}}, 2, {{K::Wall, 1}, {K::Transporter, 1}},
       NO_TUTORIAL},
      {15, 21, 18, {{K::Exit, 1}, {K::ColoredWall, 1}, {K::Key, 1}}, 2, {{K::Wall, 1}, {K::Transporter, 1}}, 1},
      {16, 21, 13, {{K::Lava, 3}, {K::Exit, 1}, {K::ColoredWall, 3}, {K::Key, 1}}, 2, {{K::Wall, 2}, {K::Arrow, 1}},
       EMPTY_TUTORIAL},
      {17, 22, 10, {{K::Lava, 5}, {K::Locked, 4}, {K::Exit, 1}, {K::ColoredWall, 2}}, 2, {{K::Wall, 2}, {K::Key, 1}},
       NO_TUTORIAL},
      {18, 22, 16, {{K::Lava, 1}, {K::Exit, 1}, {K::Arrow, 2}, {K::ColoredWall, 1}, {K::Key, 1}}, 2,
       {{K::Transporter, 1}, {K::Arrow, 2}}, EMPTY_TUTORIAL},
      {19, 24, 12, {{K::Lava, 8}, {K::Exit, 1}, {K::ColoredWall, 2}, {K::Key, 1}}, 4,
       {{K::Arrow, 1}, {K::Transporter, 1}, {K::Key, 1}, {K::Wall, 1}}, EMPTY_TUTORIAL},
      {20, 15, 8, {{K::Lava, 4}, {K::Exit, 1}, {K::ColoredWall, 1}, {K::Key, 1}}, 2, {{K::Wall, 1}, {K::Arrow, 2}},
       NO_TUTORIAL},
      {21, 16, 12, {{K::Lava, 1}, {K::Exit, 1}, {K::Teleport, 2}}, 1, {{K::Wall, 2}}, 1},
      {22, 24, 18, {{K::Wall, 1}, {K::Exit, 1}, {K::ColoredWall, 1}, {K::Key, 1}, {K::Teleport, 2}}, 2,
       {{K::ColoredWall, 1}, {K::Key, 1}}, NO_TUTORIAL},
      {23, 19, 14, {{K::Exit, 1}, {K::ColoredWall, 1}, {K::Key, 1}, {K::Teleport, 2}}, 2,
       {{K::Transporter, 1}, {K::Arrow, 1}}, EMPTY_TUTORIAL},
      {24, 21, 15, {{K::Wall, 1}, {K::Exit, 1}, {K::ColoredWall, 1}, {K::Key, 1}, {K::Teleport, 2}}, 3,
       {{K::Wall, 1}, {K::Transporter, 2}}, NO_TUTORIAL},
  };
  return rows;
}

// The step's type is left out because it is the same for all of them and is checked separately.
struct Step {
  const char* clip;
  const char* target;
};

// A level missing here must have no steps, whether its tutorial element is absent or empty. The
// lengths of these lists have to agree with the steps column of the table above.
const std::map<int, std::vector<Step>>& tutorials() {
  static const std::map<int, std::vector<Step>> steps = {
      {1, {{"lvlOneTutor", "[object WallPropertie]"}, {"lvlOneTutor2", "[object Cell]"}, {"lvlOneTutor3", "[object start_btn]"}}},
      {2,
       {{"lvlOneTutor", "[object WallPropertie]"},
        {"lvl24TutorTwo", "[object Cell]"},
        {"lvl24TutorThree", "[object backBtn]"},
        {"lvl24TutoFour", "null"}}},
      {4, {{"lvl4Tutor", "null"}}},
      {5, {{"lvl5Tutor", "null"}}},
      {6, {{"lvlTwoTutor", "null"}}},
      {10, {{"lvlThreeTutor", "null"}}},
      {15, {{"lvl15Tutor", "null"}}},
      {21, {{"lvl20Tutor", "null"}}},
  };
  return steps;
}

// Level n lies at index n - 1, which callers rely on when they pick single levels. Each call reads
// all the documents again.
std::vector<LevelDescription> allLevels() {
  std::vector<LevelDescription> levels;
  for (int n = 1; n <= Constants::LEVELS_COUNT; ++n) levels.push_back(XMLParser::readLevel(n));
  return levels;
}

// The raw tree of a built-in document, for what the reader does not keep (attribute spellings, an
// empty tutotial element).
pugi::xml_document raw(int n) {
  pugi::xml_document d;
  const std::string name = "Level_" + std::to_string(n);
  // If no name matches, the document stays empty and pugixml answers every lookup in it with a
  // null node. load_buffer() parses a copy, so the returned tree does not depend on the embedded
  // text.
  for (const EmbeddedFile& f : embeddedLevels())
    if (f.name == name) d.load_buffer(f.text.data(), f.text.size());
  return d;
}

TEST(BuiltInLevels, EachKeepsItsRowOfTheStatisticsTable) {
  const std::vector<LevelDescription> levels = allLevels();
  for (const Row& row : table()) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    const LevelDescription& level = levels[static_cast<size_t>(row.level - 1)];
    EXPECT_EQ(static_cast<int>(level.cells.size()), row.cells);
    Counts kinds;
    for (const CellDescription& c : level.cells) ++kinds[c.propertie.kind];
    // Empty cells have their own column, so they are compared first and then taken out. What is
    // left must equal the other column as a whole map, so a kind that the row does not list fails
    // as well.
    EXPECT_EQ(kinds[K::Empty], row.empty);
    kinds.erase(K::Empty);
    std::erase_if(kinds, [](const auto& k) { return k.second == 0; });
    EXPECT_EQ(kinds, row.other);
    EXPECT_EQ(static_cast<int>(level.elems.size()), row.entries);
    Counts placeable;
    // Stocks are added by kind because one kind can fill several buttons: the three entries of
    // level 24 make only two kinds.
    for (const ElementEntry& e : level.elems) placeable[e.param.kind] += e.count;
    EXPECT_EQ(placeable, row.placeable);
    const pugi::xml_document d = raw(row.level);
    // The element's name is spelled this way in the documents, so the lookup has to use the same
    // spelling.
    const pugi::xml_node tutorial = d.child("level").child("tutotial");
    if (row.steps == NO_TUTORIAL) {
      EXPECT_FALSE(tutorial);
    } else {
      EXPECT_TRUE(tutorial);
      // An empty element needs no case of its own, because its marker is 0 and so equals the size
      // of the empty list.
      EXPECT_EQ(static_cast<int>(level.tutor.size()), row.steps);
    }
  }
}

TEST(BuiltInLevels, TheTotalsOverAllLevelsMatch) {
  Counts kinds;
  // The starting values lie outside the expected coordinates, so the first cell read replaces all
  // four.
  int cells = 0, minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (const LevelDescription& level : allLevels()) {
    for (const CellDescription& c : level.cells) {
      ++cells;
      ++kinds[c.propertie.kind];
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
    }
  }
  // The expected kinds below add up to this number: 287 + 40 + 24 + 13 + 13 + 8 + 8 + 8 + 6 + 1 =
  // 408. A change to a level's cells has to be carried into its table row, this total and the
  // count of its kind.
  EXPECT_EQ(cells, 408);
  const Counts expected{{K::Empty, 287}, {K::Lava, 40},       {K::Exit, 24}, {K::Locked, 13},   {K::ColoredWall, 13},
                        {K::Wall, 8},    {K::Key, 8},         {K::Teleport, 8}, {K::Arrow, 6}, {K::Transporter, 1}};
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(minX, 1);
  EXPECT_EQ(maxX, 16);
  EXPECT_EQ(minY, 0);
  EXPECT_EQ(maxY, 10);
}

TEST(BuiltInLevels, CellsKeepTheirParametersInRange) {
  // These two sets gather over all levels, since a single level need not use both colours. The
  // counters and portal colours further down start afresh for each level.
  std::set<int> wallColours, keyColours;
  for (const LevelDescription& level : allLevels())
    for (const ElementEntry& e : level.elems) {
      if (e.param.kind == K::ColoredWall) wallColours.insert(e.param.param);
      if (e.param.kind == K::Key) keyColours.insert(e.param.param);
    }
  for (const LevelDescription& level : allLevels()) {
    SCOPED_TRACE("level " + std::to_string(level.number));
    int exits = 0, teleports = 0, belts = 0;
    std::set<int> portalColours;
    for (const CellDescription& c : level.cells) {
      const PropertieDescription& p = c.propertie;
      switch (p.kind) {
        case K::Exit:
          ++exits;
          EXPECT_EQ(p.param, 1);
          break;
        case K::ColoredWall:
          wallColours.insert(p.param);
          EXPECT_TRUE(p.param == 1 || p.param == 2);
          break;
        case K::Key:
          keyColours.insert(p.param);
          EXPECT_TRUE(p.param == 1 || p.param == 2);
          break;
        case K::Arrow:
        case K::Transporter:
          // Arrows and transporters share the range 0 to 3 for their parameter, so they share a
          // case. The comparison adds 1 for a transporter and 0 for an arrow.
          belts += p.kind == K::Transporter;
          EXPECT_TRUE(p.param >= 0 && p.param <= 3);
          break;
        case K::Teleport:
          ++teleports;
          EXPECT_EQ(p.param, 1);
          portalColours.insert(p.color);
          break;
        default:
          break;
      }
    }
    EXPECT_EQ(exits, 1);
    // Levels 21 to 24 have two teleports each, which gives the 8 of the totals.
    EXPECT_EQ(teleports, level.number >= 21 ? 2 : 0);
    if (teleports) {
      // With exactly two teleports, a set holding both colours means one of each.
      EXPECT_EQ(portalColours, (std::set<int>{1, 2}));
    }
    // Only transporters lying on the board from the start are counted here. Those the player
    // places are menu entries and are checked with the menus.
    EXPECT_EQ(belts, level.number == 12 ? 1 : 0);
  }
  // Cells and menu elements together use both colours.
  EXPECT_EQ(wallColours, (std::set<int>{1, 2}));
  EXPECT_EQ(keyColours, (std::set<int>{1, 2}));
}

TEST(BuiltInLevels, EachHasOneHeroOfColourOneStartingOnAnOpenCell) {
  std::map<int, int> directions;
  for (const LevelDescription& level : allLevels()) {
    SCOPED_TRACE("level " + std::to_string(level.number));
    // An assertion that stops the test, because the next line takes the first object without
    // looking.
    ASSERT_EQ(level.objects.size(), 1u);
    const ObjectDescription& hero = level.objects[0];
    EXPECT_EQ(hero.type, "hero");
    EXPECT_EQ(hero.color, 1);
    ++directions[hero.direction];
    // The hero's place must be one of the level's own cells. The search can end without a match,
    // so that is ruled out before the result is dereferenced.
    const auto start = std::find_if(level.cells.begin(), level.cells.end(),
                                    [&](const CellDescription& c) { return c.x == hero.x && c.y == hero.y; });
    ASSERT_NE(start, level.cells.end());
    // Level 5 is the one exception, where the hero starts on a locked cell.
    EXPECT_EQ(start->propertie.kind, level.number == 5 ? K::Locked : K::Empty);
  }
  // The four directions add up to 10 + 3 + 5 + 6 = 24, one hero for each level.
  EXPECT_EQ(directions, (std::map<int, int>{{0, 10}, {1, 3}, {2, 5}, {3, 6}}));
}

TEST(BuiltInLevels, ElementMenusMatchTheirTotals) {
  Counts entriesByKind;
  std::map<int, int> levelsByEntryCount, entriesByCount;
  std::set<int> beltLevels;
  for (const LevelDescription& level : allLevels()) {
    SCOPED_TRACE("level " + std::to_string(level.number));
    ++levelsByEntryCount[static_cast<int>(level.elems.size())];
    for (const ElementEntry& e : level.elems) {
      ++entriesByKind[e.param.kind];
      ++entriesByCount[e.count];
      if (e.param.kind == K::Transporter) beltLevels.insert(level.number);
      if (e.param.kind == K::Key || e.param.kind == K::ColoredWall) {
        // For keys and coloured walls the parameter is the colour. The menus offer only colour 2;
        // colour 1 has to come from the board.
        EXPECT_EQ(e.param.param, 2);
      }
      if (e.param.kind == K::Arrow || e.param.kind == K::Transporter) {
        EXPECT_TRUE(e.param.param >= 0 && e.param.param <= 3);
      }
    }
  }
  // The three tallies describe the same 44 entries: by kind 19 + 11 + 10 + 3 + 1, by menu size 7 x
  // 1 + 15 x 2 + 3 + 4, and by stock 38 + 6. Adding or removing an entry therefore changes all of
  // them.
  EXPECT_EQ(entriesByKind, (Counts{{K::Wall, 19}, {K::Arrow, 11}, {K::Transporter, 10}, {K::Key, 3}, {K::ColoredWall, 1}}));
  EXPECT_EQ(levelsByEntryCount, (std::map<int, int>{{1, 7}, {2, 15}, {3, 1}, {4, 1}}));
  // Indices count from zero, so these are levels 24 and 19, the only ones with menus of three and
  // four entries.
  EXPECT_EQ(allLevels()[23].elems.size(), 3u);
  EXPECT_EQ(allLevels()[18].elems.size(), 4u);
  EXPECT_EQ(entriesByCount, (std::map<int, int>{{1, 38}, {2, 6}}));
  // Nine levels hold the ten transporter entries, because level 24 has two. Level 12 is not among
  // them: its transporter is a cell of the board.
  EXPECT_EQ(beltLevels, (std::set<int>{10, 11, 13, 14, 15, 18, 19, 23, 24}));
}

TEST(BuiltInLevels, WallEntriesLeaveTheirParameterOutEmptyOrOnceSetToTwo) {
  std::map<std::string, int> forms;
  for (int n = 1; n <= Constants::LEVELS_COUNT; ++n) {
    const pugi::xml_document d = raw(n);
    for (pugi::xml_node e : d.child("level").child("elems").children()) {
      if (std::string(e.attribute("type").value()) != "wall") continue;
      const pugi::xml_attribute param = e.attribute("param");
      // The attribute itself is tested before its value, since pugixml gives an empty string both
      // for a missing attribute and for an empty one. Without the test the two forms would fall
      // together.
      ++forms[!param ? "absent" : param.value()];
    }
  }
  EXPECT_EQ(forms["2"], 1);
  EXPECT_GT(forms["absent"], 0);
  EXPECT_GT(forms[""], 0);
  // The sum equals the number of wall entries found in the menus, so no wall can have a fourth
  // form: it would be missing from these three.
  EXPECT_EQ(forms["absent"] + forms[""] + forms["2"], 19);
}

TEST(BuiltInLevels, EighteenRootsCarryTheUnreadTutorClip) {
  int carried = 0, empty = 0;
  for (int n = 1; n <= Constants::LEVELS_COUNT; ++n) {
    const pugi::xml_document d = raw(n);
    const pugi::xml_attribute clip = d.child("level").attribute("tutorClip");
    if (!clip) continue;
    ++carried;
    // Level 7 names a clip here although its row in the table has no tutorial element, so the
    // attribute does not tell whether a level has a tutorial.
    if (n == 7) {
      EXPECT_STREQ(clip.value(), "lvlOneTutor");
    } else {
      EXPECT_STREQ(clip.value(), "") << "level " << n;
      ++empty;
    }
  }
  // The carriers are the 17 empty ones and level 7; the six other roots leave the attribute out
  // and are skipped above.
  EXPECT_EQ(carried, 18);
  EXPECT_EQ(empty, 17);
}

TEST(BuiltInLevels, TutorialStepsNameTheirClipsAndTargets) {
  for (const LevelDescription& level : allLevels()) {
    SCOPED_TRACE("level " + std::to_string(level.number));
    const auto it = tutorials().find(level.number);
    if (it == tutorials().end()) {
      EXPECT_TRUE(level.tutor.empty());
      continue;
    }
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(level.tutor.size(), it->second.size());
    for (size_t i = 0; i < level.tutor.size(); ++i) {
      EXPECT_EQ(level.tutor[i].type, "CLICK");
      EXPECT_EQ(level.tutor[i].clip, it->second[i].clip);
      EXPECT_EQ(level.tutor[i].target, it->second[i].target);
    }
  }
}

TEST(BuiltInLevels, OnlyLevelTwentyTwoRepeatsPlacesAndThenWithTheSameEmptyCell) {
  for (const LevelDescription& level : allLevels()) {
    // Cells are grouped by place, so two entries for the same place end up in one list, where they
    // can be counted and compared.
    std::map<std::pair<int, int>, std::vector<PropertieDescription>> byPlace;
    for (const CellDescription& c : level.cells) byPlace[{c.x, c.y}].push_back(c.propertie);
    int repeated = 0;
    for (const auto& [place, elements] : byPlace) {
      if (elements.size() < 2) continue;
      ++repeated;
      EXPECT_EQ(elements.size(), 2u);
      for (const PropertieDescription& e : elements) EXPECT_EQ(e, (PropertieDescription{K::Empty, 0, 0, 0}));
    }
    EXPECT_EQ(repeated, level.number == 22 ? 2 : 0) << "level " << level.number;
    if (level.number == 22) {
      // Level 22 lists 24 cells, and two places appear twice, which leaves 24 - 2 = 22 different
      // places.
      EXPECT_EQ(byPlace.size(), 22u);
    }
  }
}

// The grid geometry: cells are drawn 120.9 by 89.85 around their home position, the occupied area is
// centred as the grid does it. The element menu's buttons are 70 by 70 in a row centred at height 35,
// so touching the top edge, at x = 50 + 70 (i - 1); the start button is 40 by 40 at (320, 440) and
// the back button, taken to be the same size, at (262, 440). Whether a button's x (and a start or
// back button's y) is its centre or its corner is the art's, so a cell must clear both readings.
struct Box {
  double left, top, right, bottom;
  // The comparisons are strict, so boxes that only share an edge do not overlap: a cell whose top
  // is at 70 is clear of a menu button that ends at 70.
  bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

// Gives the smallest box that holds both the centred and the corner reading. For the start button
// at (320, 440) these are 300 to 340 and 320 to 360 across, so the result runs from 300 to 360,
// and from 420 to 480 down.
Box eitherReading(double x, double y, double w, double h) { return {x - w / 2, y - h / 2, x + w, y + h}; }

TEST(BuiltInLevels, EveryCellFitsTheDesignSpaceClearOfTheMenus) {
  constexpr double W = 120.9, H = 89.85;
  // Odd rows are shifted right by half a cell: column 1 has its centre at 181.35 in an even row
  // and at 241.8 in an odd one.
  const auto homeX = [](int x, int y) { return W / 2 + W * x + (y % 2 ? W / 2 : 0); };
  // Rows lie closer than half a cell's height, 44.925 - 9 = 35.925 apart, so row 0 is at 44.925
  // and row 1 at 80.85.
  const auto homeY = [](int y) { return H / 2 + (H / 2 - 9) * y; };
  for (const LevelDescription& level : allLevels()) {
    SCOPED_TRACE("level " + std::to_string(level.number));
    const CellDescription* leftest = nullptr;
    const CellDescription* rightest = nullptr;
    int highest = 99, lowest = -1;
    for (const CellDescription& c : level.cells) {
      // Within the smallest column an even row wins over an odd one, because the odd row's shift
      // puts its cell further right. The next line mirrors this: in the largest column the odd row
      // reaches furthest.
      if (!leftest || c.x < leftest->x || (c.x == leftest->x && leftest->y % 2 && !(c.y % 2))) leftest = &c;
      if (!rightest || c.x > rightest->x || (c.x == rightest->x && !(rightest->y % 2) && c.y % 2)) rightest = &c;
      highest = std::min(highest, c.y);
      lowest = std::max(lowest, c.y);
    }
    const double offsetX = 320 - (homeX(leftest->x, leftest->y) + homeX(rightest->x, rightest->y)) / 2;
    // This uses a row step of 44.925, not the 35.925 of homeY, so the middle of the board lands
    // above 240 by 9 times its mean row. Rows 1 to 5 give an offset of 60.3 and centres from
    // 141.15 to 284.85, with their middle at 213.
    const double offsetY = 240 - ((H / 2 + H / 2 * highest) + (H / 2 + H / 2 * lowest)) / 2;
    std::vector<Box> controls;
    for (size_t i = 0; i < level.elems.size(); ++i) {
      Box button = eitherReading(50 + 70.0 * i, 35, 70, 70);
      // Only the button's x is open to two readings. Its height is known, so the 105 that the
      // helper gives for the bottom is cut back to 70.
      button.top = 0;
      button.bottom = 70;
      controls.push_back(button);
    }
    controls.push_back(eitherReading(320, 440, 40, 40));
    controls.push_back(eitherReading(262, 440, 40, 40));
    for (const CellDescription& c : level.cells) {
      // x and y are the centre of the cell as drawn, so half its size is taken off on each side
      // for the box. Touching the edge of the design space still counts as inside.
      const double x = homeX(c.x, c.y) + offsetX, y = homeY(c.y) + offsetY;
      const Box cell{x - W / 2, y - H / 2, x + W / 2, y + H / 2};
      EXPECT_TRUE(cell.left >= 0 && cell.top >= 0 && cell.right <= Constants::SCREEN_WIDTH &&
                  cell.bottom <= Constants::SCREEN_HEIGHT)
          << "cell (" << c.x << ", " << c.y << ") leaves the design space";
      for (const Box& b : controls) EXPECT_FALSE(cell.overlaps(b)) << "cell (" << c.x << ", " << c.y << ") under a button";
    }
  }
}

}  // namespace
}  // namespace game
