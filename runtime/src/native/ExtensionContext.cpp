/*
 * Queues status events under a mutex and hands them to listeners later, when deliverStatus runs.
 * Only the queue is locked, so emitStatus may come from another thread, while adding, removing and
 * delivering belong on one thread.
 */
#include "rt/native/ExtensionContext.h"

#include <algorithm>
#include <utility>

namespace rt::native {

ExtensionContext::ExtensionContext(std::string extensionId, std::string contextType)
    : extensionId_(std::move(extensionId)), contextType_(std::move(contextType)) {}

ExtensionContext::~ExtensionContext() = default;

StatusListenerId ExtensionContext::addStatusListener(StatusListener listener) {
  StatusListenerId id{nextListenerId_++};
  listeners_.push_back(std::make_shared<Listener>(Listener{id, std::move(listener), DomainTag()}));
  return id;
}

bool ExtensionContext::removeStatusListener(StatusListenerId id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l->id == id; });
  if (it == listeners_.end()) return false;
  (*it)->removed = true;
  listeners_.erase(it);
  return true;
}

void ExtensionContext::emitStatus(std::string code, std::string level) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back({std::move(code), std::move(level)});
}

void ExtensionContext::deliverStatus() {
  std::vector<StatusEvent> events;
  {
    // Swapped out so that listeners run without the lock; a status they emit waits for the next
    // delivery.
    std::lock_guard lock(queueMutex_);
    events.swap(queue_);
  }
  for (const StatusEvent& event : events) {
    std::erase_if(listeners_, [](const auto& l) { return !l->tag.alive(); });
    // A listener may add or remove others while running. The copy keeps the loop valid, and the
    // removed flag silences those dropped midway.
    auto snapshot = listeners_;
    for (const auto& listener : snapshot) {
      if (listener->removed) continue;
      listener->tag.invoke([&] { listener->fn(event); });
    }
  }
}

}  // namespace rt::native
