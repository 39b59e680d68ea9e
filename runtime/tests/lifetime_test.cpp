// Life guards and the scoped handles of listeners, timers, frame handlers and requests: undone when
// dropped and not before, kept once across moves, let go by release(), harmless after their owner.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "rt/core/LifeGuard.h"
#include "rt/events/EventDispatcher.h"
#include "rt/loop/Clock.h"
#include "rt/loop/Loop.h"
#include "rt/net/Http.h"
#include "rt/testing/FakeHttp.h"
#include "rt/testing/Harness.h"

namespace {

using rt::testing::FakeHttp;
using rt::testing::Harness;

TEST(LifeGuard, AWatchReadsDeadOnceItsOwnerIsGoneOrRenewsItsGuard) {
  // A watch that was made without a guard already reads dead.
  rt::LifeGuard::Watch early;
  EXPECT_FALSE(early);
  rt::LifeGuard::Watch copied;
  {
    auto owner = std::make_unique<rt::LifeGuard>();
    early = owner->watch();
    EXPECT_TRUE(early);
    // Renewing ends the watches without destroying the guard, so the owner can go on and hand out
    // new ones such as late.
    owner->renew();
    EXPECT_FALSE(early) << "a renewed guard ends the watches handed out before";
    rt::LifeGuard::Watch late = owner->watch();
    // The copy does not share the original's life: resetting owner leaves copied alive, and it
    // ends when copy goes at the closing brace.
    rt::LifeGuard copy(*owner);
    copied = copy.watch();
    EXPECT_TRUE(late);
    owner.reset();
    EXPECT_FALSE(late);
    EXPECT_TRUE(copied) << "a copy of an owner has a guard of its own";
  }
  EXPECT_FALSE(copied);
}

TEST(LifeGuard, ABoundCallbackRunsOnlyWhileItsGuardLives) {
  int calls = 0;
  std::function<void(int)> callback;
  {
    rt::LifeGuard guard;
    callback = guard.bind([&](int n) { calls += n; });
    callback(2);
  }
  // The function object is still callable after the guard has gone, but does nothing: calls stays
  // at 2 instead of reaching 7.
  callback(5);
  EXPECT_EQ(calls, 2);
}

// A dispatcher that counts what it hears.
struct Counted : rt::EventDispatcher {
  // Raised by the listeners that the tests add, not by the dispatcher itself.
  int heard = 0;
  void send() { dispatchEvent("ping"); }
};

TEST(ScopedListener, IsRemovedWhenDroppedAndNotBefore) {
  Counted target;
  {
    rt::ScopedListener listener = target.listen("ping", [&](rt::Event&) { ++target.heard; });
    EXPECT_TRUE(listener);
    target.send();
    EXPECT_EQ(target.heard, 1);
    EXPECT_TRUE(target.hasEventListener("ping"));
  }
  EXPECT_FALSE(target.hasEventListener("ping"));
  target.send();
  EXPECT_EQ(target.heard, 1);
}

TEST(ScopedListener, AMoveKeepsTheListenerOnceAndAnAssignmentRemovesTheOldOne) {
  Counted target;
  rt::ScopedListener outer;
  {
    // Takes over a listener that was added by id, which comes to the same as the handle that
    // listen returns.
    rt::ScopedListener first(target, target.addEventListener("ping", [&](rt::Event&) { ++target.heard; }));
    rt::ScopedListener moved(std::move(first));
    EXPECT_FALSE(first);
    // At the closing brace both first and moved are destroyed empty, while outer holds the
    // listener.
    outer = std::move(moved);
  }
  target.send();
  EXPECT_EQ(target.heard, 1) << "the moved-from handles removed nothing";
  // The new listener is added before the assignment drops the old one. The next send then adds
  // only 10, from 1 to 11; with the old one still there it would be 12.
  outer = target.listen("ping", [&](rt::Event&) { target.heard += 10; });
  target.send();
  EXPECT_EQ(target.heard, 11) << "assigning a new listener removed the one held before";
  outer.reset();
  EXPECT_FALSE(target.hasEventListener("ping"));
}

TEST(ScopedListener, ReleaseLetsTheListenerStay) {
  Counted target;
  rt::ListenerId id;
  {
    rt::ScopedListener listener = target.listen("ping", [&](rt::Event&) { ++target.heard; });
    // Releasing empties the handle and gives back the id, which from then on is the one way left
    // to remove this listener.
    id = listener.release();
    EXPECT_FALSE(listener);
  }
  target.send();
  EXPECT_EQ(target.heard, 1);
  EXPECT_TRUE(target.removeEventListener(id));
}

TEST(ScopedListener, OutlivingItsDispatcherIsHarmless) {
  auto target = std::make_unique<Counted>();
  rt::ScopedListener listener = target->listen("ping", [](rt::Event&) {});
  // The dispatcher goes first, so the handle has to notice that by itself and skip the removal.
  target.reset();
  listener.reset();  // under the address sanitizer a removal through the dead dispatcher would show
  EXPECT_FALSE(listener);
}

TEST(ScopedTimer, IsCancelledWhenDroppedAndNotBeforeAndReleaseKeepsIt) {
  Harness h;
  int fired = 0;
  {
    rt::ScopedTimer timer = h.loop().scopedInterval(100, [&] { ++fired; });
    // 250 ms cover the firings at 100 and 200. The next 100 ms reach 350 and so cover the one at
    // 300, which shows that the move did not restart the interval.
    h.advanceMs(250);
    EXPECT_EQ(fired, 2);
    rt::ScopedTimer moved = std::move(timer);
    h.advanceMs(100);
    EXPECT_EQ(fired, 3) << "a move keeps the timer running";
  }
  h.advanceMs(500);
  EXPECT_EQ(fired, 3);

  rt::TimerId kept;
  {
    rt::ScopedTimer timer(h.loop(), h.loop().setTimeout(50, [&] { ++fired; }));
    kept = timer.release();
  }
  // Still pending although its handle has gone, so the timeout fires at 50 ms and brings the count
  // from 3 to 4.
  EXPECT_TRUE(h.loop().pending(kept));
  h.advanceMs(50);
  EXPECT_EQ(fired, 4);
}

TEST(ScopedTimer, AFrameHandlerIsRemovedWhenDropped) {
  Harness h;
  int frames = 0;
  {
    rt::ScopedFrameHandler handler = h.loop().scopedFrameHandler(rt::FramePhase::EnterFrame, [&] { ++frames; });
    // Two frames are counted here; the two after the block are not, since the handler goes with
    // its handle.
    h.advanceFrames(2);
  }
  h.advanceFrames(2);
  EXPECT_EQ(frames, 2);
}

TEST(ScopedTimer, OutlivingItsLoopIsHarmless) {
  rt::ScopedTimer timer;
  rt::ScopedFrameHandler handler;
  {
    // Made inside the block so that the loop is destroyed while the two handles declared outside
    // still hold their entries.
    rt::Loop loop(std::make_shared<rt::ManualClock>());
    timer = loop.scopedTimeout(10, [] {});
    handler = loop.scopedFrameHandler(rt::FramePhase::Tweens, [] {});
  }
  timer.reset();
  handler.reset();
  EXPECT_FALSE(timer);
}

// Gives the client ownership and leaves the test a bare pointer, which must not be used once the
// client is gone.
std::unique_ptr<FakeHttp> makeFake(FakeHttp*& out) {
  auto fake = std::make_unique<FakeHttp>();
  out = fake.get();
  return fake;
}

TEST(ScopedRequest, IsCancelledWhenDroppedButAnAnsweredOrReleasedOneIsLeftAlone) {
  Harness h;
  FakeHttp* fake = nullptr;
  rt::Http http(h.loop(), makeFake(fake));
  int replies = 0;
  rt::HttpCallbacks count{[&](const rt::HttpResponse&) { ++replies; }};

  rt::HttpRequestId dropped;
  {
    rt::ScopedRequest request(http, http.get("http://h/a", count));
    // Reading the id leaves the request with the handle, unlike release, so it is still cancelled
    // at the end of the block.
    dropped = request.id();
    EXPECT_FALSE(fake->wasCancelled(dropped));
  }
  EXPECT_TRUE(fake->wasCancelled(dropped));

  rt::ScopedRequest answered(http, http.get("http://h/b", count));
  rt::HttpRequestId answeredId = answered.id();
  fake->reply(answeredId, 200, "ok");
  h.loop().runOnce();
  // A further turn, so that an answer delivered twice would show in the count.
  h.loop().runOnce();
  EXPECT_EQ(replies, 1);
  answered.reset();
  // Once the answer is in, dropping the handle must not reach the transport with a late cancel.
  EXPECT_FALSE(fake->wasCancelled(answeredId));

  rt::HttpRequestId kept;
  {
    rt::ScopedRequest request(http, http.get("http://h/c", count));
    // The handle no longer cares for this request, so it outlives the block and its reply is still
    // counted.
    kept = request.release();
  }
  EXPECT_FALSE(fake->wasCancelled(kept));
  fake->reply(kept, 200, "ok");
  h.loop().runOnce();
  h.loop().runOnce();
  EXPECT_EQ(replies, 2);
}

TEST(ScopedRequest, OutlivingItsClientIsHarmless) {
  Harness h;
  FakeHttp* fake = nullptr;
  rt::ScopedRequest request;
  {
    rt::Http http(h.loop(), makeFake(fake));
    // The client is destroyed at the end of the block with this request unanswered, so the later
    // reset has nothing to cancel through.
    request = rt::ScopedRequest(http, http.get("http://h/a", {}));
  }
  request.reset();
  EXPECT_FALSE(request);
}

}  // namespace
