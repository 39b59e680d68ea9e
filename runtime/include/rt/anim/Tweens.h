#pragma once
// The tween engine: animates named numeric properties of display objects over loop-clock time with
// named easings, delays and completion callbacks. Owned by the Runtime and stepped in the loop's
// tweens phase. Loop thread only; callbacks may start and remove tweens (including removeAll) freely.
//
// Rules that callers rely on:
// - A new tween of a property takes it over from every older tween of the same object; an older tween
//   left with no property is dropped together with its callbacks (they never fire).
// - pauseAll, resumeAll and removeAll act on the tweens of the current code domain only. Paused time
//   does not count. removeAll and removeTweensOf fire no callbacks.
// - Targets are held weakly: the tween of a destroyed object ends silently.
// - Start values are read when a tween starts (after its delay); a tween ends exactly on its end
//   values, then calls onComplete. A tween created inside a tween callback is first stepped in the
//   next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rt/anim/Easing.h"
#include "rt/core/Domain.h"
#include "rt/core/LifeGuard.h"
#include "rt/loop/Loop.h"

namespace rt {

class DisplayObject;
class Runtime;

struct TweenId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  auto operator<=>(const TweenId&) const = default;
};

// What to animate: properties "x", "y", "scaleX", "scaleY", "alpha", "rotation", "width" and "height"
// with their end values; times in seconds. A spec without properties is a plain delayed callback.
// An empty transition is exponential ease-out; an unknown one is logged and falls back to it.
// Every member has an initializer so that designated initializers may leave any of them out.
struct TweenSpec {
  std::vector<std::pair<std::string, double>> props = {};
  double time = 0;
  double delay = 0;
  std::string transition = {};
  std::function<void()> onComplete = {};
  std::function<void()> onStart = {};
  std::function<void()> onUpdate = {};
};

class Tweens {
public:
  // Registers the engine's frame handler on the runtime's loop and its purge hook.
  explicit Tweens(Runtime& runtime);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Starts a tween of target, tagged with the current domain. Throws rt::Error for a null target.
  TweenId to(const std::shared_ptr<DisplayObject>& target, TweenSpec spec);

  // Scoped to the current domain.
  void pauseAll();
  void resumeAll();
  void removeAll();

  // Any domain's tweens of the object; no callbacks fire. Returns how many were removed.
  int removeTweensOf(const DisplayObject& target);
  bool isTweening(const DisplayObject& target) const;
  // Removes one tween without its callbacks; false when it has already ended or been removed.
  bool remove(TweenId id);
  bool active(TweenId id) const;
  // Tweens not yet ended or removed, in every domain.
  std::size_t count() const;

  // Drops a dead domain's tweens (the runtime's purge hook calls it).
  void purge(const Domain& domain);

  // One step of every tween at the loop clock's time; the frame handler calls it.
  void step();

private:
  struct Tween;

  bool inCurrentDomain(const Tween& tween) const;
  void takeOver(const Tween& newer);
  void compact();

  Loop& loop_;
  ScopedFrameHandler handler_;
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::uint64_t nextId_ = 1;
  bool stepping_ = false;
  LifeGuard lifetime_;
};

}  // namespace rt
