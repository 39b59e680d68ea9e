#pragma once
// One context of a native extension: named synchronous calls and status events. Made by a
// rt::native::Registry (or directly by a test) and shared with the bridge that asked for it. Calls
// and listeners belong to the loop thread; the native side may raise status events from any thread,
// and listeners get them later on the loop (Registry::poll delivers them).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rt/core/Domain.h"

namespace rt::native {

// Arguments (a list) and results of native calls.
using NativeValue = nlohmann::json;

struct StatusEvent {
  std::string code;
  std::string level;
};

using StatusListener = std::function<void(const StatusEvent&)>;

struct StatusListenerId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  auto operator<=>(const StatusListenerId&) const = default;
};

class ExtensionContext {
public:
  ExtensionContext(std::string extensionId, std::string contextType);
  virtual ~ExtensionContext();
  ExtensionContext(const ExtensionContext&) = delete;
  ExtensionContext& operator=(const ExtensionContext&) = delete;

  const std::string& extensionId() const { return extensionId_; }
  const std::string& contextType() const { return contextType_; }

  // A named synchronous call with a list of arguments. Throws rt::Error when the call fails or the
  // extension has no call of that name.
  virtual NativeValue call(const std::string& name, const NativeValue& args) = 0;

  // Listeners are tagged with the domain current when added and dropped with it. A listener added
  // or removed while events are delivered takes effect from the next event.
  StatusListenerId addStatusListener(StatusListener listener);
  bool removeStatusListener(StatusListenerId id);
  std::size_t statusListenerCount() const { return listeners_.size(); }

  // The native side raises an event; it is only queued here (any thread).
  void emitStatus(std::string code, std::string level);
  // Hands the queued events to the listeners, in the order raised. Loop thread only.
  void deliverStatus();

private:
  struct Listener {
    StatusListenerId id;
    StatusListener fn;
    DomainTag tag;
    bool removed = false;
  };

  std::string extensionId_;
  std::string contextType_;
  std::vector<std::shared_ptr<Listener>> listeners_;
  std::uint64_t nextListenerId_ = 1;
  std::mutex queueMutex_;
  std::vector<StatusEvent> queue_;
};

}  // namespace rt::native
