#include "rt/loop/Loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Trace.h"

namespace rt {

double RealClock::nowMs() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

Loop::Loop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = std::make_shared<RealClock>();
  nextFrameMs_ = clock_->nowMs() + 1000.0 / frameRate_;
}

Loop::~Loop() {
  discardPending();
  // Frame handlers may hold the last references of objects whose destructors remove handlers.
  auto handlers = std::move(frameHandlers_);
  frameHandlers_.clear();
  handlers.clear();
}

void Loop::discardPending() {
  for (int round = 0; round < 100 && (!posted_.empty() || !timers_.empty()); ++round) {
    auto posted = std::move(posted_);
    posted_.clear();
    auto timers = std::move(timers_);
    timers_.clear();
    timerIndex_.clear();
    posted.clear();
    timers.clear();
  }
}

TimerId Loop::setTimeout(double delayMs, std::function<void()> fn) {
  TimerId id{nextId_++};
  double due = nowMs() + std::max(0.0, delayMs);
  auto key = std::make_pair(due, id.value);
  timers_.emplace(key, Timer{id, due, 0, std::move(fn), DomainTag()});
  timerIndex_[id.value] = key;
  return id;
}

TimerId Loop::setInterval(double periodMs, std::function<void()> fn) {
  // A zero period would spin the loop; a repeating timer waits at least a millisecond.
  double period = std::max(1.0, periodMs);
  TimerId id{nextId_++};
  double due = nowMs() + period;
  auto key = std::make_pair(due, id.value);
  timers_.emplace(key, Timer{id, due, period, std::move(fn), DomainTag()});
  timerIndex_[id.value] = key;
  return id;
}

ScopedTimer Loop::scopedTimeout(double delayMs, std::function<void()> fn) {
  return ScopedTimer(*this, setTimeout(delayMs, std::move(fn)));
}

ScopedTimer Loop::scopedInterval(double periodMs, std::function<void()> fn) {
  return ScopedTimer(*this, setInterval(periodMs, std::move(fn)));
}

bool Loop::cancel(TimerId id) {
  bool found = false;
  // Due in the pass now running but not yet run: it must not run any more.
  for (Timer& timer : firing_) {
    if (timer.id == id && !timer.done) {
      timer.done = true;
      found = true;
    }
  }
  auto it = timerIndex_.find(id.value);
  if (it == timerIndex_.end()) return found;
  timers_.erase(it->second);
  timerIndex_.erase(it);
  return true;
}

bool Loop::pending(TimerId id) const {
  if (timerIndex_.count(id.value) != 0) return true;
  return std::any_of(firing_.begin(), firing_.end(), [&](const Timer& t) { return t.id == id && !t.done; });
}

void Loop::cancelTimersOf(const Domain& domain) {
  for (Timer& timer : firing_)
    if (timer.tag.belongsTo(domain)) timer.done = true;
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->second.tag.belongsTo(domain)) {
      timerIndex_.erase(it->second.id.value);
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

void Loop::post(std::function<void()> fn) { posted_.emplace_back(std::move(fn), DomainTag()); }

void Loop::setFrameRate(double fps) {
  if (!(fps > 0) || !std::isfinite(fps)) {
    logWarning("loop", "ignored frame rate " + std::to_string(fps));
    return;
  }
  fps = std::min(fps, 1000.0);
  double now = nowMs();
  // Keep the phase of the next frame unless the new period brings it closer: a faster rate is due
  // one new period after the last frame (at once when that is past), not a new period from now.
  const double lastFrame = nextFrameMs_ - 1000.0 / frameRate_;
  nextFrameMs_ = std::min(nextFrameMs_, std::max(now, lastFrame + 1000.0 / fps));
  frameRate_ = fps;
  if (tracing()) {
    char text[48];
    std::snprintf(text, sizeof text, "frame rate %g", fps);
    traceMark(text);
  }
}

FrameHandlerId Loop::addFrameHandler(FramePhase phase, std::function<void()> fn) {
  FrameHandlerId id{nextId_++};
  auto handler = std::make_shared<FrameHandler>(FrameHandler{id, phase, std::move(fn), DomainTag()});
  // Stable by phase: a new handler runs after the existing ones of its phase.
  auto pos = std::upper_bound(frameHandlers_.begin(), frameHandlers_.end(), phase,
                              [](FramePhase p, const std::shared_ptr<FrameHandler>& h) { return p < h->phase; });
  frameHandlers_.insert(pos, std::move(handler));
  return id;
}

ScopedFrameHandler Loop::scopedFrameHandler(FramePhase phase, std::function<void()> fn) {
  return ScopedFrameHandler(*this, addFrameHandler(phase, std::move(fn)));
}

void Loop::removeFrameHandler(FrameHandlerId id) {
  auto it = std::find_if(frameHandlers_.begin(), frameHandlers_.end(),
                         [&](const auto& h) { return h->id == id; });
  if (it == frameHandlers_.end()) return;
  (*it)->removed = true;
  frameHandlers_.erase(it);
}

void Loop::removeFrameHandlersOf(const Domain& domain) {
  std::erase_if(frameHandlers_, [&](const auto& h) {
    if (!h->tag.belongsTo(domain)) return false;
    h->removed = true;
    return true;
  });
}

void Loop::addSource(LoopSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void Loop::addSourceFirst(LoopSource* source) {
  removeSource(source);
  sources_.insert(sources_.begin(), source);
}

void Loop::removeSource(LoopSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void Loop::runDueTimers() {
  // Only timers due now and created before this pass run; a timer set from a callback waits a turn.
  double now = nowMs();
  std::uint64_t limit = nextId_;
  firing_.clear();
  for (auto it = timers_.begin(); it != timers_.end() && it->first.first <= now;) {
    if (it->second.id.value >= limit) {
      ++it;
      continue;
    }
    firing_.push_back(std::move(it->second));
    timerIndex_.erase(firing_.back().id.value);
    it = timers_.erase(it);
  }
  // Callbacks may cancel timers of this pass (flags only: the vector is not resized while it runs).
  for (std::size_t i = 0; i < firing_.size(); ++i) {
    Timer& timer = firing_[i];
    if (timer.done) continue;
    if (!timer.tag.alive()) {
      timer.done = true;
      continue;
    }
    if (timer.period > 0) {
      // Re-arm before running so the callback can cancel its own interval.
      double next = timer.due + timer.period;
      if (next <= now) next = now + timer.period;  // no bursts after a stall
      auto key = std::make_pair(next, timer.id.value);
      timers_.emplace(key, Timer{timer.id, next, timer.period, timer.fn, timer.tag});
      timerIndex_[timer.id.value] = key;
    }
    timer.done = true;
    auto fn = timer.fn;  // the callback may cancel itself; keep what it runs alive
    timer.tag.invoke(fn);
  }
  firing_.clear();
}

void Loop::runPosted() {
  auto tasks = std::move(posted_);
  posted_.clear();
  for (auto& [fn, tag] : tasks) tag.invoke(fn);
}

void Loop::runFrame() {
  ++frameCount_;
  auto handlers = frameHandlers_;  // handlers added during the frame wait for the next one
  for (auto& handler : handlers) {
    if (handler->removed) continue;
    handler->tag.invoke(handler->fn);
  }
}

void Loop::runFrameIfDue() {
  if (!framesEnabled_) return;
  double now = nowMs();
  if (now + 1e-9 < nextFrameMs_) return;
  double period = 1000.0 / frameRate_;
  nextFrameMs_ += period;
  if (nextFrameMs_ <= now) nextFrameMs_ = now + period;  // a late frame does not cause a burst
  runFrame();
}

void Loop::runOnce() {
  if (inTurn_) throw Error("the loop cannot be re-entered from its own callback");
  inTurn_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inTurn_};
  for (LoopSource* source : std::vector<LoopSource*>(sources_)) {
    // One removed by an earlier source's callback in this pass may be gone already.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) continue;
    try {
      source->poll();
    } catch (...) {
      logError("loop", "event source failed: " + describeException(std::current_exception()));
    }
  }
  runDueTimers();
  runPosted();
  runFrameIfDue();
}

double Loop::nextWakeMs() const {
  double wake = framesEnabled_ ? nextFrameMs_ : nowMs() + 1000;
  if (!timers_.empty()) wake = std::min(wake, timers_.begin()->first.first);
  if (!posted_.empty()) wake = nowMs();
  for (LoopSource* source : sources_) {
    double d = source->nextDeadlineMs();
    if (d >= 0) wake = std::min(wake, nowMs() + d);
  }
  return wake;
}

void Loop::run() {
  if (inTurn_ || depth_ > 0) throw Error("the loop is already running");
  ++depth_;
  stopRequested_ = false;
  // On the real clock the first frame is drawn at once rather than a frame period after start-up.
  if (frameCount_ == 0 && !clock_->manual()) nextFrameMs_ = std::min(nextFrameMs_, nowMs());
  while (!stopRequested_) {
    runOnce();
    if (stopRequested_) break;
    double wait = nextWakeMs() - nowMs();
    if (wait <= 0) continue;
    if (clock_->manual()) {
      // Nothing moves time but the test; jump to the next event.
      static_cast<ManualClock&>(*clock_).setNow(nextWakeMs());
      continue;
    }
    bool waited = false;
    for (LoopSource* source : sources_) {
      if (source->wait(wait)) {
        waited = true;
        break;
      }
    }
    if (!waited) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::min(wait, 50.0)));
  }
  --depth_;
}

void Loop::advanceTo(double t) {
  if (!clock_->manual()) throw Error("advanceTo needs a manual clock");
  auto& clock = static_cast<ManualClock&>(*clock_);
  // Posted work runs at the current time before time moves.
  runOnce();
  for (int guard = 0; guard < 10'000'000; ++guard) {
    double next = nextWakeMs();
    if (!posted_.empty()) next = clock.nowMs();
    if (next > t) break;
    clock.setNow(std::max(clock.nowMs(), next));
    runOnce();
  }
  if (clock.nowMs() < t) clock.setNow(t);
  runOnce();
}

void Loop::advanceFrames(int count) {
  if (!clock_->manual()) throw Error("advanceFrames needs a manual clock");
  if (!framesEnabled_) throw Error("advanceFrames with frames disabled");
  for (int i = 0; i < count; ++i) {
    std::uint64_t target = frameCount_ + 1;
    while (frameCount_ < target) {
      // A callback may turn frames off on the way; waiting for a frame would then never end.
      if (!framesEnabled_) throw Error("advanceFrames: frames were turned off");
      advanceTo(std::max(nowMs(), nextFrameMs_));
    }
  }
}

}  // namespace rt
