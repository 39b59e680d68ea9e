/*
 * Checks the easing curves directly, then drives the tween engine with a manual clock and looks at
 * where objects stand, which callbacks ran and how many tweens are left. A test starts tweens with
 * to(), moves time forward frame by frame, and reads the object afterwards; to() by itself moves
 * nothing. The domain that is current when a tween is made stays with it: it decides which tweens
 * pauseAll, resumeAll and removeAll reach, where callbacks run and who receives their errors.
 */
#include "rt/anim/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "rt/anim/Easing.h"
#include "rt/core/Error.h"
#include "rt/display/Shape.h"
#include "rt/testing/Harness.h"

namespace {

// 100 frames per second puts frames on exact multiples of 10 ms, so progress values are exact.
struct Fixture {
  // Must stay above tweens: members are initialised in order, and the reference is taken from this
  // harness.
  rt::testing::Harness harness;
  rt::Tweens& tweens = harness.runtime().tweens();
  Fixture() { harness.loop().setFrameRate(100); }
  // Moves the manual clock to t ms after the start, running every frame on the way.
  void at(double ms) { harness.loop().advanceTo(ms); }
};

// The shape is on no stage, as a tween needs only the object itself.
std::shared_ptr<rt::Shape> shapeAt(double x, double y) {
  auto s = rt::make<rt::Shape>();
  s->setPosition(x, y);
  return s;
}

TEST(Easing, CurvesStartAtZeroEndAtOneAndHaveTheirShapeInBetween) {
  struct Case {
    const char* name;
    // Value at half time. Cubic gives 1 - 0.5^3 = 0.875; quint gives 1 - 0.5^5 and expo 1 - 2^-5,
    // both 1 - 1/32. The two back curves mirror each other: 1 - 1.0876975 = -0.0876975.
    double middle;
  } cases[] = {
      {"linear", 0.5},
      {"easeOutCubic", 0.875},
      {"easeOutExpo", 1 - 1.0 / 32},
      {"easeOutQuint", 1 - 1.0 / 32},
      {"easeOutBack", 1.0876975},    // overshoots the end
      {"easeInBack", -0.0876975},    // pulls back below the start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::EasingFn fn = rt::easingNamed(c.name);
    ASSERT_NE(fn, nullptr);
    EXPECT_NEAR(fn(0), 0, 1e-12);
    EXPECT_NEAR(fn(0.5), c.middle, 1e-6);
    // The plain exponential formula 1 - 2^(-10t) only reaches 1 - 1/1024 at the end, so that curve
    // needs its end point handled separately to pass.
    EXPECT_DOUBLE_EQ(fn(1), 1);
  }
  // The lookup answers null for an unknown name; choosing a default curve is left to the tween
  // engine, as the next test shows.
  EXPECT_EQ(rt::easingNamed("easeInOutWobble"), nullptr);
}

TEST(Tweens, ATweenFollowsItsEasingAndEndsExactlyOnItsEndValue) {
  struct Case {
    std::string transition;
    double half;  // fraction of the way at half time
    bool logged;
  } cases[] = {
      {"linear", 0.5, false},
      {"easeOutBack", rt::easing::easeOutBack(0.5), false},
      {"easeInBack", rt::easing::easeInBack(0.5), false},
      {"easeOutCubic", 0.875, false},
      {"", 1 - 1.0 / 32, false},          // none named: exponential ease-out
      {"bounceSideways", 1 - 1.0 / 32, true},  // unknown: logged, default easing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transition);
    // A fresh fixture for each case starts the clock at 0 and keeps one case's log lines out of
    // the next.
    Fixture f;
    auto s = shapeAt(0, 10);
    int completed = 0;
    f.tweens.to(s, {.props = {{"x", 200}, {"y", 110}}, .time = 1, .transition = c.transition,
                    .onComplete = [&] { ++completed; }});
    // The name is looked up in to(), so the log line is there before any frame has run.
    EXPECT_EQ(f.harness.logged("bounceSideways"), c.logged);
    f.at(500);
    // With easeOutCubic, x is 200 * 0.875 = 175 and y is 10 + 100 * 0.875 = 97.5. The start of 10
    // shows that the curve is applied to the distance, not to the end value.
    EXPECT_NEAR(s->x(), 200 * c.half, 1e-9);
    EXPECT_NEAR(s->y(), 10 + 100 * c.half, 1e-9);
    EXPECT_EQ(completed, 0);
    f.at(1000);
    // Compared exactly: the last step has to land on the given number, with no rounding left over
    // from the curve.
    EXPECT_EQ(s->x(), 200);
    EXPECT_EQ(s->y(), 110);
    EXPECT_EQ(completed, 1);
    // Frames after the end neither repeat the callback nor keep the finished tween in the list.
    f.at(1200);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(f.tweens.count(), 0u);
  }
}

TEST(Tweens, EveryAnimatedPropertyReachesItsEndValue) {
  Fixture f;
  auto s = rt::make<rt::Shape>();
  f.tweens.to(s, {.props = {{"scaleX", 2}, {"scaleY", 3}, {"alpha", 0.25}, {"rotation", 90}}, .time = 0.2});
  // Width and height are the bounds in the parent's space; setting them scales the object.
  auto box = rt::make<rt::Shape>();
  // The box needs content, since its size comes from what is drawn: 10 by 20 growing to 15 by 30
  // is a scale of 1.5 both ways.
  box->graphics().beginFill(0xff0000);
  box->graphics().drawRect(0, 0, 10, 20);
  f.tweens.to(box, {.props = {{"width", 15}, {"height", 30}}, .time = 0.2});
  f.at(200);
  EXPECT_EQ(s->scaleX(), 2);
  EXPECT_EQ(s->scaleY(), 3);
  EXPECT_EQ(s->alpha(), 0.25);
  EXPECT_EQ(s->rotation(), 90);
  // Width and height are reached through a scale, so a little rounding is allowed here, unlike for
  // the properties above.
  EXPECT_NEAR(box->width(), 15, 1e-9);
  EXPECT_NEAR(box->height(), 30, 1e-9);
}

TEST(Tweens, ADelayedTweenReadsItsStartValuesWhenTheDelayIsOver) {
  Fixture f;
  auto s = shapeAt(0, 0);
  int started = 0;
  f.tweens.to(s, {.props = {{"x", 100}}, .time = 0.5, .delay = 0.5, .transition = "linear",
                  .onStart = [&] { ++started; }});
  f.at(250);
  EXPECT_EQ(s->x(), 0);
  EXPECT_EQ(started, 0);
  s->setX(50);  // moved by someone else during the delay
  f.at(500);
  EXPECT_EQ(started, 1);
  // The frame that ends the delay calls onStart and stands at progress 0, so x is still where it
  // was moved to.
  EXPECT_EQ(s->x(), 50);
  f.at(750);
  // Half way from 50 to 100. A start value read when the tween was made would have given 50 here.
  EXPECT_DOUBLE_EQ(s->x(), 75);
  f.at(1000);
  EXPECT_EQ(s->x(), 100);
  EXPECT_EQ(started, 1);
}

TEST(Tweens, ATweenWithTimeZeroEndsOnTheNextFrameWithItsCallback) {
  Fixture f;
  auto s = shapeAt(0, 0);
  int completed = 0;
  // Leaving out the time means zero. The change and the callback still wait for a frame, so
  // neither happens inside to().
  f.tweens.to(s, {.props = {{"y", -5}}, .onComplete = [&] { ++completed; }});
  EXPECT_EQ(s->y(), 0);
  EXPECT_EQ(completed, 0);
  f.harness.advanceFrames(1);
  EXPECT_EQ(s->y(), -5);
  EXPECT_EQ(completed, 1);
}

TEST(Tweens, ATweenWithoutPropertiesIsADelayedCallback) {
  Fixture f;
  auto s = shapeAt(3, 4);
  int completed = 0;
  f.tweens.to(s, {.time = 0.3, .onComplete = [&] { ++completed; }});
  // The last frame before the end, which shows that the callback does not come early.
  f.at(290);
  EXPECT_EQ(completed, 0);
  f.at(300);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(s->x(), 3);
}

TEST(Tweens, ANewTweenTakesOverOnlyThePropertiesItNames) {
  Fixture f;
  auto s = shapeAt(0, 0);
  int olderDone = 0, newerDone = 0;
  f.tweens.to(s, {.props = {{"x", 100}, {"y", 100}}, .time = 1, .transition = "linear",
                  .onComplete = [&] { ++olderDone; }});
  f.at(500);
  // Takes x away from the running tween at 50, which keeps y and therefore still ends normally
  // with its own callback.
  f.tweens.to(s, {.props = {{"x", -100}}, .time = 0.5, .transition = "linear", .onComplete = [&] { ++newerDone; }});
  f.at(750);
  EXPECT_DOUBLE_EQ(s->x(), -25);  // from 50 towards -100, half way
  EXPECT_DOUBLE_EQ(s->y(), 75);   // still the older tween's
  f.at(1000);
  EXPECT_EQ(s->x(), -100);
  EXPECT_EQ(s->y(), 100);
  EXPECT_EQ(olderDone, 1);
  EXPECT_EQ(newerDone, 1);
}

TEST(Tweens, AnOlderTweenLeftWithNoPropertyIsDroppedWithItsCallback) {
  Fixture f;
  auto s = shapeAt(0, 0);
  auto other = shapeAt(0, 0);
  int olderDone = 0, otherDone = 0;
  // Not yet started (in its delay) or running: both lose their property the same way.
  f.tweens.to(s, {.props = {{"x", 100}, {"y", 5}}, .time = 1, .onComplete = [&] { ++olderDone; }});
  // Would run from 2 s to 3 s, so it is still waiting when the tween below takes y from it.
  f.tweens.to(s, {.props = {{"y", 7}}, .time = 1, .delay = 2, .onComplete = [&] { ++olderDone; }});
  f.tweens.to(other, {.props = {{"x", 100}}, .time = 1, .onComplete = [&] { ++otherDone; }});
  f.at(300);
  // Naming both properties leaves the two earlier tweens of s with nothing to animate, so both go
  // and three tweens become two.
  f.tweens.to(s, {.props = {{"y", 0}, {"x", 0}}, .time = 0.5});
  EXPECT_EQ(f.tweens.count(), 2u);  // the newer tween and the other object's
  EXPECT_TRUE(f.tweens.isTweening(*other));
  // Runs to the time the delayed tween would have ended, so a callback that had survived would be
  // counted.
  f.at(3000);
  EXPECT_EQ(olderDone, 0);
  EXPECT_EQ(otherDone, 1);
  EXPECT_EQ(s->x(), 0);
  EXPECT_EQ(s->y(), 0);
}

TEST(Tweens, PauseResumeAndRemoveAllActOnTheCurrentDomainOnly) {
  Fixture f;
  // Code outside a DomainScope runs in the system domain, which plays the shell here; this second
  // domain plays the game.
  auto game = rt::Domain::create("game", f.harness.runtime().systemDomain());
  auto shellShape = shapeAt(0, 0);
  auto gameShape = shapeAt(0, 0);
  int shellDone = 0, gameDone = 0;
  f.tweens.to(shellShape, {.props = {{"x", 100}}, .time = 1, .transition = "linear",
                           .onComplete = [&] { ++shellDone; }});
  {
    rt::DomainScope scope(game);
    f.tweens.to(gameShape, {.props = {{"x", 100}}, .time = 1, .transition = "linear",
                            .onComplete = [&] { ++gameDone; }});
  }
  f.at(400);
  {
    rt::DomainScope scope(game);
    f.tweens.pauseAll();
  }
  f.tweens.resumeAll();  // the shell resuming its own changes nothing for the game
  f.at(5400);
  // Stopped at 400 ms of 1000, so it stays at 40 while the shell's tween runs to its end.
  EXPECT_DOUBLE_EQ(gameShape->x(), 40);
  EXPECT_EQ(shellShape->x(), 100);
  EXPECT_EQ(shellDone, 1);
  {
    rt::DomainScope scope(game);
    f.tweens.resumeAll();
  }
  f.at(5700);  // the 5 s paused do not count: 0.7 s of its 1 s have run
  EXPECT_DOUBLE_EQ(gameShape->x(), 70);
  // Paused from 400 to 5400, so its end moves from 1000 to 6000.
  f.at(6000);
  EXPECT_EQ(gameShape->x(), 100);
  EXPECT_EQ(gameDone, 1);

  shellDone = gameDone = 0;
  f.tweens.to(shellShape, {.props = {{"y", 100}}, .time = 1, .onComplete = [&] { ++shellDone; }});
  {
    rt::DomainScope scope(game);
    f.tweens.to(gameShape, {.props = {{"y", 100}}, .time = 1, .onComplete = [&] { ++gameDone; }});
  }
  f.at(6500);
  // This tween uses the default curve, so the value is recorded for comparison instead of being
  // worked out.
  double frozenY = gameShape->y();
  {
    rt::DomainScope scope(game);
    f.tweens.removeAll();
  }
  f.at(8000);
  EXPECT_EQ(gameShape->y(), frozenY);
  EXPECT_EQ(gameDone, 0);
  EXPECT_EQ(shellShape->y(), 100);
  EXPECT_EQ(shellDone, 1);
}

TEST(Tweens, ACompletionCallbackMayStartATweenOfTheSameProperty) {
  Fixture f;
  auto s = shapeAt(0, 0);
  std::vector<std::string> events;
  // The landing bounce: down, then back up from the callback.
  f.tweens.to(s, {.props = {{"y", 10}}, .time = 0.1, .transition = "easeOutCubic", .onComplete = [&] {
                    events.push_back("down");
                    // Called while the engine is still handling the frame in which the first tween
                    // ends, so the new tween on the same property must survive the removal of the
                    // old one.
                    f.tweens.to(s, {.props = {{"y", 0}}, .time = 0.2, .transition = "linear",
                                    .onComplete = [&] { events.push_back("up"); }});
                  }});
  f.at(100);
  EXPECT_EQ(s->y(), 10);
  EXPECT_EQ(events, std::vector<std::string>{"down"});
  EXPECT_TRUE(f.tweens.isTweening(*s));
  f.at(210);  // the new tween's first step is the frame after it was made
  // Made at 100 and 200 ms long, so at 210 it is 110/200 = 0.55 of the way: 10 - 5.5 = 4.5.
  EXPECT_DOUBLE_EQ(s->y(), 4.5);
  f.at(300);
  EXPECT_EQ(s->y(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

TEST(Tweens, RemoveAllInsideACompletionCallbackStopsEverythingOfThatDomain) {
  Fixture f;
  auto a = shapeAt(0, 0), b = shapeAt(0, 0), c = shapeAt(0, 0);
  int laterDone = 0;
  f.tweens.to(a, {.props = {{"x", 10}}, .time = 0.1, .onComplete = [&] {
                    // Started and then removed within the same callback, to show that removeAll
                    // also reaches tweens that have not had a frame yet.
                    f.tweens.to(c, {.props = {{"x", 10}}, .time = 0.1, .onComplete = [&] { ++laterDone; }});
                    f.tweens.removeAll();
                  }});
  // Ends in the same frame as a, after it in the list.
  f.tweens.to(b, {.props = {{"x", 10}}, .time = 0.1, .onComplete = [&] { ++laterDone; }});
  f.at(1000);
  EXPECT_EQ(a->x(), 10);
  // The callback of a runs before b has its step in that frame, so b stays where the frame at 90
  // ms left it.
  EXPECT_LT(b->x(), 10);  // stopped one frame short of its end
  EXPECT_EQ(c->x(), 0);
  EXPECT_EQ(laterDone, 0);
  EXPECT_EQ(f.tweens.count(), 0u);
}

TEST(Tweens, ATweenOfADestroyedObjectEndsSilently) {
  Fixture f;
  auto s = shapeAt(0, 0);
  int completed = 0;
  rt::TweenId id = f.tweens.to(s, {.props = {{"x", 10}}, .time = 0.5, .onComplete = [&] { ++completed; }});
  f.at(100);
  // Drops the last owner. If the engine held the shape alive, the tween would run on and its
  // callback would be counted.
  s.reset();
  f.at(1000);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(f.tweens.active(id));
  EXPECT_EQ(f.tweens.count(), 0u);
}

TEST(Tweens, RemovingTheTweensOfAnObjectFiresNoCallback) {
  Fixture f;
  auto s = shapeAt(0, 0), other = shapeAt(0, 0);
  int completed = 0;
  f.tweens.to(s, {.props = {{"x", 10}}, .time = 0.5, .onComplete = [&] { ++completed; }});
  f.tweens.to(s, {.props = {{"y", 10}}, .time = 0.5, .onComplete = [&] { ++completed; }});
  rt::TweenId kept = f.tweens.to(other, {.props = {{"y", 10}}, .time = 0.5});
  // The result is the number of tweens removed, not the number of properties.
  EXPECT_EQ(f.tweens.removeTweensOf(*s), 2);
  EXPECT_FALSE(f.tweens.isTweening(*s));
  f.at(1000);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(other->y(), 10);
  // An id that has ended is answered with false, so removing it late does no harm.
  EXPECT_FALSE(f.tweens.remove(kept));  // already ended
}

TEST(Tweens, CallbacksRunInTheirDomainAndADeadDomainsTweensArePurged) {
  Fixture f;
  auto game = rt::Domain::create("game", f.harness.runtime().systemDomain());
  auto s = shapeAt(0, 0), t = shapeAt(0, 0);
  std::shared_ptr<rt::Domain> seen;
  int purgedDone = 0;
  {
    rt::DomainScope scope(game);
    f.tweens.to(s, {.props = {{"x", 10}}, .time = 0.1, .onComplete = [&] { seen = rt::currentDomain(); }});
  }
  f.at(100);
  // The clock was advanced from outside the game's scope, so the engine itself entered the domain
  // for the callback.
  EXPECT_EQ(seen, game);
  {
    rt::DomainScope scope(game);
    f.tweens.to(t, {.props = {{"x", 10}}, .time = 0.5, .onComplete = [&] { ++purgedDone; }});
  }
  f.harness.runtime().purgeDomain(*game);
  // The purge takes effect at once, without waiting for a frame.
  EXPECT_EQ(f.tweens.count(), 0u);
  f.at(1000);
  EXPECT_EQ(purgedDone, 0);
  EXPECT_EQ(t->x(), 0);
}

TEST(Tweens, AThrowingCallbackGoesToItsDomainAndTheOthersStillRun) {
  Fixture f;
  auto game = rt::Domain::create("game", f.harness.runtime().systemDomain());
  int errors = 0;
  game->setErrorSink([&](const std::exception_ptr&) { ++errors; });
  auto a = shapeAt(0, 0), b = shapeAt(0, 0);
  int bDone = 0;
  {
    rt::DomainScope scope(game);
    f.tweens.to(a, {.props = {{"x", 1}}, .time = 0.1, .onComplete = [] { throw std::runtime_error("boom"); }});
  }
  // Ends in the same frame as a and comes after it, so an exception escaping from a's callback
  // would keep this one from completing.
  f.tweens.to(b, {.props = {{"x", 1}}, .time = 0.1, .onComplete = [&] { ++bDone; }});
  f.at(200);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(bDone, 1);
}

TEST(Tweens, BadInputIsRefusedOrIgnoredWithALogLine) {
  Fixture f;
  // A missing object is the one mistake here that throws; the tween below is accepted with its bad
  // parts left out.
  EXPECT_THROW(f.tweens.to(nullptr, {.props = {{"x", 1}}, .time = 1}), rt::Error);
  auto s = shapeAt(0, 0);
  int completed = 0;
  // An unknown property and a NaN time: the rest of the tween still runs, ending on the next frame.
  f.tweens.to(s, {.props = {{"depth", 3}, {"x", 8}}, .time = std::nan(""), .onComplete = [&] { ++completed; }});
  EXPECT_TRUE(f.harness.logged("depth"));
  f.harness.advanceFrames(1);
  EXPECT_EQ(s->x(), 8);
  EXPECT_EQ(completed, 1);
}

}  // namespace
