#include "rt/events/EventDispatcher.h"

#include <algorithm>

namespace rt {

namespace {
// Shared by all dispatchers, so an id given to the wrong one matches nothing there.
std::uint64_t nextListenerId = 1;
}

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

// Call this anew before each change, since a list fetched earlier may meanwhile be held by a
// dispatch. An unknown type gets an empty entry, which the caller has to fill or erase.
EventDispatcher::RecordList& EventDispatcher::mutableList(const std::string& type) {
  auto& list = listeners_[type];
  if (!list) {
    list = std::make_shared<RecordList>();
  } else if (list.use_count() > 1) {
    // A dispatch holds the current list: copy on write so it keeps walking its snapshot.
    list = std::make_shared<RecordList>(*list);
  }
  return *list;
}

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener fn, bool useCapture, int priority) {
  ListenerId id{nextListenerId++};
  // Asked before the insert, after which the answer would be yes for every call.
  bool first = !hasEventListener(type);
  auto& list = mutableList(type);
  auto record = std::make_shared<Record>(Record{id, std::move(fn), useCapture, priority, DomainTag()});
  // Higher priorities come first and equal ones keep their order of adding: with 5, 0, 0 in the
  // list, a new 3 lands after the 5 and a new 0 goes last.
  auto pos = std::upper_bound(list.begin(), list.end(), priority,
                              [](int p, const std::shared_ptr<Record>& r) { return p > r->priority; });
  list.insert(pos, std::move(record));
  if (first) listenersChanged(type, true);
  return id;
}

bool EventDispatcher::removeEventListener(ListenerId id) {
  for (auto& [type, list] : listeners_) {
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& r) { return r->id == id; });
    if (it == list->end()) continue;
    (*it)->removed = true;
    // Erasing the map entry destroys the key that type refers to, and listenersChanged still needs
    // the name afterwards.
    std::string typeCopy = type;
    auto& mutable_ = mutableList(typeCopy);
    // Searched again because mutableList may have copied the list, leaving the earlier iterator in
    // the old one.
    mutable_.erase(std::find_if(mutable_.begin(), mutable_.end(), [&](const auto& r) { return r->id == id; }));
    if (mutable_.empty()) {
      // dispatchEvent takes a mere map entry as a sign that somebody listens, so empty lists must
      // not stay.
      listeners_.erase(typeCopy);
      listenersChanged(typeCopy, false);
    }
    return true;
  }
  return false;
}

ScopedListener EventDispatcher::listen(const std::string& type, Listener fn, bool useCapture, int priority) {
  return ScopedListener(*this, addEventListener(type, std::move(fn), useCapture, priority));
}

void EventDispatcher::removeAllListeners() {
  // Moved out first, so listenersChanged sees the listeners already gone, and any added from there
  // are not caught up in this loop.
  auto old = std::move(listeners_);
  listeners_.clear();
  for (auto& [type, list] : old) {
    for (auto& record : *list) record->removed = true;
    listenersChanged(type, false);
  }
}

void EventDispatcher::removeListenersOf(const Domain& domain) {
  // Ids are collected first because removeEventListener changes the map and lists walked here.
  std::vector<ListenerId> ids;
  for (auto& [type, list] : listeners_)
    for (auto& record : *list)
      if (record->tag.belongsTo(domain)) ids.push_back(record->id);
  for (ListenerId id : ids) removeEventListener(id);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
  auto it = listeners_.find(type);
  return it != listeners_.end() && !it->second->empty();
}

// Ignores capture and bubbling, so true does not promise that a given event will reach a listener.
bool EventDispatcher::willTrigger(const std::string& type) const {
  for (const EventDispatcher* d = this; d; d = d->eventParent())
    if (d->hasEventListener(type)) return true;
  return false;
}

void EventDispatcher::invoke(Event& event, bool capturePhase) {
  auto it = listeners_.find(event.type());
  if (it == listeners_.end()) return;
  std::shared_ptr<RecordList> snapshot = it->second;  // holding it makes later changes copy
  for (const auto& record : *snapshot) {
    if (record->removed || record->capture != capturePhase) continue;
    record->tag.invoke([&] { record->fn(event); });
    // A plain stop is not checked here: the other listeners of this object still run, and
    // dispatchEvent then ends the path.
    if (event.stoppedImmediate_) break;
  }
}

bool EventDispatcher::dispatchEvent(Event& event) {
  // Only the stop flags are reset; prevented_ carries over when an event is dispatched again.
  event.stopped_ = event.stoppedImmediate_ = false;
  // Most events find nobody listening anywhere on their path (every object put on the stage gets
  // "addedToStage"): then there is no path to fix and nothing to call.
  auto listens = [&event](const EventDispatcher* d) {
    return !d->listeners_.empty() && d->listeners_.count(event.type()) != 0;
  };
  bool heard = listens(this);
  for (EventDispatcher* p = eventParent(); p && !heard; p = p->eventParent()) heard = listens(p);
  if (!heard) {
    event.target_ = this;
    event.phase_ = EventPhase::None;
    event.currentTarget_ = nullptr;
    return !event.prevented_;
  }
  // The propagation path is fixed when dispatch starts: a listener that moves or removes an object
  // does not change where this event goes.
  std::vector<EventDispatcher*> ancestors;
  // Held until the dispatch returns, because the raw pointers in ancestors are used after
  // listeners have run.
  std::vector<std::shared_ptr<const void>> guards{dispatchGuard()};
  for (EventDispatcher* p = eventParent(); p; p = p->eventParent()) {
    ancestors.push_back(p);
    guards.push_back(p->dispatchGuard());
  }

  event.target_ = this;
  event.stopped_ = event.stoppedImmediate_ = false;

  event.phase_ = EventPhase::Capturing;
  // For a target inside A inside B, ancestors holds A, B: capturing visits B then A, bubbling A
  // then B.
  for (auto it = ancestors.rbegin(); it != ancestors.rend() && !event.stopped_; ++it) {
    event.currentTarget_ = *it;
    (*it)->invoke(event, true);
  }
  if (!event.stopped_) {
    event.phase_ = EventPhase::AtTarget;
    event.currentTarget_ = this;
    // Capture listeners of the target itself are not called.
    invoke(event, false);
  }
  if (event.bubbles()) {
    event.phase_ = EventPhase::Bubbling;
    for (auto it = ancestors.begin(); it != ancestors.end() && !event.stopped_; ++it) {
      event.currentTarget_ = *it;
      (*it)->invoke(event, false);
    }
  }
  event.phase_ = EventPhase::None;
  event.currentTarget_ = nullptr;
  return !event.prevented_;
}

// Parents hear nothing of this event, whatever bubbles() says.
bool EventDispatcher::dispatchAtTarget(Event& event) {
  auto guard = dispatchGuard();
  event.target_ = event.currentTarget_ = this;
  event.stopped_ = event.stoppedImmediate_ = false;
  event.phase_ = EventPhase::AtTarget;
  invoke(event, false);
  event.phase_ = EventPhase::None;
  event.currentTarget_ = nullptr;
  return !event.prevented_;
}

bool EventDispatcher::dispatchEvent(const std::string& type, bool bubbles) {
  // Unheard, a new event would only be made and dropped (its type copied, off the heap when long):
  // nothing can prevent it, so it is not made at all.
  auto listens = [&type](const EventDispatcher* d) { return !d->listeners_.empty() && d->listeners_.count(type) != 0; };
  bool heard = listens(this);
  for (EventDispatcher* p = eventParent(); p && !heard; p = p->eventParent()) heard = listens(p);
  if (!heard) return true;
  Event event(type, bubbles);
  return dispatchEvent(event);
}

}  // namespace rt
