// The game screen's own rules, over the game as its module builds it: the top bar's levels,
// restart and sound buttons, the one "playing" report per appearance, and the advert countdown that
// restarts leave alone.
#include <gtest/gtest.h>

#include <functional>

#include "Engine/Levels/ObjectsMenu/Cursor.h"
#include "MenuSystem/MenuElements/LevelSelection.h"
#include "MenuSystem/Screens/LevelsScreen.h"
#include "support/ModuleWorld.h"

namespace game {
namespace {

using testing::ModuleWorld;

TEST(GameScreenTopBar, liesAboveTheLevelAtDesignYTwentyTwoInItsOrder) {
  ModuleWorld world;
  world.startPlaying();
  // A fatal assertion inside a helper returns from that helper alone, so the test checks for
  // itself before it uses a world that may not have reached the level.
  if (HasFatalFailure()) return;
  auto screen = world.currentAs<GameScreen>();
  const auto& bar = screen->topBar();
  EXPECT_GT(screen->getChildIndex(bar.get()), screen->getChildIndex(&world.logic()));
  struct Case {
    std::shared_ptr<rt::DisplayObject> button;
    double designX;
  } cases[] = {{bar->moreGamesButton(), 500}, {bar->levelsButton(), 540}, {bar->restartButton(), 580},
               {bar->soundButton(), 620}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button->name());
    // A button's position is relative to the bar, so the bar's own offset is added to get the
    // design position.
    EXPECT_DOUBLE_EQ(bar->x() + c.button->x(), c.designX);
    EXPECT_DOUBLE_EQ(bar->y() + c.button->y(), 22);
    // Reached through real hit testing at its place on the module.
    rt::Point p;
    ASSERT_TRUE(world.harness.pointOn(*c.button, p));
    // The hit point is in the module's coordinates and need not be the button's centre, so the
    // design position is scaled and 15 design units are allowed either way. The buttons stand 40
    // apart, so the ranges never meet: 500 reaches up to 515, while 540 starts at 525.
    EXPECT_NEAR(p.x, c.designX * BaseScreen::SCALE_X, 15 * BaseScreen::SCALE_X);
    EXPECT_NEAR(p.y, 22 * BaseScreen::SCALE_Y, 15 * BaseScreen::SCALE_Y);
  }
}

TEST(GameScreenTopBar, soundTogglesBothFlagsAndMoreGamesAsksTheHost) {
  ModuleWorld world;
  world.startPlaying();
  if (HasFatalFailure()) return;
  auto bar = world.currentAs<GameScreen>()->topBar();
  auto& sounds = world.logic().soundsManager();
  // The flags are compared with their values before the click, so the test holds whichever way the
  // sound starts; one click has to flip both.
  const bool fx = sounds.soundFXIsOn(), music = sounds.soundIsOn();
  ASSERT_TRUE(world.harness.click(*bar->soundButton()));
  EXPECT_EQ(sounds.soundFXIsOn(), !fx);
  EXPECT_EQ(sounds.soundIsOn(), !music);
  world.host.commands.clear();
  ASSERT_TRUE(world.harness.click(*bar->moreGamesButton()));
  EXPECT_EQ(world.host.commandNames(), (std::vector<std::string>{"qvRequestShowMoreGames"}));
  EXPECT_EQ(world.current(), world.currentAs<GameScreen>());
}

TEST(GameScreenTopBar, soundDrawsSoundOnAndOffAsTwoPictures) {
  ModuleWorld world(true);
  world.startPlaying();
  if (HasFatalFailure()) return;
  testing::expectTheSwitchDrawn(world.harness, *world.currentAs<GameScreen>()->topBar()->soundButton(),
                                world.logic().soundsManager());
}

TEST(GameScreenRestart, rebuildsTheLevelEvenDuringItsDropInWithoutReportingOrCounting) {
  ModuleWorld world;
  ASSERT_NO_FATAL_FAILURE(world.enterGameScreen());
  auto screen = world.currentAs<GameScreen>();
  // The grid is still dropping in.
  auto first = world.logic().currentLevel();
  ASSERT_FALSE(first->showed());
  ASSERT_TRUE(world.harness.click(*screen->topBar()->restartButton()));
  auto second = world.logic().currentLevel();
  // Holding the old level in first keeps its memory from being reused, so different pointers prove
  // that a new level was built.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->number(), 1);
  ASSERT_TRUE(world.levelReady());

  // And once the level has shown.
  ASSERT_TRUE(world.harness.click(*screen->topBar()->restartButton()));
  auto third = world.logic().currentLevel();
  EXPECT_NE(third, second);
  ASSERT_TRUE(world.levelReady());
  EXPECT_EQ(world.host.states(), (std::vector<std::string>{"main_menu", "playing"}));
  // The countdown still stands at its full value, since it falls with wins and none happened here.
  EXPECT_EQ(Constants::levelsForAD, Constants::levelsCOUNTTOAD);
  EXPECT_EQ(world.current(), screen);
}

TEST(GameScreenRestart, isIgnoredWhileTheChangeToTheLevelSelectionIsPending) {
  ModuleWorld world;
  world.startPlaying();
  if (HasFatalFailure()) return;
  auto screen = world.currentAs<GameScreen>();
  auto level = world.logic().currentLevel();
  ASSERT_TRUE(world.harness.click(*screen->topBar()->levelsButton()));
  ASSERT_TRUE(Engine::screenManager()->changePending());
  ASSERT_TRUE(world.harness.click(*screen->topBar()->restartButton()));
  // The same pointer means no rebuild. The change waits for this level's hide to end, so replacing
  // the level here would take away what it waits for.
  EXPECT_EQ(world.logic().currentLevel(), level);
  // The change completes as the level's hide ends.
  EXPECT_TRUE(world.until<LevelsScreen>());
}

TEST(GameScreenLevelsButton, pausesAShownLevelAndAsksOnceForTheLevelSelection) {
  ModuleWorld world;
  world.startPlaying();
  if (HasFatalFailure()) return;
  auto screen = world.currentAs<GameScreen>();
  const auto& levels = screen->topBar()->levelsButton();
  // Start the walk, then leave.
  ASSERT_TRUE(world.harness.click(*world.level().startPauseMenu()->startBtn()));
  ASSERT_TRUE(world.level().started());
  ASSERT_TRUE(world.harness.click(*levels));
  EXPECT_FALSE(world.level().started());
  // With the level shown, the first click also disables the button, so a second click can't ask
  // again; the single level_select in the states below bears this out.
  EXPECT_FALSE(levels->enabled());
  ASSERT_TRUE(world.until<LevelsScreen>());
  EXPECT_EQ(world.host.states(), (std::vector<std::string>{"main_menu", "playing", "level_select"}));
}

TEST(GameScreenLevelsButton, beforeTheLevelHasShownNeitherPausesNorStopsListeningButStillLeaves) {
  ModuleWorld world;
  ASSERT_NO_FATAL_FAILURE(world.enterGameScreen());
  auto screen = world.currentAs<GameScreen>();
  ASSERT_FALSE(world.level().showed());
  ASSERT_TRUE(world.harness.click(*screen->topBar()->levelsButton()));
  // Unlike with a shown level, the button stays enabled here, yet the change of screen still goes
  // through.
  EXPECT_TRUE(screen->topBar()->levelsButton()->enabled());
  ASSERT_TRUE(world.until<LevelsScreen>());
}

TEST(GameScreenLeaving, anElementButtonClickedWhileTheLevelHidesPicksNothingUp) {
  // The menu stays on display while the hero disappears: half a second after the levels button, and
  // during the hide that follows a win.
  struct Case {
    const char* name;
    bool byWin;  // the solution's wall was placed, and the next level follows
    // These return void because the ASSERT macros need a void function; a failure leaves just the
    // lambda, hence the HasFatalFailure check after the call.
    std::function<void(ModuleWorld&)> startHide;
  } cases[] = {
      {"levels button", false,
       [](ModuleWorld& w) { ASSERT_TRUE(w.harness.click(*w.currentAs<GameScreen>()->topBar()->levelsButton())); }},
      {"win", true, [](ModuleWorld& w) { w.winLevel(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleWorld world;
    world.startPlaying();
    if (HasFatalFailure()) return;
    auto level = world.logic().currentLevel();
    auto button = level->obMenu()->getBtnById(1);
    const int count = button->count();
    // Taken before the hide starts, so the later click goes to a fixed spot on the stage, where
    // the button stood at rest.
    const rt::Rect face = button->getBounds(&world.harness.stage());
    c.startHide(world);
    if (HasFatalFailure()) return;
    world.settle(6);
    // Both conditions must hold at the click: with the hide over or the menu already off the
    // level, the test could pass without testing anything.
    ASSERT_TRUE(level->hiding());
    ASSERT_EQ(level->obMenu()->parent(), level.get());
    world.harness.clickAt(face.x + face.width / 2, face.y + face.height / 2);
    EXPECT_EQ(level->selectedCellProperties(), nullptr);
    // The win itself used one element from this button, so a count of 1, say, is expected to be 0
    // there and still 1 after the levels button; the stray click changes neither.
    EXPECT_EQ(button->count(), count - (c.byWin ? 1 : 0));
    EXPECT_EQ(Cursor::getCursor()->propertieClip(), nullptr);
    if (c.byWin) {
      // The next level comes with nothing on the cursor.
      ASSERT_TRUE(world.levelReady());
      EXPECT_EQ(world.level().number(), 2);
    } else {
      ASSERT_TRUE(world.until<LevelsScreen>());
      world.settle(60);
    }
    // The cursor is reached through a static call and isn't tied to one level, so a picked-up clip
    // could outlast the hide; it is checked again once the next level or the level selection is
    // there.
    EXPECT_EQ(Cursor::getCursor()->propertieClip(), nullptr);
  }
}

TEST(GameScreenAppearances, eachNewGameScreenReportsPlayingOnceAndLeavesForOneLevelSelection) {
  ModuleWorld world;
  world.startPlaying();
  if (HasFatalFailure()) return;
  world.winLevel();
  ASSERT_TRUE(world.levelReady());
  ASSERT_EQ(world.level().number(), 2);
  ASSERT_TRUE(world.harness.click(*world.currentAs<GameScreen>()->topBar()->levelsButton()));
  ASSERT_TRUE(world.until<LevelsScreen>());
  auto selection = world.currentAs<LevelsScreen>();
  world.settle(120);
  // Level 2 is open now; its tile starts the game screen again.
  ASSERT_TRUE(world.harness.click(*selection->tiles().at(1)));
  ASSERT_TRUE(world.until<GameScreen>(300));
  auto second = world.currentAs<GameScreen>();
  ASSERT_TRUE(world.levelReady());
  EXPECT_EQ(world.level().number(), 2);
  ASSERT_TRUE(world.harness.click(*second->topBar()->levelsButton()));
  ASSERT_TRUE(world.until<LevelsScreen>());
  auto back = world.currentAs<LevelsScreen>();
  // A second, late request for the level selection would have time to replace the screen here and
  // make the pointers differ.
  world.settle(200);
  EXPECT_EQ(world.current(), back);
  EXPECT_EQ(world.host.states(),
            (std::vector<std::string>{"main_menu", "playing", "level_select", "playing", "level_select"}));
}

TEST(GameScreenAdverts, theCountdownGoesOnAcrossRestartsAndTheAdvertComesAsTheSixthLevelAppears) {
  ModuleWorld world;
  world.startPlaying();
  if (HasFatalFailure()) return;
  for (int n = 1; n <= 4; ++n) {
    world.winLevel();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(world.levelReady());
  }
  ASSERT_EQ(world.level().number(), 5);
  // Each win takes one off the countdown, so four wins leave 1 of 5 and the next win brings the
  // advert.
  EXPECT_EQ(Constants::levelsForAD, 1);
  auto screen = world.currentAs<GameScreen>();
  // With 1 left, a restart that counted would use up the countdown at the first click, so the
  // unchanged 1 below shows that restarts don't count.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(world.harness.click(*screen->topBar()->restartButton()));
    ASSERT_TRUE(world.levelReady());
  }
  EXPECT_EQ(Constants::levelsForAD, 1);
  EXPECT_TRUE(world.adverts().empty());

  world.winLevel();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(world.levelReady());
  ASSERT_EQ(world.level().number(), 6);
  EXPECT_EQ(world.adverts(), (std::vector<std::string>{"playing|"}));
  // The advert sets the countdown back to its full value, so the next one needs five more wins.
  EXPECT_EQ(Constants::levelsForAD, Constants::levelsCOUNTTOAD);
  // Restarting the level the advert came with asks for no other.
  ASSERT_TRUE(world.harness.click(*screen->topBar()->restartButton()));
  ASSERT_TRUE(world.levelReady());
  EXPECT_EQ(world.adverts().size(), 1u);
  EXPECT_EQ(world.host.states(), (std::vector<std::string>{"main_menu", "playing"}));
}

}  // namespace
}  // namespace game
