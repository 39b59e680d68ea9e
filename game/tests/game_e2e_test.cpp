// The whole game as its module builds it, played by a scripted player: the splash, Play, all 24
// levels won by clicks from their recorded solutions, to the congratulations screen; the progress
// store, the game states and the adverts the host saw on the way; and a picture mid-walk.
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/Tutorial/TutorialClip.h"
#include "Engine/Tutorial/TutorialMain.h"
#include "MenuSystem/Screens/CongratulationsScreen.h"
#include "support/ModuleWorld.h"

namespace game {
namespace {

using testing::ModuleWorld;

TEST(GameEndToEnd, allTwentyFourLevelsPlayedByClicksReachTheCongratulations) {
  ModuleWorld world;
  world.start();
  world.passSplash();
  ASSERT_TRUE(world.until<MenuScreen>());
  world.settle(90);
  ASSERT_TRUE(world.harness.click("playBtn"));
  ASSERT_TRUE(world.until<GameScreen>());
  auto screen = world.currentAs<GameScreen>();

  // After every level: which adverts the host has seen by then.
  std::vector<std::size_t> advertsAfter;
  for (int n = 1; n <= Constants::LEVELS_COUNT; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    ASSERT_TRUE(world.levelReady());
    ASSERT_EQ(Constants::CURRENT_LEVEL, n);
    ASSERT_EQ(world.level().number(), n);
    // Every level is played inside the one game screen.
    ASSERT_EQ(world.current(), screen);
    advertsAfter.push_back(world.adverts().size());
    world.winLevel();
    if (HasFatalFailure()) return;
    if (n < Constants::LEVELS_COUNT) EXPECT_EQ(world.storedLevel(), n + 1);
  }
  ASSERT_TRUE(world.until<CongratulationsScreen>(2000));
  world.settle(60);

  EXPECT_EQ(world.storedLevel(), Constants::LEVELS_COUNT);
  EXPECT_EQ(world.host.states(), (std::vector<std::string>{"main_menu", "playing", "game_end"}));
  // The "playing" advert comes as the level after every fifth win appears: levels 6, 11, 16, 21.
  EXPECT_EQ(world.adverts(), (std::vector<std::string>{"playing|", "playing|", "playing|", "playing|", "|"}));
  const std::vector<std::size_t> expectedBefore = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2,
                                                   3, 3, 3, 3, 3, 4, 4, 4, 4};
  EXPECT_EQ(advertsAfter, expectedBefore);
  // The congratulations report their state before asking for their advert.
  auto end = std::find(world.host.calls.begin(), world.host.calls.end(), "state game_end");
  ASSERT_NE(end, world.host.calls.end());
  EXPECT_NE(std::find(end, world.host.calls.end(), "ad |"), world.host.calls.end());
}

TEST(GameEndToEnd, aPictureOfTheGameScreenMidWalkWithATutorialClip) {
  ModuleWorld world(true);
  world.startPlaying();
  world.winLevel();
  if (!HasFatalFailure()) ASSERT_TRUE(world.levelReady());
  if (HasFatalFailure()) return;
  // Level 2's third step waits for the back button, so its clip stays on display while the hero walks.
  ASSERT_EQ(world.level().number(), 2);
  auto tutorial = std::dynamic_pointer_cast<TutorialMain>(world.level().getChildByName("TutorialMain"));
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(world.harness.advanceUntil([&] { return tutorial->shown() && tutorial->currentClip(); }, 300));
  world.placeSolution();
  if (HasFatalFailure()) return;
  world.harness.advanceFrames(50);
  world.harness.moveTo(700, 330);
  world.harness.advanceFrames(1);
  EXPECT_FALSE(world.level().won());
  EXPECT_TRUE(tutorial->currentClip() && tutorial->currentClip()->onStage());
  const std::string path = world.harness.writePng("screen-game.png");
  EXPECT_FALSE(path.empty());
}

}  // namespace
}  // namespace game
