#pragma once
// A listener of QVGameAPI's events with an identity: copies of one EventListener are the same
// listener, so the game can remove what it added by passing the same object again. Plain value,
// copied freely; loop thread only.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "rt/events/Event.h"

namespace game {

class EventListener {
public:
  using Function = std::function<void(rt::Event&)>;

  EventListener() = default;  // empty: calling it does nothing
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, EventListener> && std::is_invocable_v<F&, rt::Event&>)
  EventListener(F&& fn) : fn_(std::make_shared<Function>(std::forward<F>(fn))) {}

  void operator()(rt::Event& event) const {
    if (fn_ && *fn_) (*fn_)(event);
  }
  bool empty() const { return !fn_; }
  // Same listener: made by the same construction, however often copied.
  bool operator==(const EventListener& other) const { return fn_ == other.fn_; }

private:
  std::shared_ptr<Function> fn_;
};

}  // namespace game
