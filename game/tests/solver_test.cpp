// The walk model against the game's rules, and the proof of every built-in level: its recorded solution
// wins, the level is not won without placements, and no winning set of placements leaves an element of
// the menu unused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Levels/XMLPar/XMLParser.h"
#include "support/LevelSolver.h"
#include "support/Solutions.h"

namespace game::solver {
namespace {

// A small level built in code: cells, one hero, menu entries.
struct Board {
  LevelDescription level;

  Board& cell(int x, int y, CellKind kind = CellKind::Empty, int param = 0, int color = 0) {
    level.cells.push_back({x, y, {kind, param, color, 0}});
    return *this;
  }
  // A straight run of empty cells from (x, y) in a direction.
  Board& run(int x, int y, int direction, int length) {
    Spot s{x, y};
    for (int i = 0; i < length; ++i) {
      cell(s.x, s.y);
      s = neighbourOf(s, direction);
    }
    return *this;
  }
  Board& hero(int x, int y, int direction) {
    level.objects.push_back({"hero", x, y, direction, 1});
    return *this;
  }
  Board& elem(CellKind kind, int param, int count) {
    level.elems.push_back({{kind, param, 0, 0}, count});
    return *this;
  }
};

// The place n steps from s in one direction.
Spot along(Spot s, int direction, int n) {
  for (int i = 0; i < n; ++i) s = neighbourOf(s, direction);
  return s;
}

TEST(WalkModel, NeighboursFollowTheStaggeredLines) {
  struct Case {
    Spot from;
    int direction;
    Spot to;
  };
  const Case cases[] = {
      {{5, 2}, 0, {5, 3}}, {{5, 2}, 1, {4, 3}}, {{5, 2}, 2, {4, 1}}, {{5, 2}, 3, {5, 1}},
      {{5, 3}, 0, {6, 4}}, {{5, 3}, 1, {5, 4}}, {{5, 3}, 2, {5, 2}}, {{5, 3}, 3, {6, 2}},
      {{0, 2}, 1, {-1, 3}}, {{4, 4}, 5, {4, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(neighbourOf(c.from, c.direction), c.to) << c.from.x << "," << c.from.y << " dir " << c.direction;
  }
}

TEST(WalkModel, AHeroWalksStraightOntoTheExitOfItsColour) {
  Board b;
  b.run(2, 2, 0, 3).cell(along({2, 2}, 0, 3).x, along({2, 2}, 0, 3).y, CellKind::Exit, 1).hero(2, 2, 0);
  const WalkResult r = LevelSolver(b.level).walk({});
  EXPECT_EQ(r.outcome, Outcome::Won);
  EXPECT_EQ(r.path.size(), 4u);
}

TEST(WalkModel, AnExitOfAnotherColourIsWalkedOver) {
  Board b;
  const Spot exit2 = along({2, 2}, 0, 1);
  b.cell(2, 2).cell(exit2.x, exit2.y, CellKind::Exit, 2).hero(2, 2, 0);
  const Spot exit1 = along({2, 2}, 0, 2);
  b.cell(exit1.x, exit1.y, CellKind::Exit, 1);
  const WalkResult r = LevelSolver(b.level).walk({});
  EXPECT_EQ(r.outcome, Outcome::Won);
  EXPECT_EQ(r.path.back(), exit1);
}

TEST(WalkModel, BlockedAheadTheHeroTriesRightThenBackThenLeft) {
  // A cross around (6, 6): the hero comes from direction 0 (it starts behind the centre).
  const Spot centre{6, 6};
  const Spot behind = neighbourOf(centre, 2);
  struct Case {
    bool right, left;
    int expectedDirection;
  };
  const Case cases[] = {{true, true, 1}, {false, true, 2}};
  for (const Case& c : cases) {
    Board b;
    b.cell(behind.x, behind.y).cell(centre.x, centre.y).hero(behind.x, behind.y, 0);
    if (c.right) b.cell(neighbourOf(centre, 1).x, neighbourOf(centre, 1).y);
    if (c.left) b.cell(neighbourOf(centre, 3).x, neighbourOf(centre, 3).y);
    const WalkResult r = LevelSolver(b.level).walk({});
    ASSERT_GE(r.path.size(), 3u);
    EXPECT_EQ(r.path[2], neighbourOf(centre, c.expectedDirection)) << "right " << c.right << " left " << c.left;
  }
  // With nothing behind it (it came out of a portal) and nothing ahead or on the right, it turns left.
  Board b;
  const Spot start{3, 2};
  const Spot portal = neighbourOf(start, 0);
  const Spot far{12, 8};
  const Spot left = neighbourOf(far, 3);
  b.cell(start.x, start.y).cell(portal.x, portal.y, CellKind::Teleport, 1, 1).cell(far.x, far.y, CellKind::Teleport, 1, 2);
  b.cell(left.x, left.y, CellKind::Exit, 1).hero(start.x, start.y, 0);
  const WalkResult r = LevelSolver(b.level).walk({});
  const std::vector<Spot> expected{start, portal, far, left};
  EXPECT_EQ(r.path, expected);
  EXPECT_EQ(r.outcome, Outcome::Won);
}

TEST(WalkModel, ABounceBetweenTwoDeadEndsIsReportedAsALoop) {
  Board b;
  b.run(3, 3, 0, 4).hero(3, 3, 0);
  const WalkResult r = LevelSolver(b.level).walk({});
  EXPECT_EQ(r.outcome, Outcome::Looped);
}

TEST(WalkModel, AHeroWithNoWayOutHopsInPlaceForEver) {
  Board b;
  b.cell(4, 4).hero(4, 4, 2);
  const WalkResult r = LevelSolver(b.level).walk({});
  EXPECT_EQ(r.outcome, Outcome::Looped);
  ASSERT_GE(r.path.size(), 2u);
  EXPECT_EQ(r.path[1], (Spot{4, 4}));
}

TEST(WalkModel, LavaEndsTheWalk) {
  Board b;
  const Spot lava = along({2, 2}, 0, 2);
  b.run(2, 2, 0, 2).cell(lava.x, lava.y, CellKind::Lava).hero(2, 2, 0);
  EXPECT_EQ(LevelSolver(b.level).walk({}).outcome, Outcome::Died);
}

TEST(WalkModel, AnArrowSetsTheDirectionAndTheTurnSearchStartsFromIt) {
  // The arrow points at a hole: the search tries the arrow's direction plus one first.
  Board b;
  const Spot arrow = along({2, 2}, 0, 1);
  b.cell(2, 2).cell(arrow.x, arrow.y, CellKind::Arrow, 3).hero(2, 2, 0);
  const Spot right = neighbourOf(arrow, 0);  // the first try: 3 + 1 wraps to 0
  const Spot exitSpot = neighbourOf(arrow, 1);
  b.cell(exitSpot.x, exitSpot.y, CellKind::Exit, 1);
  // Without the cell in direction 0 the search goes on to direction 1 and finds the exit.
  WalkResult r = LevelSolver(b.level).walk({});
  EXPECT_EQ(r.outcome, Outcome::Won);
  b.cell(right.x, right.y, CellKind::Lava);
  r = LevelSolver(b.level).walk({});
  EXPECT_EQ(r.outcome, Outcome::Died);
}

TEST(WalkModel, BeltsCarryWithoutTurningAndChain) {
  // Hero walking direction 0 lands on a belt of direction 1, which carries it onto a belt of direction
  // 1, which carries it on; it then walks on in direction 0.
  Board b;
  const Spot belt1 = neighbourOf({6, 2}, 0);
  const Spot belt2 = neighbourOf(belt1, 1);
  const Spot after = neighbourOf(belt2, 1);
  const Spot exitSpot = neighbourOf(after, 0);
  b.cell(6, 2).cell(belt1.x, belt1.y, CellKind::Transporter, 1).cell(belt2.x, belt2.y, CellKind::Transporter, 1);
  b.cell(after.x, after.y).cell(exitSpot.x, exitSpot.y, CellKind::Exit, 1).hero(6, 2, 0);
  const WalkResult r = LevelSolver(b.level).walk({});
  EXPECT_EQ(r.outcome, Outcome::Won);
  const std::vector<Spot> expected{{6, 2}, belt1, belt2, after, exitSpot};
  EXPECT_EQ(r.path, expected);
}

TEST(WalkModel, ABeltThatCannotCarryLeavesTheHeroWalking) {
  struct Case {
    CellKind target;
    const char* what;
  };
  const Case cases[] = {{CellKind::Wall, "wall"}, {CellKind::ColoredWall, "closed coloured wall"}};
  for (const Case& c : cases) {
    Board b;
    const Spot belt = neighbourOf({6, 2}, 0);
    const Spot blocked = neighbourOf(belt, 1);
    const Spot exitSpot = neighbourOf(belt, 0);
    b.cell(6, 2).cell(belt.x, belt.y, CellKind::Transporter, 1).cell(blocked.x, blocked.y, c.target, 1);
    b.cell(exitSpot.x, exitSpot.y, CellKind::Exit, 1).hero(6, 2, 0);
    const WalkResult r = LevelSolver(b.level).walk({});
    EXPECT_EQ(r.outcome, Outcome::Won) << c.what;
    EXPECT_EQ(r.path.size(), 3u) << c.what;
  }
}

TEST(WalkModel, TwoBeltsCarryingOntoEachOtherLoop) {
  Board b;
  const Spot a = neighbourOf({6, 2}, 0);
  const Spot c = neighbourOf(a, 1);
  b.cell(6, 2).cell(a.x, a.y, CellKind::Transporter, 1).cell(c.x, c.y, CellKind::Transporter, 3).hero(6, 2, 0);
  EXPECT_EQ(LevelSolver(b.level).walk({}).outcome, Outcome::Looped);
}

TEST(WalkModel, ATeleportTakesTheFirstOtherPortalOfItsNumberAndKeepsTheHeading) {
  // Portals numbered 1 at (14, 3), (14, 7) and (2, 1): from (14, 3) or (14, 7) the hero arrives on
  // (2, 1), the first in line order; from (2, 1) on (14, 3).
  struct Case {
    Spot portal;
    Spot arrival;
  };
  const Case cases[] = {{{14, 3}, {2, 1}}, {{14, 7}, {2, 1}}, {{2, 1}, {14, 3}}};
  for (const Case& c : cases) {
    Board b;
    b.cell(14, 3, CellKind::Teleport, 1, 1).cell(14, 7, CellKind::Teleport, 1, 2).cell(2, 1, CellKind::Teleport, 1, 1);
    const Spot start = neighbourOf(c.portal, 2);
    b.cell(start.x, start.y).hero(start.x, start.y, 0);
    const Spot onward = neighbourOf(c.arrival, 0);
    b.cell(onward.x, onward.y, CellKind::Exit, 1);
    const WalkResult r = LevelSolver(b.level).walk({});
    ASSERT_GE(r.path.size(), 4u);
    EXPECT_EQ(r.path[2], c.arrival) << c.portal.x << "," << c.portal.y;
    EXPECT_EQ(r.outcome, Outcome::Won);
  }
}

TEST(WalkModel, AKeyOpensTheColouredWallsOfItsColourOnly) {
  // Start, key of colour k, a wall of colour 1 and then the exit, all in a line.
  for (int keyColour : {1, 2}) {
    Board b;
    const Spot key = neighbourOf({3, 3}, 0);
    const Spot door = neighbourOf(key, 0);
    const Spot exitSpot = neighbourOf(door, 0);
    b.cell(3, 3).cell(key.x, key.y, CellKind::Key, keyColour).cell(door.x, door.y, CellKind::ColoredWall, 1);
    b.cell(exitSpot.x, exitSpot.y, CellKind::Exit, 1).hero(3, 3, 0);
    EXPECT_EQ(LevelSolver(b.level).walk({}).outcome, keyColour == 1 ? Outcome::Won : Outcome::Looped);
  }
}

TEST(WalkModel, PlacedElementsActAsTheirKindAndCarryTheButtonsTemplate) {
  // A line: start, two empty cells, exit behind a placed coloured wall that a placed key opens.
  Board b;
  const Spot a = neighbourOf({3, 3}, 0);
  const Spot c = neighbourOf(a, 0);
  const Spot exitSpot = neighbourOf(c, 0);
  b.cell(3, 3).cell(a.x, a.y).cell(c.x, c.y).cell(exitSpot.x, exitSpot.y, CellKind::Exit, 1).hero(3, 3, 0);
  b.elem(CellKind::ColoredWall, 2, 1).elem(CellKind::Key, 2, 1).elem(CellKind::Key, 1, 1);
  const LevelSolver solver(b.level);
  EXPECT_EQ(solver.walk({}).outcome, Outcome::Won);
  EXPECT_EQ(solver.walk({{1, c.x, c.y}}).outcome, Outcome::Looped);
  EXPECT_EQ(solver.walk({{1, c.x, c.y}, {2, a.x, a.y}}).outcome, Outcome::Won);
  EXPECT_EQ(solver.walk({{1, c.x, c.y}, {3, a.x, a.y}}).outcome, Outcome::Looped);
}

TEST(WalkModel, PlacementsTheGameWouldNotAllowAreRefused) {
  Board b;
  b.run(3, 3, 0, 3).cell(8, 8, CellKind::Locked).hero(3, 3, 0).elem(CellKind::Wall, 0, 1);
  const LevelSolver solver(b.level);
  const Spot free = neighbourOf({3, 3}, 0);
  const Spot other = neighbourOf(free, 0);
  struct Case {
    std::vector<Placement> placements;
    const char* what;
  };
  const Case cases[] = {
      {{{1, 3, 3}}, "the start cell"},
      {{{1, 8, 8}}, "a locked cell"},
      {{{1, 9, 9}}, "a hole"},
      {{{2, free.x, free.y}}, "a button that does not exist"},
      {{{1, free.x, free.y}, {1, other.x, other.y}}, "more elements than the button has"},
      {{{1, free.x, free.y}, {1, free.x, free.y}}, "the same cell twice"},
  };
  for (const Case& c : cases) {
    const WalkResult r = solver.walk(c.placements);
    EXPECT_EQ(r.outcome, Outcome::Refused) << c.what;
    EXPECT_FALSE(r.reason.empty()) << c.what;
  }
}

TEST(WalkModel, EveryPlacementSetIsVisitedOnce) {
  // Three placeable cells, a button of two walls and a button of one arrow: 1 + 3*2 + 3*(1+2) + 3 = 19
  // sets (none; one element; two walls or a wall and the arrow on two cells; all three).
  Board b;
  b.run(3, 3, 0, 4).hero(3, 3, 0).elem(CellKind::Wall, 0, 2).elem(CellKind::Arrow, 1, 1);
  int sets = 0;
  LevelSolver(b.level).forEachPlacementSet([&](const std::vector<Placement>&) { ++sets; });
  EXPECT_EQ(sets, 1 + 6 + 9 + 3);
}

class BuiltInLevel : public testing::TestWithParam<int> {};

TEST_P(BuiltInLevel, IsWonByItsRecordedSolutionAndNeedsEveryElementOfItsMenu) {
  const int n = GetParam();
  const LevelDescription level = XMLParser::readLevel(n);
  const LevelSolver solver(level);
  const std::vector<LevelSolution> solutions = recordedSolutions();
  ASSERT_EQ(solutions.size(), 24u);
  const LevelSolution& solution = solutions[static_cast<size_t>(n - 1)];
  ASSERT_EQ(solution.level, n);

  const WalkResult won = solver.walk(solution.placements);
  EXPECT_EQ(won.outcome, Outcome::Won) << outcomeName(won.outcome) << " " << won.reason;
  EXPECT_EQ(static_cast<int>(solution.placements.size()), solver.elementsOffered());

  const WalkResult none = solver.walk({});
  EXPECT_NE(none.outcome, Outcome::Won);

  // Exhaustively: no set of placements made before the start wins with an element of the menu left
  // over, so every element the level offers is needed.
  int wins = 0;
  solver.forEachPlacementSet([&](const std::vector<Placement>& set) {
    if (solver.walk(set, false).outcome != Outcome::Won) return;
    ++wins;
    EXPECT_EQ(static_cast<int>(set.size()), solver.elementsOffered()) << "a smaller winning set exists";
  });
  EXPECT_GE(wins, 1);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, BuiltInLevel, testing::Range(1, 25),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace game::solver
