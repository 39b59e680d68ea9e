// The sponsor splash: its frame hooks, the two triggers of the play button, the frame rate it sets
// and gives back, and the hand-over to the main menu.
#include <gtest/gtest.h>


#include "MenuSystem/Screens/MenuScreen.h"
#include "PellmoorSplashScreen.h"
#include "ScreensFixture.h"
#include "rt/display/Stage.h"
#include "rt/testing/Harness.h"

namespace game {
namespace {

using namespace game::testing;

// Drives the splash frame by frame through a World and watches three clips: the splash, its play
// button and the cat. Two triggers must both happen, in either order: the cat's end and a press.
// The first brings the button into view, the second plays its press part, which sends the splash
// on from its wait at frame 45. The saved frame rate then returns at frame 55, and the last frame
// hands over to the main menu.
class Splash : public ::testing::Test {
protected:
  // The world has to be started first: the clips are taken from the screen that is current after
  // the start.
  void SetUp() override {
    world.startConnected();
    splash = world.currentAs<SponsorSplashScreen>()->splash();
    button = splash->playButton();
    cat = splash->cat();
  }
  // The default limit of 600 frames is 20 seconds at the splash's 30 frames per second. A
  // condition never met ends as a failed assertion, not an endless test.
  bool until(const std::function<bool()>& pred, int frames = 600) { return world.harness.advanceUntil(pred, frames); }
  // The frame number alone is not enough, since a playing button can pass through that frame. It
  // must also have stopped there.
  bool buttonShown() const { return button->currentFrame() == PellmoorSplashScreen::BUTTON_SHOWN_FRAME && !button->isPlaying(); }
  bool catDone() const { return cat->currentFrame() == PellmoorSplashScreen::CAT_DONE_FRAME && !cat->isPlaying(); }
  // A press on the play button's place, wherever it stands in its timeline.
  void press() {
    rt::Point p;
    // A failed ASSERT leaves only this helper, so the calling test would run on without a press
    // having been made.
    ASSERT_TRUE(world.harness.pointOn(*button, p));
    world.harness.pressAt(p.x, p.y);
    world.harness.releaseAt(p.x, p.y);
  }

  // Declared before the clip pointers, so it is destroyed after they have been released.
  World world;
  std::shared_ptr<PellmoorSplashScreen> splash;
  std::shared_ptr<rt::MovieClip> button;
  std::shared_ptr<rt::MovieClip> cat;
};

TEST_F(Splash, isTheFirstScreenAndPlaysAt30FramesPerSecondThenGivesTheSavedRateBackAtItsFrame55) {
  EXPECT_EQ(splash->originalFrameRate(), 60u);
  EXPECT_EQ(splash->splashScreenFrameRate(), 30u);
  EXPECT_DOUBLE_EQ(world.harness.stage().frameRate(), 30);
  EXPECT_EQ(world.host.states(), std::vector<std::string>{});
  EXPECT_TRUE(world.musicPlays().empty());

  ASSERT_TRUE(until([&] { return buttonShown(); }));
  press();
  // Stops one frame short so that the next single step pins the change to the exact frame: still
  // 30 before it, 60 on it.
  ASSERT_TRUE(until([&] { return splash->currentFrame() == PellmoorSplashScreen::RESET_FRAME_RATE_FRAME - 1; }));
  EXPECT_DOUBLE_EQ(world.harness.stage().frameRate(), 30);
  world.harness.advanceFrames(1);
  EXPECT_EQ(splash->currentFrame(), PellmoorSplashScreen::RESET_FRAME_RATE_FRAME);
  EXPECT_DOUBLE_EQ(world.harness.stage().frameRate(), 60);
}

TEST(SplashRate, givesBackWhateverRateTheDisplayHadAtItsFirstFrame) {
  World other;
  // The rate must be set before the start, because the splash saves it at its first frame; hence a
  // World of its own instead of the fixture. With 24, a fixed return to 60 would fail.
  other.harness.stage().setFrameRate(24);
  other.startConnected();
  auto clip = other.currentAs<SponsorSplashScreen>()->splash();
  EXPECT_EQ(clip->originalFrameRate(), 24u);
  other.passSplash();
  EXPECT_DOUBLE_EQ(other.harness.stage().frameRate(), 24);
}

TEST_F(Splash, waitsAtFrame45ForGoodWithoutAPress) {
  ASSERT_TRUE(until([&] { return catDone(); }));
  ASSERT_TRUE(until([&] { return buttonShown(); }));
  // 900 frames are 30 seconds at this rate, with only the cat's trigger spent.
  world.harness.advanceFrames(900);
  EXPECT_EQ(splash->currentFrame(), PellmoorSplashScreen::WAIT_FRAME);
  EXPECT_FALSE(splash->isPlaying());
  EXPECT_TRUE(buttonShown());
  EXPECT_TRUE(world.currentAs<SponsorSplashScreen>());
}

TEST_F(Splash, aPressBeforeTheCatHasEndedShowsTheButtonEarlyAndTheCatThenCountsAsTheSecondTrigger) {
  world.harness.advanceFrames(5);
  ASSERT_FALSE(catDone());
  press();
  ASSERT_TRUE(until([&] { return buttonShown(); }));
  // The cat is still playing, so it was the press that brought the button into view.
  EXPECT_FALSE(catDone());
  // No second press: the cat's end plays the press part, and the splash goes on past frame 45.
  ASSERT_TRUE(until([&] { return world.currentAs<MenuScreen>() != nullptr; }, 900));
  EXPECT_DOUBLE_EQ(world.harness.stage().frameRate(), 60);
}

TEST_F(Splash, aSecondPressWhileTheButtonPlaysItsPressPartChangesNothing) {
  ASSERT_TRUE(until([&] { return buttonShown(); }));
  press();
  world.harness.advanceFrames(2);
  ASSERT_TRUE(button->isPlaying());
  const int frame = button->currentFrame();
  press();
  // Restarting the press part would move the button back from the frame noted before the second
  // press.
  EXPECT_EQ(button->currentFrame(), frame);
  ASSERT_TRUE(until([&] { return world.currentAs<MenuScreen>() != nullptr; }));
  // Back at its rest after the one press part: nothing is left to trigger.
  EXPECT_EQ(button->currentFrame(), PellmoorSplashScreen::BUTTON_REST_FRAME);
  EXPECT_FALSE(button->isPlaying());
}

TEST_F(Splash, aContinueBeforeFrame45LeavesNothingLasting) {
  world.harness.advanceFrames(3);
  ASSERT_LT(splash->currentFrame(), PellmoorSplashScreen::WAIT_FRAME);
  rt::Event early(PellmoorSplashScreen::CONTINUE, true);
  button->dispatchEvent(early);
  ASSERT_TRUE(until([&] { return splash->currentFrame() == PellmoorSplashScreen::WAIT_FRAME; }));
  // Had the early event been remembered, the splash would have run on from frame 45 during these
  // 120 frames.
  world.harness.advanceFrames(120);
  EXPECT_EQ(splash->currentFrame(), PellmoorSplashScreen::WAIT_FRAME);
  // Still two triggers to go: the cat's end brings the button into view, a press sends it on.
  ASSERT_TRUE(until([&] { return buttonShown(); }));
  world.harness.advanceFrames(60);
  EXPECT_EQ(splash->currentFrame(), PellmoorSplashScreen::WAIT_FRAME);
  press();
  ASSERT_TRUE(until([&] { return world.currentAs<MenuScreen>() != nullptr; }));
}

TEST_F(Splash, theMainMenuIsShownInTheStepOfTheLastFrameBeforeItsMusicStarts) {
  ASSERT_TRUE(until([&] { return buttonShown(); }));
  press();
  // Stops on the last frame but one, so the checks below see the effects of exactly one step.
  ASSERT_TRUE(until([&] { return splash->currentFrame() == splash->totalFrames() - 1; }));
  EXPECT_TRUE(world.musicPlays().empty());
  world.harness.advanceFrames(1);
  ASSERT_TRUE(world.currentAs<MenuScreen>());
  EXPECT_FALSE(splash->parent());
  EXPECT_FALSE(splash->isPlaying());
  // The menu reported its state with no music started yet; the menu music followed in that step.
  EXPECT_EQ(world.host.calls, std::vector<std::string>{"state main_menu"});
  EXPECT_EQ(world.musicPlays(), std::vector<std::string>{"main"});
}

TEST_F(Splash, preparesTheSponsorLinkAndShowsItsLogoAsAButtonThatDoesNothing) {
  EXPECT_EQ(splash->link(), "http://www.pellmoor.com/?utm_source=lumvar&utm_medium=logo&utm_campaign=lumvar");
  EXPECT_TRUE(splash->linkMC()->buttonMode());
  EXPECT_TRUE(button->buttonMode());
  world.harness.advanceFrames(20);
  // Drops what was recorded up to here, so the empty command list below speaks for the click
  // alone.
  world.clearRecords();
  ASSERT_TRUE(world.harness.click("linkMC"));
  EXPECT_TRUE(world.host.commands.empty());
  EXPECT_TRUE(world.currentAs<SponsorSplashScreen>());
}

TEST(SplashPicture, isWrittenAsAPng) {
  World world(rt::RuntimeOptions{});
  world.startConnected();
  auto splash = world.currentAs<SponsorSplashScreen>()->splash();
  ASSERT_TRUE(world.harness.advanceUntil([&] { return splash->playButton()->currentFrame() == 10; }, 600));
  // A blank or single-coloured picture would fail this check, even though a file had been written.
  EXPECT_GT(rt::testing::distinctColoursInPng(world.harness.writePng("screen-splash.png")), 16u);
}

}  // namespace
}  // namespace game
