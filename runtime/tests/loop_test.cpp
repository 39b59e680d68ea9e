// The loop on the manual clock: timers, posted tasks, frame phases and rates, stalls, re-entry.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "rt/core/Error.h"
#include "rt/events/Event.h"
#include "rt/loop/Loop.h"
#include "rt/testing/Harness.h"

namespace {

using rt::FramePhase;
using rt::testing::Harness;

TEST(Loop, AOneShotTimerFiresOnceAtItsDueTimeAndNotBefore) {
  Harness h;
  std::vector<double> fired;
  auto id = h.loop().setTimeout(100, [&] { fired.push_back(h.loop().nowMs()); });
  EXPECT_TRUE(h.loop().pending(id));
  // 99.5 and 0.5 are exact in binary, so the two steps add up to exactly 100. The timer must stay
  // quiet half a millisecond early and run once the clock reaches its due time.
  h.advanceMs(99.5);
  EXPECT_TRUE(fired.empty());
  h.advanceMs(0.5);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_DOUBLE_EQ(fired[0], 100);
  h.advanceMs(1000);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_FALSE(h.loop().pending(id));
  EXPECT_FALSE(h.loop().cancel(id));
}

TEST(Loop, ARepeatingTimerKeepsItsPeriodFromItsDueTime) {
  Harness h;
  std::vector<double> fired;
  h.loop().setInterval(100, [&] { fired.push_back(h.loop().nowMs()); });
  h.advanceMs(1000);
  ASSERT_EQ(fired.size(), 10u);
  for (std::size_t i = 0; i < fired.size(); ++i) EXPECT_DOUBLE_EQ(fired[i], 100.0 * (i + 1));
}

TEST(Loop, CancellingStopsATimerWhereverItIsCancelledFrom) {
  Harness h;
  auto& loop = h.loop();
  std::vector<std::string> ran;

  auto before = loop.setTimeout(50, [&] { ran.push_back("cancelled before due"); });
  EXPECT_TRUE(loop.cancel(before));

  rt::TimerId self;
  // The callback captures self by reference because the id exists only after setInterval returns.
  // This works since callbacks run when the loop turns, not inside setInterval.
  self = loop.setInterval(10, [&] {
    ran.push_back("interval");
    loop.cancel(self);
  });

  // Two timers due in the same turn: the first cancels the second, which must not run.
  rt::TimerId victim, victimInterval;
  loop.setTimeout(100, [&] {
    ran.push_back("canceller");
    // A due timer stays pending until its own callback is reached, so it can still be cancelled in
    // the very turn it was to run. The canceller was created first and so runs first among the
    // timers due at 100.
    EXPECT_TRUE(loop.pending(victim));
    EXPECT_TRUE(loop.cancel(victim));
    EXPECT_TRUE(loop.cancel(victimInterval));
    EXPECT_FALSE(loop.pending(victim));
  });
  victim = loop.setTimeout(100, [&] { ran.push_back("victim"); });
  victimInterval = loop.setInterval(100, [&] { ran.push_back("victim interval"); });

  h.advanceMs(500);
  EXPECT_EQ(ran, (std::vector<std::string>{"interval", "canceller"}));
  EXPECT_EQ(loop.timerCount(), 0u);
}

TEST(Loop, WorkStartedInACallbackWaitsForTheNextTurn) {
  Harness h;
  auto& loop = h.loop();
  std::vector<std::string> order;
  loop.setTimeout(100, [&] {
    order.push_back("timer");
    loop.setTimeout(0, [&] { order.push_back("timer made by timer"); });
    loop.post([&] {
      order.push_back("task posted by timer");
      loop.post([&] { order.push_back("task posted by task"); });
    });
  });
  loop.post([&] { order.push_back("task posted first"); });

  loop.runOnce();
  EXPECT_EQ(order, (std::vector<std::string>{"task posted first"}));
  // Moves the time without turning the loop, so the runOnce below is one single turn at 100.
  h.clock().advance(100);
  loop.runOnce();
  // Within a turn, timers run before posted tasks, so a task posted by a timer still runs in that
  // turn. A zero-delay timer made by a timer, or a task posted by a task, waits for the next one.
  EXPECT_EQ(order, (std::vector<std::string>{"task posted first", "timer", "task posted by timer"}));
  loop.runOnce();
  EXPECT_EQ(order, (std::vector<std::string>{"task posted first", "timer", "task posted by timer",
                                             "timer made by timer", "task posted by task"}));
}

TEST(Loop, AnIntervalThatMakesZeroDelayTimersDoesNotSpinOneTurn) {
  Harness h;
  int made = 0;
  // Each run leaves another timer due at the current time. If a turn also picked up timers made
  // during it, runOnce would never return.
  std::function<void()> again = [&] {
    ++made;
    h.loop().setTimeout(0, again);
  };
  h.loop().setTimeout(0, again);
  h.loop().runOnce();
  EXPECT_EQ(made, 1);
  h.loop().runOnce();
  EXPECT_EQ(made, 2);
}

TEST(Loop, AFrameRunsItsPhasesInOrderWhateverOrderTheyWereAdded) {
  Harness h;
  std::vector<std::string> order;
  auto& loop = h.loop();
  loop.addFrameHandler(FramePhase::Render, [&] { order.push_back("render"); });
  loop.addFrameHandler(FramePhase::Clips, [&] { order.push_back("clips"); });
  loop.addFrameHandler(FramePhase::Tweens, [&] { order.push_back("tweens"); });
  loop.addFrameHandler(FramePhase::EnterFrame, [&] { order.push_back("enter-frame handler"); });
  loop.addFrameHandler(FramePhase::Input, [&] { order.push_back("input"); });
  // The sprite is never added to the stage, yet it hears ENTER_FRAME, and its listener runs ahead
  // of the handlers of the EnterFrame phase.
  auto offDisplay = rt::make<rt::Sprite>();
  offDisplay->addEventListener(rt::events::ENTER_FRAME, [&](rt::Event&) { order.push_back("enter-frame event"); });
  // Queued input is handled in the input phase, before the game's logic tick.
  h.stage().addEventListener(rt::events::ACTIVATE, [&](rt::Event&) { order.push_back("queued input"); });
  rt::InputEvent activate{};
  activate.kind = rt::InputEvent::Kind::Activate;
  h.stage().queueInput(activate);

  h.advanceFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"queued input", "input", "enter-frame event", "enter-frame handler",
                                             "tweens", "clips", "render"}));
}

TEST(Loop, FrameHandlersAddedOrRemovedDuringAFrameTakeEffectFromTheNext) {
  Harness h;
  auto& loop = h.loop();
  std::vector<std::string> order;
  rt::FrameHandlerId later;
  rt::FrameHandlerId first = loop.addFrameHandler(FramePhase::Tweens, [&] {
    order.push_back("first");
    loop.removeFrameHandler(later);
    loop.addFrameHandler(FramePhase::Tweens, [&] { order.push_back("added"); });
    loop.removeFrameHandler(first);
  });
  later = loop.addFrameHandler(FramePhase::Tweens, [&] { order.push_back("later"); });
  h.advanceFrames(2);
  // Frame one runs first alone: later is removed before its turn and is skipped in that same
  // frame, while the handler just added waits. Frame two runs added alone, since first has removed
  // itself.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "added"}));
}

TEST(Loop, aFasterFrameRateIsDueOneNewPeriodAfterTheLastFrameNotFromNow) {
  Harness h;
  auto& loop = h.loop();
  std::vector<double> times;
  loop.addFrameHandler(FramePhase::Tweens, [&] { times.push_back(loop.nowMs()); });
  h.advanceFrames(1);
  const double last = times.back();
  // 20 ms after a frame at 30 frames a second, the rate goes to 60: the next frame is due already.
  h.advanceMs(20);
  ASSERT_EQ(times.size(), 1u);
  h.stage().setFrameRate(60);
  // Advancing by zero still turns the loop. At 60 frames a second the next frame was due at last +
  // 16.67, which has already passed at last + 20, so it runs at once and sees the current time.
  h.advanceMs(0);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_DOUBLE_EQ(times[1], last + 20);
  // 5 ms after a frame, it comes one new period after that frame.
  h.advanceMs(5);
  h.stage().setFrameRate(120);
  h.advanceFrames(1);
  // Counting from the rate change would put this frame 5 + 8.33 = 13.33 ms after the last one
  // instead of 8.33.
  EXPECT_NEAR(times[2], times[1] + 1000.0 / 120, 1e-6);
}

TEST(Loop, FramesFollowTheFrameRateAndItsChanges) {
  Harness h;
  auto& loop = h.loop();
  EXPECT_DOUBLE_EQ(h.stage().frameRate(), 30);
  auto start = loop.frameCount();
  h.advanceMs(1000);
  EXPECT_EQ(loop.frameCount() - start, 30u);

  h.stage().setFrameRate(60);
  EXPECT_DOUBLE_EQ(loop.frameRate(), 60);
  start = loop.frameCount();
  h.advanceMs(1000);
  EXPECT_NEAR(static_cast<double>(loop.frameCount() - start), 60, 1);

  h.stage().setFrameRate(0);  // refused, logged
  h.stage().setFrameRate(-5);
  EXPECT_DOUBLE_EQ(loop.frameRate(), 60);
  EXPECT_TRUE(h.logged("ignored frame rate"));

  std::vector<double> times;
  auto id = loop.addFrameHandler(FramePhase::Tweens, [&] { times.push_back(loop.nowMs()); });
  h.advanceFrames(3);
  loop.removeFrameHandler(id);
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[2] - times[1], 1000.0 / 60, 1e-6);
}

TEST(Loop, AStallGivesOneFrameAndOneIntervalCallNotABurst) {
  Harness h;
  auto& loop = h.loop();
  int calls = 0;
  loop.setInterval(100, [&] { ++calls; });
  h.advanceFrames(1);
  auto frames = loop.frameCount();

  h.clock().advance(5000);  // the process was stopped: time jumped without the loop turning
  // About 150 frames and 50 interval calls fell due during the 5000 ms, and this one turn gives
  // one of each.
  loop.runOnce();
  EXPECT_EQ(loop.frameCount(), frames + 1);
  EXPECT_EQ(calls, 1);
  // The next frame is set beyond the current time, so the missed ones do not follow on later turns
  // either.
  EXPECT_GT(loop.nextFrameMs(), loop.nowMs());

  h.advanceMs(100);
  EXPECT_EQ(calls, 2);
  EXPECT_LE(loop.frameCount(), frames + 5);
}

TEST(Loop, AdvancingFramesStopsWhenACallbackTurnsFramesOff) {
  Harness h;
  // Frames are 33.3 ms apart at the default rate, so at most two have run by 50 ms and the tenth
  // can never come.
  h.loop().setTimeout(50, [&] { h.loop().setFramesEnabled(false); });
  EXPECT_THROW(h.advanceFrames(10), rt::Error);  // rather than waiting forever for a frame
  EXPECT_LE(h.loop().frameCount(), 2u);
  h.loop().setFramesEnabled(true);
  h.advanceFrames(1);
}

TEST(Loop, ReenteringTheLoopFromACallbackIsRefusedAndTheLoopGoesOn) {
  Harness h;
  auto& loop = h.loop();
  int attempts = 0;
  loop.setTimeout(10, [&] {
    // Counted before the call, so the attempt shows even when the refusal leaves the callback as
    // an exception, as it does for run().
    ++attempts;
    loop.runOnce();
  });
  loop.setTimeout(20, [&] {
    ++attempts;
    loop.advanceFrames(1);
  });
  loop.setTimeout(30, [&] {
    ++attempts;
    loop.run();
  });
  bool after = false;
  loop.setTimeout(40, [&] { after = true; });
  h.advanceMs(100);
  EXPECT_EQ(attempts, 3);
  EXPECT_TRUE(after);
  int refusals = 0;
  for (const auto& line : h.log())
    if (line.text.find("re-entered") != std::string::npos || line.text.find("already running") != std::string::npos)
      ++refusals;
  EXPECT_EQ(refusals, 3);
}

TEST(Loop, RunReturnsWhenStoppedAndRefusesToNestFromItsCallbacks) {
  Harness h;
  auto& loop = h.loop();
  bool nestedRefused = false;
  loop.setTimeout(100, [&] {
    try {
      loop.run();
    } catch (const rt::Error&) {
      // The refusal is an rt::Error. Caught here, it leaves the outer run going until the stop at
      // 250.
      nestedRefused = true;
    }
  });
  loop.setTimeout(250, [&] { loop.stop(); });
  loop.run();
  EXPECT_TRUE(nestedRefused);
  EXPECT_FALSE(loop.running());
  // On the manual clock, run() moves the time on to what is due next, and after stop() it goes no
  // further, so the time stays at 250.
  EXPECT_DOUBLE_EQ(loop.nowMs(), 250);
}

TEST(Loop, ThrowingCallbacksAreLoggedAndTheLoopGoesOn) {
  Harness h;
  auto& loop = h.loop();
  int ticks = 0;
  loop.setTimeout(10, [] { throw std::runtime_error("timer broke"); });
  loop.post([] { throw std::runtime_error("task broke"); });
  // A handler that throws stays registered: it fails in frame one and still runs in frames two and
  // three.
  loop.addFrameHandler(FramePhase::Tweens, [&] {
    ++ticks;
    if (ticks == 1) throw std::runtime_error("frame handler broke");
  });
  h.advanceFrames(3);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(h.logged("timer broke"));
  EXPECT_TRUE(h.logged("task broke"));
  EXPECT_TRUE(h.logged("frame handler broke"));
}

TEST(Loop, CallbacksOfADeadDomainAreDropped) {
  Harness h;
  auto& loop = h.loop();
  auto domain = rt::Domain::create("module", h.runtime().systemDomain());
  int calls = 0;
  {
    // Work registered while the scope is open belongs to the domain. The scope has closed by the
    // time the domain is killed, so the owner is settled at registration, not when a callback
    // comes to run.
    rt::DomainScope scope(domain);
    loop.setInterval(10, [&] { ++calls; });
    loop.setTimeout(30, [&] { ++calls; });
    loop.addFrameHandler(FramePhase::Tweens, [&] { ++calls; });
    loop.post([&] { ++calls; });
  }
  domain->kill();
  h.advanceMs(200);
  EXPECT_EQ(calls, 0);
  // The timers are removed, not just skipped. With the domain alive, the interval alone would have
  // run 20 times in 200 ms.
  EXPECT_EQ(loop.timerCount(), 0u);
}

}  // namespace
