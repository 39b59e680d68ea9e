#pragma once
// The single-threaded event loop: timers, posted tasks, event sources (window input, HTTP) and frame
// ticks at the stage frame rate. Owned by the Runtime. Callbacks run on the loop thread, tagged with the
// domain that registered them, and never re-enter the loop: work they start is only queued.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/Domain.h"
#include "rt/core/LifeGuard.h"
#include "rt/core/ScopedHandle.h"
#include "rt/loop/Clock.h"

namespace rt {

struct TimerId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  auto operator<=>(const TimerId&) const = default;
};

// The fixed order of work inside one frame.
enum class FramePhase { Input = 0, EnterFrame = 1, Tweens = 2, Clips = 3, Render = 4 };

struct FrameHandlerId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  auto operator<=>(const FrameHandlerId&) const = default;
};

// Something outside the loop that it polls each turn (window events, transfers). wait() may block up
// to timeoutMs when the clock is real; it must return early when its source has work.
class LoopSource {
public:
  virtual ~LoopSource() = default;
  virtual void poll() = 0;
  // Milliseconds until the source wants to be polled again, or a negative value for "no deadline".
  virtual double nextDeadlineMs() const { return -1; }
  // Block up to timeoutMs for activity; return true if this source did the waiting.
  virtual bool wait(double timeoutMs) { return false; }
};

class Loop {
public:
  explicit Loop(std::shared_ptr<Clock> clock);
  ~Loop();
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  Clock& clock() { return *clock_; }
  double nowMs() const { return clock_->nowMs(); }

  // Timers fire no earlier than their delay; a repeating timer keeps its period from its due time.
  TimerId setTimeout(double delayMs, std::function<void()> fn);
  TimerId setInterval(double periodMs, std::function<void()> fn);
  bool cancel(TimerId id);
  // The same timers, cancelled when the returned handle is dropped.
  ScopedHandle<Loop, TimerId, &Loop::cancel> scopedTimeout(double delayMs, std::function<void()> fn);
  ScopedHandle<Loop, TimerId, &Loop::cancel> scopedInterval(double periodMs, std::function<void()> fn);
  bool pending(TimerId id) const;
  // Cancels every timer tagged with the domain.
  void cancelTimersOf(const Domain& domain);
  std::size_t timerCount() const { return timers_.size(); }

  // Runs fn on the next turn, after the timers that are due.
  void post(std::function<void()> fn);

  // Frames: the frame rate is read and set here (the stage forwards to it).
  double frameRate() const { return frameRate_; }
  void setFrameRate(double fps);
  FrameHandlerId addFrameHandler(FramePhase phase, std::function<void()> fn);
  void removeFrameHandler(FrameHandlerId id);
  // The same handler, removed when the returned handle is dropped.
  ScopedHandle<Loop, FrameHandlerId, &Loop::removeFrameHandler> scopedFrameHandler(FramePhase phase,
                                                                                  std::function<void()> fn);
  void removeFrameHandlersOf(const Domain& domain);
  std::uint64_t frameCount() const { return frameCount_; }
  double nextFrameMs() const { return nextFrameMs_; }
  void setFramesEnabled(bool enabled) { framesEnabled_ = enabled; }
  bool framesEnabled() const { return framesEnabled_; }

  void addSource(LoopSource* source);
  // A source whose wait also covers the others' activity that matters (the windowed web view's, which
  // waits on its toolkit and the window together) is asked to wait before them.
  void addSourceFirst(LoopSource* source);
  void removeSource(LoopSource* source);

  // Drops queued tasks and timers without running them. Destroying them may run destructors that use
  // the loop (and queue more); those are dropped too.
  void discardPending();

  // Runs until stop(). Refuses to run from inside a callback.
  void run();
  void stop() { stopRequested_ = true; }
  bool stopRequested() const { return stopRequested_; }
  bool running() const { return depth_ > 0; }

  // One turn: sources, due timers, posted tasks, then a frame when one is due. Never blocks.
  void runOnce();

  // Reads dead once this loop is destroyed; scoped timers and frame handlers check it before undoing.
  LifeGuard::Watch lifeWatch() const { return lifeGuard_.watch(); }

  // Manual clock only: moves time forward to t, running every timer and frame due on the way in order.
  void advanceTo(double t);
  void advanceBy(double ms) { advanceTo(nowMs() + ms); }
  // Manual clock only: advances to the next frame and runs it (with what falls due before it).
  void advanceFrames(int count);

private:
  struct Timer {
    TimerId id;
    double due;
    double period;  // 0 for one-shot
    std::function<void()> fn;
    DomainTag tag;
    bool done = false;  // while firing: run, cancelled, or dropped with its domain
  };
  struct FrameHandler {
    FrameHandlerId id;
    FramePhase phase;
    std::function<void()> fn;
    DomainTag tag;
    bool removed = false;
  };

  void runDueTimers();
  void runPosted();
  void runFrameIfDue();
  void runFrame();
  double nextWakeMs() const;

  std::shared_ptr<Clock> clock_;
  std::multimap<std::pair<double, std::uint64_t>, Timer> timers_;
  std::map<std::uint64_t, std::pair<double, std::uint64_t>> timerIndex_;
  // Timers taken out for the pass that is running them: a callback may still cancel the ones after it.
  std::vector<Timer> firing_;
  std::vector<std::pair<std::function<void()>, DomainTag>> posted_;
  std::vector<std::shared_ptr<FrameHandler>> frameHandlers_;
  std::vector<LoopSource*> sources_;
  std::uint64_t nextId_ = 1;
  double frameRate_ = 30;
  double nextFrameMs_ = 0;
  std::uint64_t frameCount_ = 0;
  bool framesEnabled_ = true;
  bool stopRequested_ = false;
  int depth_ = 0;
  bool inTurn_ = false;
  LifeGuard lifeGuard_;
};

// A timer cancelled when this handle is dropped.
using ScopedTimer = ScopedHandle<Loop, TimerId, &Loop::cancel>;
// A frame handler removed when this handle is dropped.
using ScopedFrameHandler = ScopedHandle<Loop, FrameHandlerId, &Loop::removeFrameHandler>;

}  // namespace rt
