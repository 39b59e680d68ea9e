// The clip player: frames chosen by rounding an exact accumulator, stops and restarts, last-frame
// actions, and replacing clips.
#include <gtest/gtest.h>

#include <vector>

#include "ClipPlayer.h"
#include "GameFixture.h"
#include "rt/core/Error.h"

namespace game {
namespace {

using testing::logicOnly;

// The clip gets exactly the requested number of empty frames, so totalFrames() equals the argument
// and the frame number is what tells one moment of playback from another.
std::shared_ptr<rt::MovieClip> numberedClip(int frames) {
  auto clip = rt::make<rt::MovieClip>();
  for (int i = 0; i < frames; ++i) clip->addFrame();
  return clip;
}

class ClipPlayerTest : public ::testing::Test {
protected:
  ClipPlayerTest() : harness(64, 64, logicOnly()) { harness.stage().setFrameRate(60); }

  // Refills the fixture's clip and other before building the player, so a test can inspect or
  // script the same clips the player drives. Call it first: until then both pointers are null.
  std::shared_ptr<ClipPlayer> player(double speed, int frames = 10) {
    clip = numberedClip(frames);
    other = numberedClip(4);
    auto p = rt::make<ClipPlayer>(ClipPlayer::Clips{{"walk", clip}, {"other", other}}, speed);
    return p;
  }

  // Samples after each single display frame, so entry i is what the clip shows once i + 1 steps
  // have passed. The player needs an active clip, because activeClip() is dereferenced unchecked.
  std::vector<int> shownOver(ClipPlayer& p, int frames) {
    std::vector<int> shown;
    for (int i = 0; i < frames; ++i) {
      harness.advanceFrames(1);
      shown.push_back(p.activeClip()->currentFrame());
    }
    return shown;
  }

  rt::testing::Harness harness;
  std::shared_ptr<rt::MovieClip> clip, other;
};

// The accumulator starts at 1 and gains 0.4 per display frame. The shown frame is its remainder by
// the clip length, rounded: step 2 gives 1.8 and shows 2, step 22 gives 9.8 and shows 10, step 23
// gives 10.2, whose remainder 0.2 rounds to 0, and step 24 gives 0.6, which shows 1.
TEST_F(ClipPlayerTest, aTenFrameClipAtTheHerosSpeedShowsTheRoundedAccumulator) {
  auto p = player(0.4);
  p->changeActiveClip("walk");
  p->startPlayingByFrames();
  // The 23rd display frame rounds to index 0, which keeps the last frame.
  const std::vector<int> expected = {1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7, 7, 8, 8, 9, 9, 9, 10, 10, 1, 1, 1, 2};
  EXPECT_EQ(shownOver(*p, static_cast<int>(expected.size())), expected);
}

TEST_F(ClipPlayerTest, startedRightAfterAChangeItShowsFrameOneThenTwo) {
  auto p = player(0.4);
  p->changeActiveClip("walk");
  p->startPlayingByFrames();
  harness.advanceFrames(1);
  EXPECT_DOUBLE_EQ(p->currentFrame(), 1.4);
  EXPECT_EQ(clip->currentFrame(), 1);
  harness.advanceFrames(1);
  EXPECT_DOUBLE_EQ(p->currentFrame(), 1.8);
  EXPECT_EQ(clip->currentFrame(), 2);
}

// Eleven steps of 0.4 take the accumulator from 1 to 5.4. Stopping keeps that fraction, so one
// step after the restart gives 5.8, which rounds to 6; a restart from 1 would show frame 1
// instead.
TEST_F(ClipPlayerTest, aStoppedPlayerGoesOnWhereItStopped) {
  auto p = player(0.4);
  p->changeActiveClip("walk");
  p->startPlayingByFrames();
  harness.advanceFrames(11);
  ASSERT_DOUBLE_EQ(p->currentFrame(), 5.4);
  p->stopPlaying();
  harness.advanceFrames(5);
  EXPECT_DOUBLE_EQ(p->currentFrame(), 5.4);
  EXPECT_EQ(clip->currentFrame(), 5);
  p->startPlayingByFrames();
  harness.advanceFrames(1);
  EXPECT_EQ(clip->currentFrame(), 6);
}

TEST_F(ClipPlayerTest, halvesRoundUpExactlyAtSpeedsThatAreNotBinaryFractions) {
  // Ten additions of 0.15 in floating point fall just short of 2.5; the exact accumulator does not.
  auto p = player(0.15);
  p->changeActiveClip("walk");
  p->startPlayingByFrames();
  harness.advanceFrames(10);
  EXPECT_DOUBLE_EQ(p->currentFrame(), 2.5);
  EXPECT_EQ(clip->currentFrame(), 3);
  // Still exact after thousands of passes.
  harness.advanceFrames(10'000);
  // currentFrame() is not wrapped to the clip length: 10,010 steps of 0.15 add 1501.5 to the
  // starting 1. The remainder by 10 is again 2.5, which rounds up to frame 3.
  EXPECT_DOUBLE_EQ(p->currentFrame(), 1502.5);
  EXPECT_EQ(clip->currentFrame(), 3);
}

TEST_F(ClipPlayerTest, startingWithoutAnActiveClipDoesNothing) {
  auto p = player(0.4);
  p->startPlayingByFrames();
  EXPECT_FALSE(p->started());
  harness.advanceFrames(3);
  EXPECT_EQ(p->activeClip(), nullptr);
}

TEST_F(ClipPlayerTest, theLastFrameActionRunsOncePerPassAndAResetInItEndsThePass) {
  auto p = player(0.4);
  int runs = 0;
  clip->addFrameScript(10, [&] { ++runs; });
  p->changeActiveClip("walk");
  p->startPlayingByFrames();
  harness.advanceFrames(23);  // frame 10 at the 22nd display frame, index 0 at the 23rd
  EXPECT_EQ(runs, 1);
  // A pass takes 10 / 0.4 = 25 display frames, so frame 10 comes round again at the 47th. This run
  // ends at the 48th, just after it.
  harness.advanceFrames(25);  // the next pass
  EXPECT_EQ(runs, 2);

  int resets = 0;
  clip->addFrameScript(10, [&] {
    ++resets;
    p->reset();
  });
  // Puts the accumulator back to 1, so the new run reaches frame 10 at its 22nd display frame just
  // as the first one did.
  p->reset();
  p->startPlayingByFrames();
  // Sixty frames would be enough to reach frame 10 twice, at the 22nd and the 47th, so a single
  // reset shows that playback really ended inside the script.
  harness.advanceFrames(60);
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(p->started());
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_DOUBLE_EQ(p->currentFrame(), 1);
}

TEST_F(ClipPlayerTest, changingTheClipPutsTheOutgoingOneBackOnFrameOneAndShowsOnlyTheNewOne) {
  auto p = player(0.4);
  p->changeActiveClip("walk");
  p->startPlayingByFrames();
  harness.advanceFrames(12);
  ASSERT_GT(clip->currentFrame(), 1);
  p->changeActiveClip("other");
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_EQ(clip->parent(), nullptr);
  ASSERT_EQ(p->numChildren(), 1u);
  EXPECT_EQ(p->getChildAt(0), other);
  EXPECT_FALSE(p->started());
  EXPECT_DOUBLE_EQ(p->currentFrame(), 1);
  EXPECT_THROW(p->changeActiveClip("missing"), rt::Error);
}

// The third constructor argument, false, makes the player step the clip without taking it as a
// child, so the clip keeps the parent it already had. Four steps of 0.25 move the accumulator from
// 1 to 2.
TEST_F(ClipPlayerTest, aPlayerThatOnlyStepsLeavesTheClipWhereItsOwnerShowsIt) {
  auto clip = numberedClip(4);
  auto holder = rt::make<rt::Container>();
  holder->addChild(clip);
  auto p = rt::make<ClipPlayer>(ClipPlayer::Clips{{"tel", clip}}, 0.25, false);
  p->changeActiveClip("tel");
  p->startPlayingByFrames();
  harness.advanceFrames(4);
  EXPECT_EQ(clip->parent(), holder.get());
  EXPECT_EQ(clip->currentFrame(), 2);
}

TEST_F(ClipPlayerTest, clipsFromBuildersAreMadeOnceWhenFirstAskedForAndAMissingOneIsAnError) {
  std::vector<std::string> built;
  // Each builder copies its key and frame count but writes to the shared list by reference, so the
  // list records the order and number of the real constructions.
  auto builder = [&built](const std::string& key, int frames) -> ClipPlayer::ClipBuilder {
    return [&built, key, frames] {
      built.push_back(key);
      auto made = numberedClip(frames);
      // Leaves the new clip running on purpose, so the later isPlaying() check can tell that the
      // player stopped it.
      made->play();
      return made;
    };
  };
  auto p = rt::make<ClipPlayer>(
      ClipPlayer::ClipBuilders{{"walk", builder("walk", 6)}, {"jump", builder("jump", 3)},
                               {"broken", [] { return std::shared_ptr<rt::MovieClip>(); }}},
      1.0);
  EXPECT_TRUE(built.empty());
  p->changeActiveClip("walk");
  EXPECT_EQ(built, std::vector<std::string>{"walk"});
  EXPECT_FALSE(p->activeClip()->isPlaying());  // stopped, as every clip of a player
  p->changeActiveClip("jump");
  p->changeActiveClip("walk");
  EXPECT_EQ(p->clip("jump")->totalFrames(), 3);
  EXPECT_EQ(built, (std::vector<std::string>{"walk", "jump"}));
  // Looking up an unknown key gives null, whereas changing to a clip whose builder returns null
  // throws.
  EXPECT_EQ(p->clip("nothing"), nullptr);
  EXPECT_THROW(p->changeActiveClip("broken"), rt::Error);
}

}  // namespace
}  // namespace game
