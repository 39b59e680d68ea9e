#pragma once
// Tells a callback whether the object that scheduled it is still there. The owner holds a LifeGuard as
// a member; callbacks capture a Watch of it and do nothing once the owner is gone. Not thread-safe:
// used on the loop thread only.
#include <memory>
#include <utility>

namespace rt {

class LifeGuard {
public:
  // A weak view of a guard. Reads dead once its guard is destroyed or renewed; a default one is dead.
  class Watch {
  public:
    Watch() = default;
    bool alive() const { return !token_.expired(); }
    explicit operator bool() const { return alive(); }

  private:
    friend class LifeGuard;
    explicit Watch(std::weak_ptr<const void> token) : token_(std::move(token)) {}
    std::weak_ptr<const void> token_;
  };

  LifeGuard() : token_(std::make_shared<char>(0)) {}
  // An owner that is copied or moved keeps its own guard: watches belong to one object.
  LifeGuard(const LifeGuard&) : LifeGuard() {}
  LifeGuard& operator=(const LifeGuard&) { return *this; }

  Watch watch() const { return Watch(token_); }
  // Ends every watch handed out so far, for an owner that starts over (a new attempt, a reload).
  void renew() { token_ = std::make_shared<char>(0); }

  // fn wrapped so that it runs only while the guard lives; its result, if any, is dropped.
  template <class Fn>
  auto bind(Fn fn) const {
    return [watch = watch(), fn = std::move(fn)](auto&&... args) mutable {
      if (watch) fn(std::forward<decltype(args)>(args)...);
    };
  }

private:
  std::shared_ptr<const void> token_;
};

}  // namespace rt
