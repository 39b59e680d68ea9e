#include "rt/anim/Tweens.h"

#include <algorithm>
#include <cmath>

#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/DisplayObject.h"

namespace rt {

namespace {

enum class Prop { X, Y, ScaleX, ScaleY, Alpha, Rotation, Width, Height };

bool propNamed(std::string_view name, Prop& out) {
  static constexpr std::pair<std::string_view, Prop> TABLE[] = {
      {"x", Prop::X},         {"y", Prop::Y},         {"scaleX", Prop::ScaleX},     {"scaleY", Prop::ScaleY},
      {"alpha", Prop::Alpha}, {"rotation", Prop::Rotation}, {"width", Prop::Width}, {"height", Prop::Height},
  };
  for (const auto& [key, prop] : TABLE) {
    if (key == name) {
      out = prop;
      return true;
    }
  }
  return false;
}

double read(const DisplayObject& o, Prop p) {
  switch (p) {
    case Prop::X: return o.x();
    case Prop::Y: return o.y();
    case Prop::ScaleX: return o.scaleX();
    case Prop::ScaleY: return o.scaleY();
    case Prop::Alpha: return o.alpha();
    case Prop::Rotation: return o.rotation();
    case Prop::Width: return o.width();
    case Prop::Height: return o.height();
  }
  return 0;
}

void write(DisplayObject& o, Prop p, double v) {
  switch (p) {
    case Prop::X: o.setX(v); break;
    case Prop::Y: o.setY(v); break;
    case Prop::ScaleX: o.setScaleX(v); break;
    case Prop::ScaleY: o.setScaleY(v); break;
    case Prop::Alpha: o.setAlpha(v); break;
    case Prop::Rotation: o.setRotation(v); break;
    case Prop::Width: o.setWidth(v); break;
    case Prop::Height: o.setHeight(v); break;
  }
}

// Negative, NaN and infinite times would stall or never end a tween; they count as none.
double secondsToMs(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds * 1000 : 0; }

bool sameObject(const std::weak_ptr<DisplayObject>& a, const std::weak_ptr<DisplayObject>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

struct Tweens::Tween {
  struct Channel {
    Prop prop;
    double end;
    double start = 0;
  };

  TweenId id;
  std::weak_ptr<DisplayObject> target;
  std::vector<Channel> channels;
  bool hadChannels = false;
  double startMs = 0;  // when the delay is over, shifted by time spent paused
  double durationMs = 0;
  EasingFn ease = easing::easeOutExpo;
  std::function<void()> onComplete, onStart, onUpdate;
  DomainTag tag;
  bool started = false;
  bool paused = false;
  bool dead = false;
  double pausedAtMs = 0;
};

Tweens::Tweens(Runtime& runtime) : loop_(runtime.loop()) {
  handler_ = loop_.scopedFrameHandler(FramePhase::Tweens, [this] { step(); });
  // The runtime keeps its hooks for its whole life; the guard keeps a hook of a dropped engine quiet.
  runtime.addPurgeHook([this, alive = lifetime_.watch()](Domain& domain) {
    if (alive) purge(domain);
  });
}

Tweens::~Tweens() = default;

TweenId Tweens::to(const std::shared_ptr<DisplayObject>& target, TweenSpec spec) {
  if (!target) throw Error("tween: the target is null");
  auto tween = std::make_unique<Tween>();
  tween->id = TweenId{nextId_++};
  tween->target = target;
  for (const auto& [name, end] : spec.props) {
    Prop prop;
    if (!propNamed(name, prop)) {
      logWarning("tweens", "ignored unknown tween property '" + name + "'");
      continue;
    }
    if (!std::isfinite(end)) {
      logWarning("tweens", "ignored non-finite end value of '" + name + "'");
      continue;
    }
    // A property named twice animates to the last value given.
    std::erase_if(tween->channels, [&](const Tween::Channel& c) { return c.prop == prop; });
    tween->channels.push_back({prop, end});
  }
  tween->hadChannels = !tween->channels.empty();
  tween->startMs = loop_.nowMs() + secondsToMs(spec.delay);
  tween->durationMs = secondsToMs(spec.time);
  if (!spec.transition.empty()) {
    if (EasingFn fn = easingNamed(spec.transition)) {
      tween->ease = fn;
    } else {
      logWarning("tweens", "unknown transition '" + spec.transition + "'; using easeOutExpo");
    }
  }
  tween->onComplete = std::move(spec.onComplete);
  tween->onStart = std::move(spec.onStart);
  tween->onUpdate = std::move(spec.onUpdate);
  takeOver(*tween);
  TweenId id = tween->id;
  tweens_.push_back(std::move(tween));
  return id;
}

void Tweens::takeOver(const Tween& newer) {
  if (newer.channels.empty()) return;
  for (auto& older : tweens_) {
    if (older->dead || !sameObject(older->target, newer.target)) continue;
    std::erase_if(older->channels, [&](const Tween::Channel& c) {
      return std::any_of(newer.channels.begin(), newer.channels.end(),
                         [&](const Tween::Channel& n) { return n.prop == c.prop; });
    });
    if (older->hadChannels && older->channels.empty()) older->dead = true;
  }
}

bool Tweens::inCurrentDomain(const Tween& tween) const {
  auto domain = currentDomain();
  // Without a runtime there are no domains to tell apart.
  return !domain || tween.tag.belongsTo(*domain);
}

void Tweens::pauseAll() {
  double now = loop_.nowMs();
  for (auto& t : tweens_) {
    if (t->dead || t->paused || !inCurrentDomain(*t)) continue;
    t->paused = true;
    t->pausedAtMs = now;
  }
}

void Tweens::resumeAll() {
  double now = loop_.nowMs();
  for (auto& t : tweens_) {
    if (t->dead || !t->paused || !inCurrentDomain(*t)) continue;
    t->paused = false;
    t->startMs += now - t->pausedAtMs;
  }
}

void Tweens::removeAll() {
  for (auto& t : tweens_)
    if (inCurrentDomain(*t)) t->dead = true;
  compact();
}

int Tweens::removeTweensOf(const DisplayObject& target) {
  int removed = 0;
  for (auto& t : tweens_) {
    if (t->dead) continue;
    auto object = t->target.lock();
    if (object.get() != &target) continue;
    t->dead = true;
    ++removed;
  }
  compact();
  return removed;
}

bool Tweens::isTweening(const DisplayObject& target) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) {
    return !t->dead && t->target.lock().get() == &target;
  });
}

bool Tweens::remove(TweenId id) {
  for (auto& t : tweens_) {
    if (t->id != id || t->dead) continue;
    t->dead = true;
    compact();
    return true;
  }
  return false;
}

bool Tweens::active(TweenId id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) { return t->id == id && !t->dead; });
}

std::size_t Tweens::count() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->dead; }));
}

void Tweens::purge(const Domain& domain) {
  for (auto& t : tweens_)
    if (t->tag.belongsTo(domain)) t->dead = true;
  compact();
}

void Tweens::compact() {
  // During a step the pass indexes the list; it compacts once it is done.
  if (stepping_) return;
  std::erase_if(tweens_, [](const auto& t) { return t->dead; });
}

namespace {
constexpr double TIME_EPSILON_MS = 1e-6;
}  // namespace

void Tweens::step() {
  if (stepping_) return;
  stepping_ = true;
  double now = loop_.nowMs();
  // Tweens appended by callbacks during this pass wait for the next frame. Entries are never
  // erased during the pass, so an index stays valid across callbacks.
  std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];
    if (t.dead || t.paused) continue;
    auto target = t.target.lock();
    if (!target || !t.tag.alive()) {
      t.dead = true;
      continue;
    }
    // Frame times carry rounding error: a tween due at this frame counts as due, so a tween whose
    // duration is a whole number of frames ends on its frame and not one later.
    if (now + TIME_EPSILON_MS < t.startMs) continue;
    if (!t.started) {
      t.started = true;
      for (auto& c : t.channels) c.start = read(*target, c.prop);
      if (t.onStart) {
        auto fn = t.onStart;
        t.tag.invoke(fn);
        if (t.dead || t.paused) continue;
      }
    }
    double progress = t.durationMs > 0 ? std::min(1.0, (now - t.startMs) / t.durationMs) : 1.0;
    bool done = progress >= 1 || now - t.startMs + TIME_EPSILON_MS >= t.durationMs;
    double eased = done ? 1 : t.ease(progress);
    for (const auto& c : t.channels) write(*target, c.prop, done ? c.end : c.start + (c.end - c.start) * eased);
    if (t.onUpdate) {
      auto fn = t.onUpdate;
      t.tag.invoke(fn);
      if (t.dead) continue;
    }
    if (!done) continue;
    // Ended before the callback runs, so a tween the callback starts (even of the same property)
    // is not touched by this one's ending.
    t.dead = true;
    if (auto fn = std::move(t.onComplete)) t.tag.invoke(fn);
  }
  stepping_ = false;
  compact();
}

}  // namespace rt
