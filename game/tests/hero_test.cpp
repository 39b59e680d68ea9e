// The hero's walk: turns and searches, hops in place, arrows, belts, keys, lava and the return to the
// start, teleports, the exit, pauses and undo at any moment of a step, and placements made between
// the open test and the step.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "rt/core/Error.h"

namespace game {
namespace {

using namespace game::testing;
using State = Hero::State;

std::vector<Place> places(std::initializer_list<Place> list) { return list; }

TEST(HeroWalk, aBlockedWayAheadTurnsOnceToTheFirstOpenNeighbourClockwise) {
  Walk walk;
  // (2, 2) is on an even line: ahead (direction 0) is the hole (2, 3), direction 1 leads to (1, 3).
  walk.build({E(2, 2), E(1, 3)});
  auto hero = walk.addHero(2, 2, 0);
  walk.start();
  ASSERT_TRUE(walk.untilMoves(1));
  EXPECT_EQ(walk.path[0], (Place{1, 3}));
  EXPECT_EQ(hero->movingSide(), 1);
  EXPECT_EQ(walk.level->soundCount("rotate"), 1);
  EXPECT_EQ(hero->clipPlayer()->activeKey(), "horizontal_back");
}

TEST(HeroWalk, aHeroWhoseOnlyWayLiesBehindWalksBackAndForth) {
  Walk walk;
  walk.build({E(2, 2), E(1, 3)});
  walk.addHero(1, 3, 3);
  walk.start();
  ASSERT_TRUE(walk.untilMoves(4));
  EXPECT_EQ(walk.path, places({{2, 2}, {1, 3}, {2, 2}, {1, 3}})) << describe(walk.path);
  // One search per reversal, each finding the way at its second try.
  EXPECT_EQ(walk.level->soundCount("rotate"), 3);
  EXPECT_EQ(walk.hero->movingSide(), 1);
}

TEST(HeroWalk, aPlainStepTakesPointSixFiveSecondsAndAFrameInEachOfFourStates) {
  Walk walk;
  walk.build({E(1, 0), E(1, 1), E(2, 2), E(2, 3), E(3, 4), E(3, 5), E(4, 6), E(4, 7)});
  walk.addHero(1, 0, 0);
  std::vector<std::uint64_t> at;
  walk.hero->addEventListener(Hero::MOVE_COMPLETE, [&](rt::Event&) { at.push_back(walk.harness.loop().frameCount()); });
  walk.start();
  ASSERT_TRUE(walk.untilMoves(5));
  for (std::size_t i = 1; i < at.size(); ++i) {
    const auto frames = at[i] - at[i - 1];
    // 0.65 s is 39 frames at 60 per second; the four one-frame states add four more. Each of the
    // three animations of a step may end one frame late on frame-time rounding.
    EXPECT_GE(frames, 43u);
    EXPECT_LE(frames, 46u);
  }
  EXPECT_EQ(walk.path, places({{1, 1}, {2, 2}, {2, 3}, {3, 4}, {3, 5}}));
  EXPECT_EQ(walk.level->soundCount("jump_start"), 5);
  EXPECT_EQ(walk.level->soundCount("land"), 5);
}

TEST(HeroWalk, aHeroWithNoWayOutHopsInPlaceAndSearchesFromDirectionZero) {
  Walk walk;
  // (5, 5) is on an odd line; its neighbours are walls.
  walk.build({E(5, 5), W(6, 6), W(5, 6), W(5, 4), W(6, 4)});
  auto hero = walk.addHero(5, 5, 2);
  auto home = walk.cell(5, 5);
  bool everFree = false;
  auto watch = walk.harness.loop().addFrameHandler(rt::FramePhase::Render, [&] { everFree |= !home->busy(); });
  std::vector<std::uint64_t> at;
  hero->addEventListener(Hero::MOVE_COMPLETE, [&](rt::Event&) {
    at.push_back(walk.harness.loop().frameCount());
    // The bounce goes back to where it started, exactly.
    EXPECT_DOUBLE_EQ(home->y(), home->homeY());
    EXPECT_DOUBLE_EQ(hero->y(), Map::homeY(hero->cellPosition()) + Map::MAP_OFFSET_Y);
  });
  walk.start();
  ASSERT_TRUE(walk.untilMoves(3));
  EXPECT_EQ(walk.path, places({{5, 5}, {5, 5}, {5, 5}}));
  EXPECT_EQ(hero->movingSide(), NO_DIRECTION);
  EXPECT_FALSE(everFree) << "a hop in place must keep its own cell";
  // A step plus a frame each for the search and the turn.
  for (std::size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], 45u);
    EXPECT_LE(at[i] - at[i - 1], 48u);
  }
  EXPECT_EQ(walk.level->soundCount("land"), 3);
  // Directions 1 and 3 open up: a search from no direction tries 0, then finds 1.
  walk.cell(5, 6)->setProperties(rt::make<EmptyPropertie>(0));
  walk.cell(6, 4)->setProperties(rt::make<EmptyPropertie>(0));
  ASSERT_TRUE(walk.untilMoves(4));
  EXPECT_EQ(walk.path.back(), (Place{5, 6}));
  EXPECT_EQ(hero->movingSide(), 1);
  walk.harness.loop().removeFrameHandler(watch);
}

TEST(HeroWalk, anArrowPointingAtAWallTurnsTheHeroThenTheSearchStartsAfterTheArrow) {
  Walk walk;
  // From (2, 2) the arrow's direction 3 meets the wall (2, 1); the search tries 0 (the hole (2, 3))
  // and then 1, (1, 3).
  walk.build({E(1, 1), Arrow(2, 2, 3), W(2, 1), E(1, 3)});
  auto hero = walk.addHero(1, 1, 0);
  walk.start();
  ASSERT_TRUE(walk.untilMoves(1));
  EXPECT_EQ(walk.path[0], (Place{2, 2}));
  EXPECT_EQ(hero->movingSide(), 3);
  EXPECT_EQ(hero->clipPlayer()->activeKey(), "horizontal");
  ASSERT_TRUE(walk.untilMoves(2));
  EXPECT_EQ(walk.path[1], (Place{1, 3}));
  EXPECT_EQ(hero->movingSide(), 1);
  EXPECT_EQ(walk.level->soundCount("rotate"), 2);
}

TEST(HeroBelts, beltsCarryOnToBeltsWithoutALandingAndTheTargetActsTheNextFrame) {
  Walk walk;
  // (2, 2) carries down and right to (2, 3), which carries down and left to (2, 4).
  walk.build({E(1, 1), Belt(2, 2, 0), Belt(2, 3, 1), E(2, 4)});
  auto hero = walk.addHero(1, 1, 0);
  std::vector<std::pair<std::uint64_t, State>> states;
  auto watch = walk.harness.loop().addFrameHandler(rt::FramePhase::Render, [&] {
    if (states.empty() || states.back().second != hero->state())
      states.push_back({walk.harness.loop().frameCount(), hero->state()});
  });
  walk.start();
  ASSERT_TRUE(walk.untilMoves(1));
  EXPECT_EQ(walk.path[0], (Place{2, 4}));
  EXPECT_EQ(hero->movingSide(), 0);
  EXPECT_EQ(walk.level->soundCount("land"), 1);
  EXPECT_EQ(walk.level->soundCount("transporter"), 2);
  EXPECT_FALSE(walk.cell(2, 2)->busy());
  EXPECT_FALSE(walk.cell(2, 3)->busy());
  EXPECT_TRUE(walk.cell(2, 4)->busy());
  // Every arrival from a ride is followed, one frame later, by the target's effect.
  int rides = 0;
  for (std::size_t i = 1; i < states.size(); ++i) {
    if (states[i - 1].second == State::Transport && states[i].second == State::EndMoving) {
      ++rides;
      ASSERT_LT(i + 1, states.size());
      EXPECT_EQ(states[i + 1].first, states[i].first + 1);
    }
  }
  EXPECT_EQ(rides, 2);
  walk.harness.loop().removeFrameHandler(watch);
}

TEST(HeroBelts, aBeltThatCannotCarryKeepsTheHeroOnItsCellAndTheWalkGoesOn) {
  Walk walk;
  // The belt points at the wall (1, 3); the hero walks on in its own direction to (2, 3).
  walk.build({E(1, 1), Belt(2, 2, 1), W(1, 3), E(2, 3)});
  walk.addHero(1, 1, 0);
  walk.start();
  ASSERT_TRUE(walk.untilMoves(1));
  EXPECT_EQ(walk.path[0], (Place{2, 2}));
  EXPECT_TRUE(walk.cell(2, 2)->busy()) << "the hero still stands on the belt";
  ASSERT_TRUE(walk.untilMoves(2));
  EXPECT_EQ(walk.path[1], (Place{2, 3}));
  EXPECT_EQ(walk.level->soundCount("transporter"), 1);
}

TEST(HeroBelts, twoBeltsFacingEachOtherCarryTheHeroBackAndForth) {
  Walk walk;
  walk.build({E(1, 1), Belt(2, 2, 0), Belt(2, 3, 2)});
  walk.addHero(1, 1, 0);
  walk.start();
  walk.frames(600);
  EXPECT_TRUE(walk.path.empty());
  EXPECT_GT(walk.level->soundCount("transporter"), 15);
}

TEST(HeroKeys, aKeyOpensTheWallsOfItsColourAndTheHeroWalksThrough) {
  Walk walk;
  walk.build({E(1, 1), Key(2, 2, 1), Door(2, 3, 1), Door(5, 5, 1), Door(6, 5, 2), E(3, 4)});
  auto hero = walk.addHero(1, 1, 0);
  walk.start();
  ASSERT_TRUE(walk.untilMoves(3));
  EXPECT_EQ(walk.path, places({{2, 2}, {2, 3}, {3, 4}})) << describe(walk.path);
  auto key = std::dynamic_pointer_cast<KeyProperties>(walk.cell(2, 2)->properties());
  EXPECT_EQ(key->sprite()->currentFrame(), 2);
  EXPECT_TRUE(std::dynamic_pointer_cast<ColoredWallProperties>(walk.cell(5, 5)->properties())->opened());
  EXPECT_FALSE(std::dynamic_pointer_cast<ColoredWallProperties>(walk.cell(6, 5)->properties())->opened());
  EXPECT_EQ(walk.level->soundCount("button"), 1);
}

TEST(HeroLava, deathSendsTheHeroBackPausedKeepingPlacementsAndClosingWalls) {
  Walk walk;
  walk.build({E(1, 1), Key(2, 2, 1), L(2, 3), Door(5, 5, 1), E(7, 7)});
  auto hero = walk.addHero(1, 1, 0);
  // A placed element, kept through the death.
  walk.level->selected = rt::make<WallPropertie>(1);
  ASSERT_TRUE(walk.harness.click(*walk.cell(7, 7)));
  walk.start();
  ASSERT_TRUE(walk.until([&] { return hero->state() == State::Dying; }));
  EXPECT_TRUE(std::dynamic_pointer_cast<ColoredWallProperties>(walk.cell(5, 5)->properties())->opened());
  EXPECT_EQ(hero->clipPlayer()->activeKey(), "vertical_death");
  ASSERT_TRUE(walk.until([&] { return !walk.level->started; }));

  EXPECT_EQ(hero->cellPosition(), (Place{1, 1}));
  EXPECT_EQ(hero->movingSide(), 0);
  EXPECT_EQ(hero->state(), State::EndMoving);
  EXPECT_DOUBLE_EQ(hero->x(), Map::homeX({1, 1}) + Map::MAP_OFFSET_X);
  EXPECT_DOUBLE_EQ(hero->y(), Map::homeY({1, 1}) + Map::MAP_OFFSET_Y);
  EXPECT_EQ(hero->clipPlayer()->activeKey(), "vertical");
  EXPECT_EQ(hero->clipPlayer()->activeClip()->currentFrame(), 1);
  EXPECT_FALSE(hero->clipPlayer()->started());
  EXPECT_EQ(walk.tweens().count(), 0u);
  EXPECT_FALSE(std::dynamic_pointer_cast<ColoredWallProperties>(walk.cell(5, 5)->properties())->opened());
  EXPECT_EQ(std::dynamic_pointer_cast<KeyProperties>(walk.cell(2, 2)->properties())->sprite()->currentFrame(), 1);
  EXPECT_TRUE(dynamic_cast<WallPropertie*>(walk.cell(7, 7)->properties().get()));
  EXPECT_TRUE(walk.cell(1, 1)->busy());
  EXPECT_FALSE(walk.cell(2, 3)->busy());
  EXPECT_EQ(walk.level->soundCount("dead"), 1);

  // The start cell is busy: nothing can be placed under the hero.
  auto arrow = rt::make<ArrowCellProperties>(0, 2);
  walk.level->selected = arrow;
  ASSERT_TRUE(walk.harness.click(*walk.cell(1, 1)));
  EXPECT_TRUE(dynamic_cast<EmptyPropertie*>(walk.cell(1, 1)->properties().get()));
  EXPECT_EQ(walk.level->selected, arrow);

  // Started again, the start cell's effect comes first, then the same walk.
  walk.frames(30);
  EXPECT_EQ(hero->cellPosition(), (Place{1, 1}));
  walk.path.clear();
  walk.start();
  ASSERT_TRUE(walk.untilMoves(2));
  EXPECT_EQ(walk.path, places({{1, 1}, {2, 2}}));
}

TEST(HeroTeleports, aPairSendsTheHeroAcrossKeepingItsDirection) {
  Walk walk;
  walk.build({E(14, 2), Portal(14, 3, 1, 1), Portal(14, 7, 1, 2), E(15, 8)});
  auto hero = walk.addHero(14, 2, 0);
  std::vector<std::string> keys;
  auto watch = walk.harness.loop().addFrameHandler(rt::FramePhase::Render, [&] {
    if (keys.empty() || keys.back() != hero->clipPlayer()->activeKey()) keys.push_back(hero->clipPlayer()->activeKey());
  });
  walk.start();
  ASSERT_TRUE(walk.untilMoves(2));
  EXPECT_EQ(walk.path, places({{14, 7}, {15, 8}})) << describe(walk.path);
  EXPECT_EQ(hero->movingSide(), 0);
  EXPECT_EQ(keys, (std::vector<std::string>{"vertical", "vertical_teleport_blue", "vertical_teleportBack_orange",
                                            "vertical"}));
  EXPECT_EQ(walk.level->soundCount("teleport"), 1 + 2);  // the appearance, then both halves
  EXPECT_FALSE(walk.cell(14, 3)->busy());
  walk.harness.loop().removeFrameHandler(watch);
}

TEST(HeroTeleports, thePartnerIsTheFirstOtherTeleportOfTheNumberInScanOrder) {
  struct Case {
    Place start;
    int direction;
    Place portal;
    Place arrival;
  };
  // Teleports numbered 1 at (2, 1), (14, 3) and (14, 7); landing on either of the last two leads
  // to (2, 1), landing on (2, 1) to (14, 3).
  const Case cases[] = {
      {{14, 2}, 0, {14, 3}, {2, 1}},
      {{14, 6}, 0, {14, 7}, {2, 1}},
      {{2, 0}, 0, {2, 1}, {14, 3}},
  };
  for (const Case& c : cases) {
    Walk walk;
    walk.build({E(c.start.x, c.start.y), Portal(2, 1, 1, 1), Portal(14, 3, 1, 2), Portal(14, 7, 1, 1)});
    walk.addHero(c.start.x, c.start.y, c.direction);
    walk.start();
    ASSERT_TRUE(walk.untilMoves(1)) << c.portal.toString();
    EXPECT_EQ(walk.path[0], c.arrival) << c.portal.toString();
  }
}

TEST(HeroTeleports, aTeleportWithoutAPartnerIsAnOrdinaryCell) {
  Walk walk;
  walk.build({E(1, 1), Portal(2, 2, 1, 1), E(2, 3)});
  walk.addHero(1, 1, 0);
  walk.start();
  ASSERT_TRUE(walk.untilMoves(2));
  EXPECT_EQ(walk.path, places({{2, 2}, {2, 3}}));
  EXPECT_EQ(walk.level->soundCount("teleport"), 1);  // the appearance only
}

TEST(HeroExit, theExitOfItsColourEndsTheWalkOnceAndOthersAreWalkedOver) {
  Walk walk;
  walk.build({E(1, 1), Exit(2, 2, 2), Exit(2, 3, 1), E(3, 4)});
  auto hero = walk.addHero(1, 1, 0);
  walk.start();
  ASSERT_TRUE(walk.until([&] { return walk.completions > 0; }));
  EXPECT_EQ(walk.path, places({{2, 2}}));
  EXPECT_TRUE(hero->ended());
  EXPECT_EQ(walk.level->callCount("hideStartPauseMenu"), 1);
  walk.frames(300);
  EXPECT_EQ(walk.completions, 1);
  EXPECT_EQ(hero->cellPosition(), (Place{2, 3}));
  EXPECT_EQ(hero->state(), State::Wait);
  EXPECT_TRUE(std::dynamic_pointer_cast<ExitProperties>(walk.cell(2, 3)->properties())->completed());
}

TEST(HeroShow, appearanceAndDisappearanceEachRaiseTheirEventOnce) {
  Walk walk;
  walk.build({E(1, 1), E(2, 2)});
  int showed = 0, hided = 0;
  auto hero = Hero::create(1, 1, 0, 1);
  hero->setLevel(walk.level);
  hero->addEventListener(Hero::SHOWED, [&](rt::Event&) { ++showed; });
  hero->addEventListener(Hero::HIDED, [&](rt::Event&) { ++hided; });
  walk.harness.stage().addChild(hero);
  hero->Show();
  EXPECT_TRUE(walk.cell(1, 1)->busy());
  walk.frames(120);
  EXPECT_EQ(showed, 1);
  EXPECT_EQ(hero->state(), State::GetNextAction);
  hero->Hide();
  walk.level->grid->hide();
  walk.frames(400);
  EXPECT_EQ(hided, 1);
  EXPECT_EQ(hero->numChildren(), 0u);
  EXPECT_EQ(walk.level->soundCount("teleport"), 2);
}

TEST(HeroPause, aPauseAtAnyFrameOfAStepFreezesItAndTheStepGoesOnUnchanged) {
  // The reference: the same walk without a pause.
  auto firstMove = [](int pauseAt, int pauseFor, Place& landed, bool& frozen) {
    Walk walk;
    walk.build({E(1, 1), E(2, 2), E(2, 3)});
    auto hero = walk.addHero(1, 1, 0);
    walk.start();
    const auto begin = walk.harness.loop().frameCount();
    if (pauseFor > 0) {
      walk.frames(pauseAt);
      walk.pause();
      const double x = hero->x(), y = hero->y(), cellY = walk.cell(2, 2)->y();
      const int clipFrame = hero->clipPlayer()->activeClip()->currentFrame();
      walk.frames(pauseFor);
      frozen = hero->x() == x && hero->y() == y && walk.cell(2, 2)->y() == cellY &&
               hero->clipPlayer()->activeClip()->currentFrame() == clipFrame && walk.path.empty() == (pauseAt < 43);
      walk.start();
    }
    EXPECT_TRUE(walk.untilMoves(1));
    landed = walk.path[0];
    return walk.harness.loop().frameCount() - begin;
  };
  Place landed;
  bool frozen = true;
  const auto reference = firstMove(0, 0, landed, frozen);
  for (int at = 0; at <= 42; ++at) {
    const auto frames = firstMove(at, 20, landed, frozen);
    EXPECT_TRUE(frozen) << "paused at frame " << at;
    EXPECT_EQ(landed, (Place{2, 2})) << "paused at frame " << at;
    EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(reference + 20), 1) << "paused at frame " << at;
  }
}

TEST(HeroPause, aPauseDuringTheDeathClipLetsItFinishOnResume) {
  Walk walk;
  walk.build({E(1, 1), L(2, 2)});
  auto hero = walk.addHero(1, 1, 0);
  walk.start();
  ASSERT_TRUE(walk.until([&] { return hero->state() == State::Dying; }));
  walk.frames(10);
  walk.pause();
  const int frame = hero->clipPlayer()->activeClip()->currentFrame();
  walk.frames(100);
  EXPECT_EQ(hero->clipPlayer()->activeClip()->currentFrame(), frame);
  EXPECT_EQ(hero->state(), State::Dying);
  walk.start();
  ASSERT_TRUE(walk.until([&] { return !walk.level->started; }, 200));
  EXPECT_EQ(hero->cellPosition(), (Place{1, 1}));
  EXPECT_EQ(hero->state(), State::EndMoving);
}

// The back button: every walker back to its start, then the newest placement undone.
void undo(Walk& walk) {
  walk.hero->toStartCell();
  walk.level->grid->stepBack();
  walk.level->setPaused(true);
  walk.level->grid->checkStepsBack();
}

TEST(HeroUndo, anUndoAtAnyFrameOfAWalkLeavesTheHeroOnItsStartPaused) {
  // The hero steps onto a placed belt, rides it, and walks on; the undo falls at every frame of it.
  for (int at = 0; at <= 110; at += 3) {
    Walk walk;
    walk.build({E(1, 1), E(2, 2), E(2, 3), E(2, 4), E(3, 5)});
    auto hero = walk.addHero(1, 1, 0);
    walk.level->selected = rt::make<TransporterProperties>(0, 1);
    ASSERT_TRUE(walk.harness.click(*walk.cell(2, 2)));
    walk.start();
    walk.frames(at);
    undo(walk);
    EXPECT_EQ(hero->cellPosition(), (Place{1, 1})) << at;
    EXPECT_EQ(hero->state(), State::EndMoving) << at;
    EXPECT_FALSE(walk.level->started) << at;
    EXPECT_EQ(walk.tweens().count(), 0u) << at;
    EXPECT_DOUBLE_EQ(hero->x(), Map::homeX({1, 1}) + Map::MAP_OFFSET_X) << at;
    EXPECT_DOUBLE_EQ(hero->y(), Map::homeY({1, 1}) + Map::MAP_OFFSET_Y) << at;
    for (int y = 0; y <= 5; ++y)
      for (int x = 0; x <= 3; ++x)
        if (auto cell = walk.cell(x, y)) {
          EXPECT_EQ(cell->busy(), x == 1 && y == 1) << at << " " << cell->cellNum().toString();
          EXPECT_DOUBLE_EQ(cell->y(), cell->homeY()) << at << " " << cell->cellNum().toString();
        }
    EXPECT_TRUE(dynamic_cast<EmptyPropertie*>(walk.cell(2, 2)->properties().get())) << at;
    EXPECT_EQ(walk.level->callCount("addOne 1"), 1) << at;
    // Started again, the walk runs as it would have without the belt.
    walk.path.clear();
    walk.start();
    ASSERT_TRUE(walk.untilMoves(3)) << at;
    EXPECT_EQ(walk.path, places({{1, 1}, {2, 2}, {2, 3}})) << at << ": " << describe(walk.path);
  }
}

TEST(HeroPlacing, aWallPlacedBetweenTheOpenTestAndTheStepIsNotWalkedInto) {
  for (State moment : {State::StartMoving, State::Rotate}) {
    Walk walk;
    // Ahead of (1, 1) (odd line) lies (2, 2); on the turn path the hero first meets the hole (2, 0)
    // ahead, then finds (2, 2) at direction 0 when facing 3.
    walk.build({E(1, 1), E(2, 2), E(1, 2)});
    auto hero = walk.addHero(1, 1, moment == State::Rotate ? 3 : 0);
    walk.start();
    ASSERT_TRUE(walk.until([&] { return hero->state() == moment; }, 10));
    walk.level->selected = rt::make<WallPropertie>(1);
    ASSERT_TRUE(walk.harness.click(*walk.cell(2, 2)));
    ASSERT_TRUE(dynamic_cast<WallPropertie*>(walk.cell(2, 2)->properties().get()));
    ASSERT_TRUE(walk.untilMoves(1));
    EXPECT_EQ(walk.path[0], (Place{1, 2})) << "the hero went around the new wall";
    EXPECT_EQ(hero->movingSide(), 1);
  }
}

TEST(HeroPlacing, aWallPlacedAtAnyFrameOfTheWalkNeverEndsUnderTheHero) {
  for (int at = 0; at <= 92; ++at) {
    Walk walk;
    walk.build({E(1, 1), E(2, 2), E(1, 2), E(2, 3), E(1, 3)});
    auto hero = walk.addHero(1, 1, 0);
    bool onWall = false;
    // While a step or ride is under way the hero's cell is the one it leaves, which is free and may
    // take a wall; everywhere else it stands on its cell.
    auto watch = walk.harness.loop().addFrameHandler(rt::FramePhase::Render, [&] {
      if (hero->state() == State::Moving || hero->state() == State::Transport) return;
      auto cell = walk.cell(hero->cellPosition().x, hero->cellPosition().y);
      onWall |= !cell || cell->properties()->isWall();
    });
    walk.start();
    walk.frames(at);
    walk.level->selected = rt::make<WallPropertie>(1);
    ASSERT_TRUE(walk.harness.click(*walk.cell(2, 2))) << at;
    walk.frames(300);
    EXPECT_FALSE(onWall) << "wall placed at frame " << at;
    EXPECT_GE(walk.path.size(), 4u) << at;
    walk.harness.loop().removeFrameHandler(watch);
  }
}

TEST(HeroCreate, aStartOutsideTheFieldOrWithoutADirectionIsRejected) {
  rt::testing::Harness harness(64, 64, logicOnly());
  EXPECT_THROW(Hero::create(20, 0, 0, 1), rt::Error);
  EXPECT_THROW(Hero::create(0, -1, 0, 1), rt::Error);
  EXPECT_THROW(Hero::create(0, 0, 5, 1), rt::Error);
  auto hero = Hero::create(3, 4, 2, 1);
  EXPECT_EQ(hero->clipPlayer()->activeKey(), "vertical_back");
  EXPECT_EQ(hero->state(), State::None);
  hero->update();
  EXPECT_EQ(hero->state(), State::None);
}

}  // namespace
}  // namespace game
