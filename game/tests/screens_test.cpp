// The menu screens one by one: layouts and animation times, the main menu's slot order, level tiles
// from the saved progress with their hover and clicks, the host calls of each screen, and PNGs.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "MenuSystem/MenuElements/LevelSelection.h"
#include "MenuSystem/MenuElements/SoundButton.h"
#include "MenuSystem/Screens/CongratulationsScreen.h"
#include "MenuSystem/Screens/CreditsScreen.h"
#include "MenuSystem/Screens/LevelsScreen.h"
#include "MenuSystem/Screens/MenuScreen.h"
#include "ScreensFixture.h"
#include "rt/anim/Tweens.h"
#include "rt/display/Stage.h"
#include "rt/testing/Harness.h"

namespace game {
namespace {

using namespace game::testing;

// At 60 frames per second.
constexpr int FRAMES_PER_SECOND = 60;
// Rounds to the nearest frame, so 0.85 s gives 51 even if the product lands a hair under it; plain
// truncation could give 50. Meant for times of zero or more.
int frames(double seconds) { return static_cast<int>(seconds * FRAMES_PER_SECOND + 0.5); }

// Frames from now until the current screen is a T, or -1.
template <class T>
int framesUntil(World& world, int maxFrames = 600) {
  // Looks before it advances, so a T that is already current gives 0. The limit is inclusive: with
  // 600 the screen is checked 601 times.
  for (int n = 0; n <= maxFrames; ++n) {
    if (world.currentAs<T>()) return n;
    world.harness.advanceFrames(1);
  }
  // The callers compare with at least 51 frames and a tolerance of 1 or 2, so -1 fails their check
  // like any wrong time.
  return -1;
}

// Leaves the menu at rest with the records emptied last, so a test sees only the host calls and
// music that its own actions cause.
std::shared_ptr<MenuScreen> openMenu(World& world, bool showMoreGamesButtons = false) {
  world.startConnected(showMoreGamesButtons);
  world.passSplash();
  world.settle();
  world.clearRecords();
  return world.currentAs<MenuScreen>();
}

// Returns as soon as the levels screen is current, with its entry still running; a test that needs
// the tiles at rest or listening settles first. The records are not cleared again, so the state
// reported on the way in can still be checked.
std::shared_ptr<LevelsScreen> openLevels(World& world) {
  openMenu(world);
  EXPECT_TRUE(world.harness.click("levelsBtn"));
  EXPECT_TRUE(world.until<LevelsScreen>());
  return world.currentAs<LevelsScreen>();
}

// The switch only swaps the lower two slots, at y 400 and 450. Each value gets a fresh World, and
// more games is clicked first because the click on credits leaves the menu.
TEST(MainMenu, theHostSwitchOrdersMoreGamesAndCreditsAndBothWorkEitherWay) {
  for (bool switchOn : {false, true}) {
    SCOPED_TRACE(switchOn ? "showMoreGamesButtons true" : "showMoreGamesButtons false");
    World world;
    auto menu = openMenu(world, switchOn);
    ASSERT_TRUE(menu);
    EXPECT_DOUBLE_EQ(menu->playButton()->y(), 300);
    EXPECT_DOUBLE_EQ(menu->levelsButton()->y(), 350);
    EXPECT_DOUBLE_EQ(menu->moreGamesButton()->y(), switchOn ? 450 : 400);
    EXPECT_DOUBLE_EQ(menu->creditsButton()->y(), switchOn ? 400 : 450);
    EXPECT_EQ(menu->thirdSlot(), switchOn ? menu->creditsButton() : menu->moreGamesButton());

    ASSERT_TRUE(world.harness.click("moreGamesBtn"));
    EXPECT_EQ(world.host.commandNames(), std::vector<std::string>{"qvRequestShowMoreGames"});
    ASSERT_TRUE(world.harness.click("creditsBtn"));
    EXPECT_TRUE(world.until<CreditsScreen>());
  }
}

// Skips openMenu, which would settle past the entry animation that is measured here.
TEST(MainMenu, slidesItsButtonsInOneByOneAndEndsItsExitOneSecondAfterIt) {
  World world;
  world.startConnected();
  world.passSplash();
  auto menu = world.currentAs<MenuScreen>();
  ASSERT_TRUE(menu);
  EXPECT_DOUBLE_EQ(menu->title()->y(), 120);
  // The 640 by 480 design space stretched over 1024 by 600: 1024 / 640 = 1.6 and 600 / 480 = 1.25.
  EXPECT_DOUBLE_EQ(menu->scaleX(), 1.6);
  EXPECT_DOUBLE_EQ(menu->scaleY(), 1.25);
  // Every button starts just above the top edge; the slots arrive 0.3 s apart.
  EXPECT_DOUBLE_EQ(menu->creditsButton()->y(), -menu->creditsButton()->height());
  // 31 frames in, the first slot has landed while the second is still moving.
  world.harness.advanceFrames(frames(0.5) + 1);
  EXPECT_DOUBLE_EQ(menu->playButton()->y(), 300);
  EXPECT_TRUE(world.harness.runtime().tweens().isTweening(*menu->levelsButton()));
  // The fourth slot lands 3 * 0.3 s after the first, at 1.4 s or 84 frames; 31 + 54 = 85 frames
  // have now passed.
  world.harness.advanceFrames(frames(0.9));
  EXPECT_DOUBLE_EQ(menu->creditsButton()->y(), 450);

  ASSERT_TRUE(world.harness.click("levelsBtn"));
  const int n = framesUntil<LevelsScreen>(world);
  EXPECT_NEAR(n, frames(1.0), 1);
  // The test's own pointer keeps the departed menu alive, so the positions where its exit ended
  // can still be read.
  EXPECT_DOUBLE_EQ(menu->title()->y(), 689.85);
  EXPECT_DOUBLE_EQ(menu->creditsButton()->y(), 589.85);
}

// The progress (9) and the logic's level (7) both differ from 1, so the level built shows that
// neither was used.
TEST(MainMenu, playAsksForLevelOneOnceWhateverTheProgress) {
  World world;
  world.save->highestOpen = 9;
  openMenu(world);
  world.logic->level = 7;
  ASSERT_TRUE(world.harness.click("playBtn"));
  // The result is ignored, since it does not matter whether the second click lands, only that it
  // starts nothing more.
  world.harness.click("playBtn");
  ASSERT_TRUE(world.until<PlaceholderGameScreen>());
  // Gives a second request time to show up before the builds are counted.
  world.settle();
  EXPECT_EQ(world.logic->built, std::vector<int>{1});
  EXPECT_EQ(world.gameScreens.built, 1);
  EXPECT_EQ(world.host.states(), std::vector<std::string>{"playing"});
}

TEST(LevelSelection, tilesAreOpenUpToTheSavedLevelAndLandInSixColumnsAndFourRows) {
  World world;
  world.save->highestOpen = 5;
  auto screen = openLevels(world);
  ASSERT_TRUE(screen);
  // The screen's origin is the centre of the 1024 by 600 stage, so the tile positions below are
  // offsets from there.
  EXPECT_DOUBLE_EQ(screen->x(), 512);
  EXPECT_DOUBLE_EQ(screen->y(), 300);
  EXPECT_EQ(world.host.states(), std::vector<std::string>{"level_select"});
  world.settle();
  ASSERT_EQ(screen->tiles().size(), 24u);
  // Neighbouring tiles are 65 apart both ways: -162 + 5 * 65 = 163 and -129.5 + 3 * 65 = 65.5.
  const double columns[] = {-162, -97, -32, 33, 98, 163};
  const double rows[] = {-129.5, -64.5, 0.5, 65.5};
  for (const auto& tile : screen->tiles()) {
    const int n = tile->levelNum();
    SCOPED_TRACE("level " + std::to_string(n));
    EXPECT_EQ(tile->isOpen(), n <= 5);
    EXPECT_EQ(tile->frameArt()->currentFrame(), n <= 5 ? 1 : 2);
    ASSERT_EQ(tile->number() != nullptr, n <= 5);
    if (tile->number()) EXPECT_EQ(tile->number()->text(), std::to_string(n));
    // Levels run along the rows: level 8 has index 7, so 7 % 6 = 1 gives x -97 and 7 / 6 = 1 gives
    // y -64.5.
    EXPECT_DOUBLE_EQ(tile->x(), columns[(n - 1) % 6]);
    EXPECT_DOUBLE_EQ(tile->y(), rows[(n - 1) / 6]);
    EXPECT_NEAR(tile->width(), 55, 1e-9);
    EXPECT_EQ(tile->hoverOn(), n <= 5);
  }
  EXPECT_DOUBLE_EQ(screen->backButton()->y(), 210);
}

TEST(LevelSelection, theOpenNumberSitsInABoxTheSizeOfTheArtInTheGameFont) {
  rt::testing::Harness harness(64, 64, World::logicOnlyOptions());
  auto tile = rt::make<LevelSelection>(12, true);
  const auto& number = tile->number();
  ASSERT_TRUE(number);
  EXPECT_DOUBLE_EQ(number->fieldWidth(), tile->artWidth());
  EXPECT_DOUBLE_EQ(number->fieldHeight(), tile->artHeight());
  // The tile's origin is the centre of its art, so the box starts half the art's size to the left
  // and above, then sits 4 lower.
  EXPECT_DOUBLE_EQ(number->x(), -tile->artWidth() / 2);
  EXPECT_DOUBLE_EQ(number->y(), -tile->artHeight() / 2 + 4);
  EXPECT_EQ(number->format().font, "MarioLuigi2Name");
  EXPECT_EQ(number->format().color, 0xC2EAFFu);
  EXPECT_DOUBLE_EQ(number->format().size, 40);
  EXPECT_EQ(number->format().align, rt::TextAlign::Center);
  // The number lies over the art, so it must neither offer its text for selection nor take the
  // pointer itself.
  EXPECT_FALSE(number->selectable());
  EXPECT_FALSE(number->mouseEnabled());
}

// Level 1 is open and clicked too early, level 4 is locked and clicked once the tiles listen, so
// each click has just one reason to be ignored.
TEST(LevelSelection, noTileReactsBeforeTheEntryHasEndedAndALockedTileNever) {
  World world;
  world.save->highestOpen = 3;
  auto screen = openLevels(world);
  world.harness.advanceFrames(frames(0.3));
  ASSERT_FALSE(screen->tilesListening());
  ASSERT_TRUE(world.harness.click("level1"));
  world.settle();
  ASSERT_TRUE(screen->tilesListening());
  ASSERT_TRUE(world.harness.click("level4"));
  // A click that had been remembered or wrongly accepted would have time to change the screen
  // here.
  world.settle(200);
  EXPECT_EQ(world.current(), screen);
  EXPECT_TRUE(world.logic->built.empty());
}

TEST(LevelSelection, anOpenTileLeadsToItsLevel1Point6SecondsAfterTheClick) {
  World world;
  world.save->highestOpen = 8;
  auto screen = openLevels(world);
  world.settle();
  ASSERT_TRUE(world.harness.click("level3"));
  const int n = framesUntil<PlaceholderGameScreen>(world);
  // 1.6 s is 96 frames.
  EXPECT_NEAR(n, frames(1.6), 2);
  EXPECT_EQ(world.logic->built, std::vector<int>{3});
  EXPECT_FALSE(screen->parent());
}

TEST(LevelSelection, ofTwoClicksLessThan0Point3SecondsApartTheLaterTileIsPlayed) {
  World world;
  world.save->highestOpen = 8;
  openLevels(world);
  world.settle();
  ASSERT_TRUE(world.harness.click("level2"));
  // 15 frames, short of the 18 that make 0.3 s, so the second click comes while the first choice
  // can still be replaced.
  world.harness.advanceFrames(frames(0.25));
  ASSERT_TRUE(world.harness.click("level6"));
  ASSERT_TRUE(world.until<PlaceholderGameScreen>());
  // If the first click were still pending, its level would be built during this wait.
  world.settle();
  EXPECT_EQ(world.logic->built, std::vector<int>{6});
  EXPECT_EQ(world.gameScreens.built, 1);
}

TEST(LevelSelection, anOpenTileGrowsUnderThePointerAndShrinksBackWhenItLeaves) {
  World world;
  world.save->highestOpen = 2;
  auto screen = openLevels(world);
  auto tile = screen->tiles()[0];
  auto locked = screen->tiles()[2];
  // Takes the art's bounds in stage coordinates, which the pointer uses. The result holds only
  // while the tile stands still, so it is worked out anew after each move of the tiles.
  auto centreOf = [&](const LevelSelection& t) {
    rt::Rect b = t.frameArt()->getBounds(&world.harness.stage());
    return rt::Point{b.x + b.width / 2, b.y + b.height / 2};
  };
  world.settle();
  const double grown = tile->artWidth() * LevelSelection::HOVER_GROWTH;
  rt::Point p = centreOf(*tile);
  world.harness.moveTo(p.x, p.y);
  world.harness.advanceFrames(frames(0.2) + 2);
  EXPECT_NEAR(tile->width(), grown, 1e-6);
  // No button is pressed in this test: the flag follows the hover alone.
  EXPECT_TRUE(tile->pushedDown());
  // One move tests two things: the open tile shrinks as the pointer leaves it, and the locked one
  // stays at 55 under the pointer.
  rt::Point q = centreOf(*locked);
  world.harness.moveTo(q.x, q.y);
  world.harness.advanceFrames(frames(0.1) + 2);
  EXPECT_NEAR(tile->width(), tile->artWidth(), 1e-6);
  EXPECT_FALSE(tile->pushedDown());
  EXPECT_NEAR(locked->width(), 55, 1e-6);

  // From the start of the tiles' exit the hover is off for good.
  ASSERT_TRUE(world.harness.click("backButton"));
  // 20 frames, enough for the tiles' exit to have begun, with the tiles still there to be pointed
  // at.
  world.harness.advanceFrames(frames(0.3) + 2);
  EXPECT_TRUE(tile->hiding());
  p = centreOf(*tile);
  world.harness.moveTo(p.x, p.y);
  world.harness.advanceFrames(frames(0.2) + 2);
  EXPECT_FALSE(tile->pushedDown());
}

TEST(Credits, reportNoStateAndBackRestartsTheMenuMusicAtTheRequest) {
  World world;
  openMenu(world);
  ASSERT_TRUE(world.harness.click("creditsBtn"));
  ASSERT_TRUE(world.until<CreditsScreen>());
  auto credits = world.currentAs<CreditsScreen>();
  world.settle();
  EXPECT_DOUBLE_EQ(credits->picture()->y(), 119);
  EXPECT_DOUBLE_EQ(credits->mailButton()->y(), 200);
  EXPECT_DOUBLE_EQ(credits->backButton()->y(), 450);
  EXPECT_TRUE(world.host.states().empty());
  ASSERT_TRUE(world.harness.click("mailBtn"));
  // The click reaches the mail button, yet no command goes to the host.
  EXPECT_TRUE(world.host.commands.empty());

  world.clearRecords();
  ASSERT_TRUE(world.harness.click("backButton"));
  // Checked straight after the click, with the credits still current: the music belongs to the
  // request, not to the menu's arrival.
  EXPECT_EQ(world.current(), credits);
  EXPECT_EQ(world.musicPlays(), std::vector<std::string>{"main"});
  EXPECT_NEAR(framesUntil<MenuScreen>(world), frames(0.85), 1);
  EXPECT_DOUBLE_EQ(credits->picture()->y(), 579.85);
  // Still a single entry, so the menu does not start the music a second time when it appears.
  EXPECT_EQ(world.musicPlays(), std::vector<std::string>{"main"});
}

TEST(Congratulations, reportsTheGameEndBeforeItAsksForAnAdvertAndBackLeadsToTheLevels) {
  World world;
  openMenu(world);
  ASSERT_TRUE(world.harness.click("playBtn"));
  ASSERT_TRUE(world.until<PlaceholderGameScreen>());
  world.clearRecords();
  world.manager().changeToCongratsScreen();
  ASSERT_TRUE(world.until<CongratulationsScreen>());
  // States and adverts share one list here, which is what proves their order; separate lists could
  // not.
  EXPECT_EQ(world.host.calls, (std::vector<std::string>{"state game_end", "ad |"}));
  EXPECT_TRUE(world.musicPlays().empty());
  auto screen = world.currentAs<CongratulationsScreen>();
  world.settle();
  EXPECT_DOUBLE_EQ(screen->picture()->y(), 200);
  EXPECT_DOUBLE_EQ(screen->mailButton()->y(), 350);
  EXPECT_DOUBLE_EQ(screen->backButton()->y(), 450);
  ASSERT_TRUE(world.harness.click("backButton"));
  EXPECT_NEAR(framesUntil<LevelsScreen>(world), frames(0.85), 1);
}

TEST(HostButtons, moreGamesAndCloseWithoutAReadyHostOnlyLog) {
  World world;
  // Uses start, not startConnected, so no host is ready when the buttons are clicked.
  world.start();
  world.passSplash();
  world.settle();
  // Drops the lines logged during the start, so the error check below covers only what the clicks
  // cause.
  world.harness.clearLog();
  ASSERT_TRUE(world.harness.click("moreGamesBtn"));
  ASSERT_TRUE(world.harness.click("closeBtn"));
  EXPECT_TRUE(world.harness.logged("more games not sent"));
  EXPECT_TRUE(world.harness.logged("quit not sent"));
  for (const auto& line : world.harness.log()) EXPECT_NE(line.level, rt::LogLevel::Error) << line.text;
  // The menu goes on working.
  ASSERT_TRUE(world.harness.click("levelsBtn"));
  EXPECT_TRUE(world.until<LevelsScreen>());
}

TEST(HostButtons, closeAsksTheHostToQuit) {
  World world;
  openMenu(world);
  ASSERT_TRUE(world.harness.click("closeBtn"));
  EXPECT_EQ(world.host.commandNames(), std::vector<std::string>{"qvRequestQuitGame"});
}

TEST(SoundButtons, toggleTheEffectsAndTheMusicAndShowTheSwitch) {
  World world;
  openMenu(world);
  ASSERT_TRUE(world.harness.click("soundBtn"));
  EXPECT_FALSE(world.logic->sounds.soundFXIsOn());
  EXPECT_FALSE(world.logic->sounds.soundIsOn());
  // Finds the button by name on each call, so after a screen change it reads the new screen's
  // button rather than the old one's.
  auto icon = [&] {
    auto button = std::dynamic_pointer_cast<SoundButton>(world.harness.stage().findByName("soundBtn"));
    return std::dynamic_pointer_cast<rt::MovieClip>(button->art())->currentFrame();
  };
  EXPECT_EQ(icon(), 2);
  ASSERT_TRUE(world.harness.click("levelsBtn"));
  ASSERT_TRUE(world.until<LevelsScreen>());
  // The levels screen's button must take up the switch as it stands, without a click of its own.
  EXPECT_EQ(icon(), 2);
  ASSERT_TRUE(world.harness.click("soundBtn"));
  EXPECT_TRUE(world.logic->sounds.soundIsOn());
  EXPECT_EQ(icon(), 1);
}

TEST(SoundButtons, drawSoundOnAndOffAsTwoPicturesOnEveryScreen) {
  // Passes the default runtime options, since this test examines what is drawn.
  World world(rt::RuntimeOptions{});
  openMenu(world);
  // An ASSERT inside a lambda leaves only the lambda, so the loop below asks HasFatalFailure after
  // each call.
  const auto toLevels = [&] {
    ASSERT_TRUE(world.harness.click("levelsBtn"));
    ASSERT_TRUE(world.until<LevelsScreen>());
  };
  const auto toCredits = [&] {
    ASSERT_TRUE(world.harness.click("backButton"));
    ASSERT_TRUE(world.until<MenuScreen>());
    world.settle();
    ASSERT_TRUE(world.harness.click("creditsBtn"));
    ASSERT_TRUE(world.until<CreditsScreen>());
  };
  // The order matters, because each step starts on the screen the one before it reached: credits
  // are entered by going back from the levels.
  const std::vector<std::pair<const char*, std::function<void()>>> screens = {
      {"main menu", [] {}}, {"level selection", toLevels}, {"credits", toCredits}};
  for (const auto& [screen, reach] : screens) {
    SCOPED_TRACE(screen);
    reach();
    if (HasFatalFailure()) return;
    world.settle();
    auto button = world.harness.stage().findByName("soundBtn");
    ASSERT_TRUE(button);
    expectTheSwitchDrawn(world.harness, *button, world.logic->sounds);
    if (HasFatalFailure()) return;
  }
}

TEST(ScreenPictures, areWrittenAsPngs) {
  World world(rt::RuntimeOptions{});
  world.save->highestOpen = 7;
  openMenu(world);
  // Parks the pointer near the bottom right corner, away from the buttons, and runs a frame so the
  // picture is taken with it there.
  world.harness.moveTo(1000, 590);
  world.harness.advanceFrames(1);
  // A blank or nearly blank picture would have too few colours to pass.
  EXPECT_GT(rt::testing::distinctColoursInPng(world.harness.writePng("screen-main-menu.png")), 16u);
  ASSERT_TRUE(world.harness.click("levelsBtn"));
  ASSERT_TRUE(world.until<LevelsScreen>());
  world.settle();
  world.harness.moveTo(1000, 590);
  world.harness.advanceFrames(1);
  EXPECT_GT(rt::testing::distinctColoursInPng(world.harness.writePng("screen-level-select.png")), 16u);
  ASSERT_TRUE(world.harness.click("backButton"));
  ASSERT_TRUE(world.until<MenuScreen>());
  world.settle();
  ASSERT_TRUE(world.harness.click("creditsBtn"));
  ASSERT_TRUE(world.until<CreditsScreen>());
  world.settle();
  world.harness.moveTo(1000, 590);
  world.harness.advanceFrames(1);
  EXPECT_GT(rt::testing::distinctColoursInPng(world.harness.writePng("screen-credits.png")), 16u);
  // Asks the manager directly, so no level has to be won to reach this screen.
  world.manager().changeToCongratsScreen();
  ASSERT_TRUE(world.until<CongratulationsScreen>());
  world.settle();
  world.harness.moveTo(1000, 590);
  world.harness.advanceFrames(1);
  EXPECT_GT(rt::testing::distinctColoursInPng(world.harness.writePng("screen-congratulations.png")), 16u);
}

}  // namespace
}  // namespace game
