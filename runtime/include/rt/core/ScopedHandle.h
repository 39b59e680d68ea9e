#pragma once
// Owns one registration (a listener, a timer, a request) and undoes it when dropped. Move-only;
// release() lets the registration go on without it. Harmless after its owner is gone: the owner's
// LifeGuard tells it so. Used on the loop thread only.
#include <utility>

#include "rt/core/LifeGuard.h"

namespace rt {

// Owner gives lifeWatch(); Undo is the member that ends a registration by its id.
template <class Owner, class Id, auto Undo>
class ScopedHandle {
public:
  ScopedHandle() = default;
  ScopedHandle(Owner& owner, Id id) : owner_(&owner), watch_(owner.lifeWatch()), id_(id) {}
  ~ScopedHandle() { reset(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ScopedHandle(ScopedHandle&& other) noexcept
      : owner_(other.owner_), watch_(std::move(other.watch_)), id_(other.release()) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) {
      reset();
      owner_ = other.owner_;
      watch_ = std::move(other.watch_);
      id_ = other.release();
    }
    return *this;
  }

  Id id() const { return id_; }
  explicit operator bool() const { return static_cast<bool>(id_); }

  // Undoes the registration now (when its owner is still there) and holds nothing after.
  void reset() {
    Owner* owner = owner_;
    Id id = release();
    if (id && watch_) (owner->*Undo)(id);
  }
  // Holds nothing after; the registration stays. Returns its id.
  Id release() {
    Id id = id_;
    id_ = Id{};
    owner_ = nullptr;
    return id;
  }

private:
  Owner* owner_ = nullptr;
  LifeGuard::Watch watch_;
  Id id_{};
};

}  // namespace rt
