/*
 * Runs alpha fades from the loop's tween phase, with one live fade per display object: starting
 * another on the same object ends the older. Every way of ending a fade first marks it dead, and
 * compact erases the dead ones only when no step is walking the list, so end callbacks may start
 * or cancel fades freely.
 */
#include "rt/anim/Fades.h"

#include <algorithm>
#include <cmath>

#include "rt/anim/Easing.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/display/DisplayObject.h"

namespace rt {

namespace {
// Compares ownership, not addresses, so a target that has already expired is not mistaken for a
// new object at the same address.
bool sameObject(const std::weak_ptr<DisplayObject>& a, const std::weak_ptr<DisplayObject>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

Fades::Fades(Runtime& runtime) : loop_(runtime.loop()) {
  handler_ = loop_.scopedFrameHandler(FramePhase::Tweens, [this] { step(); });
  runtime.addPurgeHook([this, alive = lifetime_.watch()](Domain& domain) {
    if (alive) purge(domain);
  });
}

Fades::~Fades() = default;

void Fades::fade(const std::shared_ptr<DisplayObject>& target, double from, double to,
                 std::function<void()> onEnd) {
  if (!target) throw Error("fade: the target is null");
  if (!std::isfinite(from) || !std::isfinite(to)) throw Error("fade: the alpha values must be finite");
  auto fade = std::make_unique<Fade>(Fade{target, from, to, loop_.nowMs(), std::move(onEnd), DomainTag()});
  // The replaced fade never runs its end callback.
  for (auto& older : fades_)
    if (!older->dead && sameObject(older->target, fade->target)) older->dead = true;
  // Shows the starting alpha at once; the first step may come only later.
  target->setAlpha(from);
  fades_.push_back(std::move(fade));
  compact();
}

bool Fades::cancel(const DisplayObject& target) {
  bool found = false;
  for (auto& f : fades_) {
    // An expired target locks to null and so matches nothing. The alpha stays where the fade had
    // brought it.
    if (f->dead || f->target.lock().get() != &target) continue;
    f->dead = true;
    found = true;
  }
  compact();
  return found;
}

bool Fades::isFading(const DisplayObject& target) const {
  return std::any_of(fades_.begin(), fades_.end(),
                     [&](const auto& f) { return !f->dead && f->target.lock().get() == &target; });
}

std::size_t Fades::count() const {
  return static_cast<std::size_t>(std::count_if(fades_.begin(), fades_.end(), [](const auto& f) { return !f->dead; }));
}

void Fades::purge(const Domain& domain) {
  for (auto& f : fades_)
    if (f->tag.belongsTo(domain)) f->dead = true;
  compact();
}

void Fades::compact() {
  if (stepping_) return;
  std::erase_if(fades_, [](const auto& f) { return f->dead; });
}

void Fades::step() {
  if (stepping_) return;
  stepping_ = true;
  double now = loop_.nowMs();
  // Fades started by an end callback are first stepped in the next frame.
  std::size_t count = fades_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The reference survives list growth during a callback, because the list holds pointers.
    Fade& f = *fades_[i];
    if (f.dead) continue;
    auto target = f.target.lock();
    if (!target || !f.tag.alive()) {
      // Ends without the end callback.
      f.dead = true;
      continue;
    }
    double progress = std::min(1.0, (now - f.startMs) / (FADE_TIME * 1000));
    // As with tweens, a fade due at this frame ends on it despite rounding in the frame times.
    if (progress < 1 && now - f.startMs + 1e-6 < FADE_TIME * 1000) {
      target->setAlpha(f.from + (f.to - f.from) * easing::easeOutQuint(progress));
      continue;
    }
    target->setAlpha(f.to);
    // Marked before the callback runs, so isFading already answers false inside it.
    f.dead = true;
    if (auto fn = std::move(f.onEnd)) f.tag.invoke(fn);
  }
  stepping_ = false;
  compact();
}

}  // namespace rt
