// The cell elements: their data, the art variants they pick, their looping art, keys and coloured
// walls, and the values there is no art for.
#include <gtest/gtest.h>

#include "ClipPlayer.h"
#include "GameFixture.h"
#include "rt/core/Error.h"

namespace game {
namespace {

using namespace game::testing;

TEST(CellProperties, eachElementCarriesItsDataAndArt) {
  rt::testing::Harness harness(64, 64, logicOnly());
  struct Case {
    std::shared_ptr<CellPropertie> element;
    const char* art;
    bool wall;
    double speed;  // 0: not animated
  };
  // Portal colour 7 shares the orange art of colour 2, whereas keys and coloured walls reject a
  // colour they have no art for.
  const Case cases[] = {
      {rt::make<EmptyPropertie>(999), "empty", false, 0},
      {rt::make<WallPropertie>(1), "wall", true, 0},
      {rt::make<PropNotChange>(0), "notchange", false, 0.25},
      {rt::make<LavaProperties>(0), "spikesOb", false, 0},
      {rt::make<ArrowCellProperties>(0, 0), "arrow_s", false, 0.15},
      {rt::make<ArrowCellProperties>(1, 0), "arrow_w", false, 0.15},
      {rt::make<ArrowCellProperties>(2, 0), "arrow_n", false, 0.15},
      {rt::make<ArrowCellProperties>(3, 0), "arrow_e", false, 0.15},
      {rt::make<TransporterProperties>(0, 0), "TransportBelt_s", false, 0.2},
      {rt::make<TransporterProperties>(3, 0), "TransportBelt_e", false, 0.2},
      {rt::make<TeleportProperties>(1, 1, 0), "portal_blue", false, 0.25},
      {rt::make<TeleportProperties>(1, 2, 0), "portal_orange", false, 0.25},
      {rt::make<TeleportProperties>(1, 7, 0), "portal_orange", false, 0.25},
      {rt::make<ExitProperties>(0, 1), "Finish", false, 0.2},
      {rt::make<KeyProperties>(0, 1), "button_purple", false, 0},
      {rt::make<KeyProperties>(0, 2), "button_yellow", false, 0},
      {rt::make<ColoredWallProperties>(0, 1), "wall_purpul", true, 0},
      {rt::make<ColoredWallProperties>(0, 2), "wall_yellow", true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.element->sprite()->name(), c.art);
    EXPECT_EQ(c.element->isWall(), c.wall) << c.art;
    // The same type is expected of walls and walkable elements, so isWall is what tells them
    // apart.
    EXPECT_EQ(c.element->type(), 1) << c.art;
    // The speed column also chooses the branch: a row with 0 demands that there is no player at
    // all, as for the spikes.
    if (c.speed > 0) {
      // ASSERT rather than EXPECT, because the next lines dereference the player.
      ASSERT_TRUE(c.element->clipPlayer()) << c.art;
      EXPECT_DOUBLE_EQ(c.element->clipPlayer()->speed(), c.speed) << c.art;
      EXPECT_TRUE(c.element->clipPlayer()->started()) << c.art;
      EXPECT_EQ(c.element->clipPlayer()->activeClip(), c.element->sprite()) << c.art;
      // The art stays where the cell shows it.
      EXPECT_EQ(c.element->sprite()->parent(), nullptr) << c.art;
    } else {
      EXPECT_FALSE(c.element->clipPlayer()) << c.art;
    }
  }
  EXPECT_EQ(rt::make<WallPropertie>(3)->id(), 3);
  EXPECT_EQ(rt::make<TeleportProperties>(4, 2, 0)->teleportNum(), 4);
}

TEST(CellProperties, valuesWithoutArtAreRejected) {
  rt::testing::Harness harness(64, 64, logicOnly());
  // The directions tried lie just outside the range 0 to 3, and the colours 3 and 0 just outside 1
  // and 2.
  EXPECT_THROW(rt::make<ArrowCellProperties>(4, 0), rt::Error);
  EXPECT_THROW(rt::make<TransporterProperties>(-1, 0), rt::Error);
  EXPECT_THROW(rt::make<KeyProperties>(0, 3), rt::Error);
  EXPECT_THROW(rt::make<ColoredWallProperties>(0, 0), rt::Error);
}

TEST(CellProperties, animatedArtLoopsAndAnArrowStopsAndPlaysWithItsPlayer) {
  rt::testing::Harness harness(64, 64, logicOnly());
  harness.stage().setFrameRate(60);
  auto arrow = rt::make<ArrowCellProperties>(0, 0);
  const int frames = arrow->sprite()->totalFrames();
  // Frames count from 1, so the table has one slot more than the art has frames: for 5 frames it
  // has 6 slots and slot 0 is not checked.
  std::vector<int> seen(static_cast<std::size_t>(frames) + 1);
  // 400 frames last about 6.7 seconds at this rate. Longer or slower art may need more for the
  // loop to come round.
  for (int i = 0; i < 400; ++i) {
    harness.advanceFrames(1);
    ++seen[static_cast<std::size_t>(arrow->sprite()->currentFrame())];
  }
  for (int f = 1; f <= frames; ++f) EXPECT_GT(seen[static_cast<std::size_t>(f)], 0) << "frame " << f;
  arrow->stop();
  const int stoppedOn = arrow->sprite()->currentFrame();
  harness.advanceFrames(30);
  EXPECT_EQ(arrow->sprite()->currentFrame(), stoppedOn);
  arrow->play();
  harness.advanceFrames(30);
  // This holds only while 30 frames are not a whole number of loops; otherwise the art would be
  // back on the same frame and the check would fail.
  EXPECT_NE(arrow->sprite()->currentFrame(), stoppedOn);
}

TEST(CellProperties, aKeyOpensTheWallsOfItsColourOnlyAndActsAgainAtEveryLanding) {
  Walk walk;
  // Two doors share the key's colour 1 and the third has colour 2, so a key that opened every door
  // would return 3 instead of 2.
  walk.build({E(1, 1), Key(2, 2, 1), Door(3, 3, 1), Door(4, 4, 1), Door(5, 5, 2)});
  auto key = std::dynamic_pointer_cast<KeyProperties>(walk.cell(2, 2)->properties());
  auto door = [&](int x, int y) { return std::dynamic_pointer_cast<ColoredWallProperties>(walk.cell(x, y)->properties()); };
  EXPECT_EQ(key->openWalls(*walk.level->grid), 2);
  EXPECT_EQ(key->sprite()->currentFrame(), 2);
  EXPECT_TRUE(door(3, 3)->opened());
  EXPECT_TRUE(door(4, 4)->opened());
  EXPECT_FALSE(door(5, 5)->opened());
  // No frame has run since openWalls, so the cell counts as open at once and doesn't wait for the
  // wall's animation.
  EXPECT_TRUE(walk.level->grid->checkCellOpen({3, 3}));
  // The opening plays the wall's timeline to its end and stops there.
  walk.frames(60);
  EXPECT_EQ(door(3, 3)->sprite()->currentFrame(), door(3, 3)->sprite()->totalFrames());
  EXPECT_FALSE(door(3, 3)->sprite()->isPlaying());
  // Again: already open walls stay open.
  EXPECT_EQ(key->openWalls(*walk.level->grid), 2);
  EXPECT_EQ(door(3, 3)->sprite()->currentFrame(), door(3, 3)->sprite()->totalFrames());
  // Wall and key are closed by separate calls. Both are back on frame 1 without a frame being run,
  // so closing is a jump and not an animation.
  door(3, 3)->close();
  key->close();
  EXPECT_FALSE(door(3, 3)->opened());
  EXPECT_EQ(door(3, 3)->sprite()->currentFrame(), 1);
  EXPECT_EQ(key->sprite()->currentFrame(), 1);

  // A key whose colour no wall has stays up.
  auto other = Map::create({Key(1, 1, 2), Door(2, 2, 1)});
  auto lonely = std::dynamic_pointer_cast<KeyProperties>(other->getCell(1, 1)->properties());
  // This grid has no level and is not on the stage; openWalls works on the map it is given. With
  // no match it returns 0 and the key's art stays on frame 1, where the matching key went to 2.
  EXPECT_EQ(lonely->openWalls(*other), 0);
  EXPECT_EQ(lonely->sprite()->currentFrame(), 1);
}

TEST(CellProperties, anExitOnceCompletedStaysCompleted) {
  rt::testing::Harness harness(64, 64, logicOnly());
  auto exit = rt::make<ExitProperties>(0, 1);
  EXPECT_FALSE(exit->completed());
  exit->setCompleted();
  // The second call guards against an implementation that toggles, which would leave the exit
  // uncompleted.
  exit->setCompleted();
  EXPECT_TRUE(exit->completed());
  EXPECT_EQ(exit->color(), 1);
}

}  // namespace
}  // namespace game
