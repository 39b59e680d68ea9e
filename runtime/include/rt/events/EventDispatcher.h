#pragma once
// Listener lists and the three-phase dispatch. Listeners are called in priority order (higher first,
// then in the order added); a listener added during a dispatch is not called by it, one removed during
// it is not called any more. The list is copied only when it changes during a dispatch.
// Called only on the loop thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/Domain.h"
#include "rt/core/LifeGuard.h"
#include "rt/core/ScopedHandle.h"
#include "rt/events/Event.h"

namespace rt {

struct ListenerId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  auto operator<=>(const ListenerId&) const = default;
};

using Listener = std::function<void(Event&)>;

class EventDispatcher {
public:
  EventDispatcher();
  virtual ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  ListenerId addEventListener(const std::string& type, Listener fn, bool useCapture = false, int priority = 0);
  bool removeEventListener(ListenerId id);
  // The same registration, removed when the returned handle is dropped.
  ScopedHandle<EventDispatcher, ListenerId, &EventDispatcher::removeEventListener> listen(
      const std::string& type, Listener fn, bool useCapture = false, int priority = 0);
  void removeAllListeners();
  // Removes every listener tagged with the domain.
  void removeListenersOf(const Domain& domain);
  bool hasEventListener(const std::string& type) const;
  // True when this object or an ancestor listens for the type.
  bool willTrigger(const std::string& type) const;

  // Sends the event through capture, target and (if it bubbles) bubble phases.
  // Returns false when a listener prevented its default.
  bool dispatchEvent(Event& event);
  // Only the target's own listeners hear it: no capture, no bubbling (broadcast events like enterFrame).
  bool dispatchAtTarget(Event& event);
  // Convenience: dispatch a plain event of the type.
  bool dispatchEvent(const std::string& type, bool bubbles = false);

  // Reads dead once this dispatcher is destroyed; scoped listeners check it before removing.
  LifeGuard::Watch lifeWatch() const { return lifeGuard_.watch(); }

protected:
  // The chain above this object, nearest first; display objects give their parents.
  virtual EventDispatcher* eventParent() const { return nullptr; }
  // Keeps this object alive while an event travels through it (display objects return themselves).
  virtual std::shared_ptr<const void> dispatchGuard() const { return nullptr; }
  // Told when the first listener of a type arrives or the last one goes.
  virtual void listenersChanged(const std::string& type, bool present) {}

private:
  struct Record {
    ListenerId id;
    Listener fn;
    bool capture;
    int priority;
    DomainTag tag;
    bool removed = false;
  };
  using RecordList = std::vector<std::shared_ptr<Record>>;

  void invoke(Event& event, bool capturePhase);
  RecordList& mutableList(const std::string& type);

  std::map<std::string, std::shared_ptr<RecordList>> listeners_;
  LifeGuard lifeGuard_;
};

// A listener that is removed when this handle is dropped.
using ScopedListener = ScopedHandle<EventDispatcher, ListenerId, &EventDispatcher::removeEventListener>;

}  // namespace rt
