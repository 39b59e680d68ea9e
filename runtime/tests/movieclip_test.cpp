/*
 * Drives a movie clip frame by frame and checks which frame it shows, which frame actions run and
 * when. Most tests build a small clip whose actions append their frame number to a list, move it
 * with play, the gotos or the harness's frame counter, then compare the list with the expected
 * order. Frames advance only when a test asks the harness for them, so every result is exact. The
 * later tests cover labels, how the timeline places objects, the order of clips and tweens within
 * a frame, and how clips leave the ticker.
 */
#include "rt/display/MovieClip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/anim/ClipTicker.h"
#include "rt/anim/Tweens.h"
#include "rt/core/Error.h"
#include "rt/display/Shape.h"
#include "rt/testing/Harness.h"

namespace {

// A clip of n frames, each showing its own shape, with an action on every frame that records its
// number in `entered`.
struct Clip {
  std::shared_ptr<rt::MovieClip> clip = rt::make<rt::MovieClip>();
  std::vector<std::shared_ptr<rt::Shape>> art;
  std::vector<int> entered;

  explicit Clip(int frames) {
    for (int n = 1; n <= frames; ++n) {
      art.push_back(rt::make<rt::Shape>());
      // The clip starts with one frame, yet the first call here must return 1: it fills that frame
      // instead of appending a second one.
      int number = clip->addFrame({{.object = art.back()}});
      EXPECT_EQ(number, n);
      // The action keeps a raw pointer to this struct, so a Clip must stay at its address for as
      // long as its clip can still run actions.
      clip->addFrameScript(n, [this, n] { entered.push_back(n); });
    }
  }
  // Replaces the recording action the constructor gave this frame, which is why the new one
  // records the number itself before it runs the extra action. Were both kept, each entry would
  // show up twice in `entered`.
  void onFrame(int frame, std::function<void()> action) {
    clip->addFrameScript(frame, [this, frame, action] {
      entered.push_back(frame);
      action();
    });
  }
};

using Frames = std::vector<int>;

TEST(MovieClip, AddingFramesToANewClipBuildsExactlyThoseFrames) {
  auto empty = rt::make<rt::MovieClip>();
  EXPECT_EQ(empty->totalFrames(), 1);
  Clip c(3);
  EXPECT_EQ(c.clip->totalFrames(), 3);
  EXPECT_EQ(c.clip->currentFrame(), 1);
  EXPECT_EQ(c.clip->getChildAt(0), c.art[0]);  // frame 1 shows before the clip has entered it
  EXPECT_FALSE(c.clip->isPlaying());
  EXPECT_THROW(c.clip->addFrameScript(4, [] {}), rt::Error);
}

TEST(MovieClip, APlayingClipAdvancesOncePerFrameOffDisplayAndWrapsToFrameOne) {
  // Declared before the clip, so the clip is destroyed first, while the runtime still exists.
  rt::testing::Harness h;
  Clip c(3);
  ASSERT_FALSE(c.clip->onStage());
  c.clip->play();  // a new clip enters frame 1 when it first plays
  EXPECT_EQ(c.entered, Frames{1});
  Frames shown;
  for (int i = 0; i < 5; ++i) {
    h.advanceFrames(1);
    shown.push_back(c.clip->currentFrame());
  }
  // Frame 1 was entered by play() itself, so the first advance already goes to 2. The third of the
  // five wraps from 3 to 1, and the fifth ends on 3, whose art must then be the one child left.
  EXPECT_EQ(shown, (Frames{2, 3, 1, 2, 3}));
  EXPECT_EQ(c.entered, (Frames{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(c.clip->numChildren(), 1u);
  EXPECT_EQ(c.clip->getChildAt(0), c.art[2]);
}

TEST(MovieClip, GotosRunTheActionOfTheFrameTheyEnterInsideTheCall) {
  rt::testing::Harness h;
  Clip c(4);
  c.clip->gotoAndStop(3);
  EXPECT_EQ(c.entered, Frames{3});
  c.clip->gotoAndStop(3);  // already there: nothing is entered again
  EXPECT_EQ(c.entered, Frames{3});
  c.clip->gotoAndPlay(1);
  EXPECT_EQ(c.entered, (Frames{3, 1}));
  EXPECT_TRUE(c.clip->isPlaying());
  h.advanceFrames(2);
  EXPECT_EQ(c.entered, (Frames{3, 1, 2, 3}));
  c.clip->gotoAndStop(99);  // clamped
  EXPECT_EQ(c.clip->currentFrame(), 4);
  // Still on frame 4 after three more frames: the stop holds and the action is not run again.
  h.advanceFrames(3);
  EXPECT_EQ(c.entered, (Frames{3, 1, 2, 3, 4}));
}

TEST(MovieClip, AGotoFromInsideAnActionTakesEffectAfterTheActionReturns) {
  rt::testing::Harness h;
  Clip c(5);
  std::vector<std::string> trace;
  c.onFrame(2, [&] {
    // The goto is only noted while the action of frame 2 runs, so the trace line after it still
    // reads 2. Once that action returns, frame 4 is entered, and its own goto leads on to 5 in the
    // same way, all inside the outer gotoAndStop(2).
    c.clip->gotoAndStop(4);
    trace.push_back("after goto, on " + std::to_string(c.clip->currentFrame()));
  });
  c.onFrame(4, [&] {
    trace.push_back("entered 4");
    c.clip->gotoAndPlay(5);  // chained, still without recursion
  });
  c.clip->gotoAndStop(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"after goto, on 2", "entered 4"}));
  EXPECT_EQ(c.entered, (Frames{2, 4, 5}));
  EXPECT_EQ(c.clip->currentFrame(), 5);
  EXPECT_TRUE(c.clip->isPlaying());
  h.advanceFrames(1);
  EXPECT_EQ(c.clip->currentFrame(), 1);
}

TEST(MovieClip, AnActionThatStopsTheClipHoldsItOnItsFrame) {
  rt::testing::Harness h;
  Clip c(5);
  c.onFrame(3, [&] { c.clip->stop(); });
  c.clip->play();
  h.advanceFrames(10);
  EXPECT_EQ(c.clip->currentFrame(), 3);
  EXPECT_FALSE(c.clip->isPlaying());
  EXPECT_EQ(c.entered, (Frames{1, 2, 3}));
  // A stopped clip is no longer counted by the ticker, so it costs nothing per frame until it is
  // played again.
  EXPECT_EQ(h.runtime().clips().count(), 0u);
  // Played on, it leaves the frame and stops there again on the next pass.
  c.clip->play();
  h.advanceFrames(10);
  // From frame 3 the second run enters 4, 5, 1, 2 and 3 within five frames. The stop in frame 3
  // takes hold again there, and the other five frames do nothing.
  EXPECT_EQ(c.entered, (Frames{1, 2, 3, 4, 5, 1, 2, 3}));
}

TEST(MovieClip, ActionsThatKeepMovingTheClipAreCutOffInsteadOfHanging) {
  rt::testing::Harness h;
  Clip c(3);
  // Frames 2 and 3 send the clip to each other without end. The clip has to give up after some
  // number of moves, log it and be left stopped.
  c.onFrame(2, [&] { c.clip->gotoAndStop(3); });
  c.onFrame(3, [&] { c.clip->gotoAndStop(2); });
  c.clip->gotoAndStop(2);
  EXPECT_TRUE(h.logged("keep moving"));
  EXPECT_FALSE(c.clip->isPlaying());
}

TEST(MovieClip, LabelsNameFramesForGotos) {
  rt::testing::Harness h;
  Clip c(4);
  c.clip->setFrameLabel(3, "open");
  c.clip->gotoAndStop("open");
  EXPECT_EQ(c.clip->currentFrame(), 3);
  EXPECT_EQ(c.entered, Frames{3});
  EXPECT_FALSE(c.clip->isPlaying());
  c.clip->nextFrame();
  EXPECT_EQ(c.clip->currentLabel(), "open");  // the nearest label before frame 4
  c.clip->gotoAndPlay("open");
  EXPECT_TRUE(c.clip->isPlaying());
  EXPECT_THROW(c.clip->gotoAndStop("closed"), rt::Error);
}

TEST(MovieClip, AnObjectOnConsecutiveFramesKeepsItsIdentityAndTakesEachFramesPlacement) {
  rt::testing::Harness h;
  auto clip = rt::make<rt::MovieClip>();
  auto body = rt::make<rt::Shape>();
  auto arrow = rt::make<rt::Shape>();
  arrow->setName("arrow");
  // Fields left out of a placement take their defaults when the frame is entered. That is why body
  // goes back to y 0 on frame 2 and to alpha 1 on frame 3, though neither frame says so.
  clip->addFrame({{.object = body, .x = 0}});
  clip->addFrame({{.object = body, .x = 10, .alpha = 0.5}, {.object = arrow, .y = 4}});
  clip->addFrame({{.object = arrow, .y = 8, .visible = false}, {.object = body, .x = 20}});
  auto badge = rt::make<rt::Shape>();
  clip->addChild(badge);  // added by code: the timeline leaves it alone
  clip->gotoAndStop(1);

  EXPECT_EQ(clip->getChildByName("arrow"), nullptr);
  body->setY(33);  // moved by code; the next frame's placement puts it back
  clip->gotoAndStop(2);
  EXPECT_EQ(clip->getChildAt(0), body);
  EXPECT_EQ(body->x(), 10);
  EXPECT_EQ(body->y(), 0);
  EXPECT_EQ(body->alpha(), 0.5);
  EXPECT_EQ(clip->getChildByName("arrow"), arrow);
  EXPECT_EQ(arrow->y(), 4);

  clip->gotoAndStop(3);
  EXPECT_EQ(clip->getChildAt(0), arrow);  // the frame's own order
  EXPECT_EQ(clip->getChildAt(1), body);
  EXPECT_EQ(body->alpha(), 1);
  EXPECT_FALSE(arrow->visible());
  EXPECT_TRUE(clip->contains(badge.get()));

  clip->gotoAndStop(1);
  EXPECT_EQ(clip->getChildByName("arrow"), nullptr);
  EXPECT_EQ(arrow->parent(), nullptr);
  EXPECT_EQ(clip->numChildren(), 2u);  // body and badge
}

TEST(MovieClip, ANewClipsFirstGotoOrPlayRunsFrameOnesAction) {
  rt::testing::Harness h;
  Clip stopped(3), played(3), oneFrame(1);
  stopped.clip->gotoAndPlay(1);
  EXPECT_EQ(stopped.entered, Frames{1});
  played.clip->play();
  EXPECT_EQ(played.entered, Frames{1});
  // A one-frame clip that plays stays where it is: its action does not rerun every frame.
  oneFrame.clip->play();
  h.advanceFrames(5);
  EXPECT_EQ(oneFrame.entered, Frames{1});
}

TEST(MovieClip, TheClipPhaseRunsAfterTheTweensOfTheSameFrame) {
  rt::testing::Harness h;
  Clip c(2);
  auto s = rt::make<rt::Shape>();
  double seen = -1;
  // Reads x at the moment frame 2 is entered. The tween is given no duration and must have put 40
  // there within this one frame; if clips ran before tweens, the action would see the old x.
  c.onFrame(2, [&] { seen = s->x(); });
  h.runtime().tweens().to(s, {.props = {{"x", 40}}});
  c.clip->play();
  h.advanceFrames(1);
  EXPECT_EQ(seen, 40);
}

TEST(MovieClip, ADroppedOrPurgedClipLeavesTheTicker) {
  rt::testing::Harness h;
  auto game = rt::Domain::create("game", h.runtime().systemDomain());
  std::vector<int> entered;
  std::shared_ptr<rt::MovieClip> gameClip;
  {
    rt::DomainScope scope(game);
    gameClip = rt::make<rt::MovieClip>();
    gameClip->addFrame();
    gameClip->addFrame();
    gameClip->addFrameScript(2, [&] { entered.push_back(2); });
    gameClip->play();
  }
  Clip dropped(2);
  dropped.clip->play();
  EXPECT_EQ(h.runtime().clips().count(), 2u);
  // Drops the last owner while the clip is playing. Its actions hold no shared pointer to it, so
  // it is destroyed here and the ticker must not count it afterwards.
  dropped.clip.reset();
  // The test still holds gameClip, so it is the purge of its domain, not its destruction, that has
  // to stop it. Had it gone on, the next frame would have entered frame 2 and recorded it.
  h.runtime().purgeDomain(*game);
  h.advanceFrames(3);
  EXPECT_TRUE(entered.empty());
  EXPECT_EQ(h.runtime().clips().count(), 0u);
}

}  // namespace
