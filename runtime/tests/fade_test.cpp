/*
 * Checks timed alpha fades on a virtual clock, moving it by hand and comparing alpha with a
 * formula computed here. Each test builds its own fixture, starts fades and advances to absolute
 * times, so the expected values follow from the 500 ms length and the quintic ease-out. Counters
 * or lists captured by reference show whether an end callback ran, and how often. Replacement,
 * cancelling, destruction of the target and a domain purge must all leave the old callback silent.
 */
#include "rt/anim/Fades.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rt/anim/Tweens.h"
#include "rt/display/Shape.h"
#include "rt/testing/Harness.h"

namespace {

// 100 frames per second puts frames on exact multiples of 10 ms.
struct Fixture {
  // Declared before fades because that reference is initialized from it; swapping the two would
  // read an unbuilt harness.
  rt::testing::Harness harness;
  rt::Fades& fades = harness.runtime().fades();
  Fixture() { harness.loop().setFrameRate(100); }
  void at(double ms) { harness.loop().advanceTo(ms); }
};

double strongEaseOut(double t) { return 1 - std::pow(1 - t, 5); }

TEST(Fades, AFadeTakesHalfASecondWithAStrongEaseOutAndThenCallsBack) {
  struct Case {
    const char* name;
    double from, to;
    bool useFadeIn, useFadeOut;
  } cases[] = {
      {"fade in", 0, 1, true, false},
      {"fade out", 1, 0, false, true},
      {"from 0.2 to 0.8", 0.2, 0.8, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    auto s = rt::make<rt::Shape>();
    s->setAlpha(0.5);
    int ended = 0;
    if (c.useFadeIn) {
      f.fades.fadeIn(s, [&] { ++ended; });
    } else if (c.useFadeOut) {
      f.fades.fadeOut(s, [&] { ++ended; });
    } else {
      f.fades.fade(s, c.from, c.to, [&] { ++ended; });
    }
    EXPECT_EQ(s->alpha(), c.from);  // set at once, not a frame later
    // With t = 100/500 = 0.2 the ease gives 1 - 0.8^5 = 0.67232, so the fade from 0.2 to 0.8
    // stands at 0.603392. At 490 ms only 0.02^5 of the way is left, hence the tight tolerance.
    for (double ms : {100.0, 250.0, 490.0}) {
      f.at(ms);
      EXPECT_NEAR(s->alpha(), c.from + (c.to - c.from) * strongEaseOut(ms / 500), 1e-12) << ms;
    }
    EXPECT_EQ(ended, 0);
    f.at(500);
    EXPECT_EQ(s->alpha(), c.to);
    EXPECT_EQ(ended, 1);
    f.at(1000);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(f.fades.isFading(*s));
  }
  // The curve is strong: a fade in is nearly done a quarter of the way through.
  EXPECT_GT(strongEaseOut(0.25), 0.75);
}

TEST(Fades, TheTweenEnginesRemoveAllAndPauseAllLeaveFadesAlone) {
  Fixture f;
  auto s = rt::make<rt::Shape>();
  int ended = 0;
  f.fades.fadeOut(s, [&] { ++ended; });
  f.at(100);
  // Called mid-fade, so a fade run by the tween engine would freeze or vanish here and miss its
  // end at 500 ms.
  f.harness.runtime().tweens().pauseAll();
  f.harness.runtime().tweens().removeAll();
  f.at(500);
  EXPECT_EQ(s->alpha(), 0);
  EXPECT_EQ(ended, 1);
}

TEST(Fades, ANewFadeOfTheSameObjectReplacesTheOlderOneWhoseCallbackNeverFires) {
  Fixture f;
  auto s = rt::make<rt::Shape>();
  std::vector<int> ended;
  f.fades.fadeIn(s, [&] { ended.push_back(1); });
  f.at(200);
  f.fades.fadeOut(s, [&] { ended.push_back(2); });
  EXPECT_EQ(s->alpha(), 1);
  f.at(600);
  EXPECT_NEAR(s->alpha(), 1 - strongEaseOut(0.8), 1e-12);
  // The second fade counts from its own start: 200 + 500 = 700 ms. A surviving first fade would
  // have ended at 500 and pushed 1.
  f.at(700);
  EXPECT_EQ(s->alpha(), 0);
  EXPECT_EQ(ended, std::vector<int>{2});
  EXPECT_EQ(f.fades.count(), 0u);
}

TEST(Fades, AnEndCallbackMayStartTheNextFadeOfTheSameObject) {
  Fixture f;
  auto s = rt::make<rt::Shape>();
  int shown = 0;
  // A tutorial step: the old picture fades out, then the next one fades in.
  f.fades.fadeOut(s, [&] { f.fades.fadeIn(s, [&] { ++shown; }); });
  f.at(500);
  EXPECT_EQ(s->alpha(), 0);
  EXPECT_TRUE(f.fades.isFading(*s));
  f.at(1000);
  EXPECT_EQ(s->alpha(), 1);
  EXPECT_EQ(shown, 1);
}

TEST(Fades, AFadeOfADestroyedObjectEndsSilently) {
  Fixture f;
  auto s = rt::make<rt::Shape>();
  int ended = 0;
  f.fades.fadeIn(s, [&] { ++ended; });
  f.at(100);
  // Drops the test's own reference while the fade runs; the fade must neither keep calling back
  // nor stay counted.
  s.reset();
  f.at(1000);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(f.fades.count(), 0u);
}

TEST(Fades, CancelStopsAFadeWhereItIsWithoutItsCallback) {
  Fixture f;
  auto s = rt::make<rt::Shape>();
  int ended = 0;
  f.fades.fadeIn(s, [&] { ++ended; });
  f.at(100);
  EXPECT_TRUE(f.fades.cancel(*s));
  double held = s->alpha();
  f.at(1000);
  EXPECT_EQ(s->alpha(), held);
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(f.fades.cancel(*s));
}

TEST(Fades, EndCallbacksRunInTheStartingDomainAndADeadDomainsFadesArePurged) {
  Fixture f;
  auto game = rt::Domain::create("game", f.harness.runtime().systemDomain());
  auto a = rt::make<rt::Shape>(), b = rt::make<rt::Shape>();
  std::shared_ptr<rt::Domain> seen;
  int purgedEnded = 0;
  {
    rt::DomainScope scope(game);
    f.fades.fadeIn(a, [&] { seen = rt::currentDomain(); });
  }
  // The clock advances outside the scope, so the callback sees game only if its domain was
  // remembered at the start.
  f.at(500);
  EXPECT_EQ(seen, game);
  {
    rt::DomainScope scope(game);
    f.fades.fadeIn(b, [&] { ++purgedEnded; });
  }
  f.harness.runtime().purgeDomain(*game);
  EXPECT_EQ(f.fades.count(), 0u);
  f.at(2000);
  EXPECT_EQ(purgedEnded, 0);
}

TEST(Fades, ANullTargetIsRefused) {
  Fixture f;
  EXPECT_ANY_THROW(f.fades.fadeIn(nullptr));
}

}  // namespace
