#pragma once
// Alpha fades: 0.5 s from a start to an end opacity with a strong (quintic) ease-out and a callback
// when the fade ends. A facility of its own, owned by the Runtime and stepped in the loop's tweens
// phase after the tween engine; the engine's removeAll and pauseAll never touch it. Loop thread only.
//
// One fade per object: a new fade of an object replaces the running one, whose end callback does not
// fire. Targets are held weakly; the fade of a destroyed object ends silently. End callbacks run in
// the domain that started the fade.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rt/core/Domain.h"
#include "rt/core/LifeGuard.h"
#include "rt/loop/Loop.h"

namespace rt {

class DisplayObject;
class Runtime;

// Seconds every fade takes.
constexpr double FADE_TIME = 0.5;

class Fades {
public:
  explicit Fades(Runtime& runtime);
  ~Fades();
  Fades(const Fades&) = delete;
  Fades& operator=(const Fades&) = delete;

  // Sets the target's alpha to `from` at once and fades it to `to`. Throws rt::Error for a null target.
  void fade(const std::shared_ptr<DisplayObject>& target, double from, double to,
            std::function<void()> onEnd = {});
  void fadeIn(const std::shared_ptr<DisplayObject>& target, std::function<void()> onEnd = {}) {
    fade(target, 0, 1, std::move(onEnd));
  }
  void fadeOut(const std::shared_ptr<DisplayObject>& target, std::function<void()> onEnd = {}) {
    fade(target, 1, 0, std::move(onEnd));
  }

  // Stops the object's fade where it is, without its callback; false when it had none.
  bool cancel(const DisplayObject& target);
  bool isFading(const DisplayObject& target) const;
  std::size_t count() const;

  // Drops a dead domain's fades (the runtime's purge hook calls it).
  void purge(const Domain& domain);

  // One step of every fade at the loop clock's time; the frame handler calls it.
  void step();

private:
  struct Fade {
    std::weak_ptr<DisplayObject> target;
    double from;
    double to;
    double startMs;
    std::function<void()> onEnd;
    DomainTag tag;
    bool dead = false;
  };

  void compact();

  Loop& loop_;
  ScopedFrameHandler handler_;
  std::vector<std::unique_ptr<Fade>> fades_;
  bool stepping_ = false;
  LifeGuard lifetime_;
};

}  // namespace rt
