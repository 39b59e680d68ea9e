#pragma once
// The device-keyed store synchronised with the back end, as start-up uses it: prefetch once, hear
// "dso_synced" and "dso_offline", read and write keys, dump and flush. The service is held by
// ShellServices; the store it gives lives for the run. Loop thread only.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "rt/events/EventDispatcher.h"

namespace shell {

class IDeviceStore : public rt::EventDispatcher {
public:
  static constexpr const char* EVENT_SYNCED = "dso_synced";
  static constexpr const char* EVENT_OFFLINE = "dso_offline";

  // True when the key holds a value (a stored null counts as none).
  virtual bool hasValue(const std::string& key) const = 0;
  virtual nlohmann::json value(const std::string& key) const = 0;
  virtual void setValue(const std::string& key, nlohmann::json value) = 0;
  // Every key and value to the debug log.
  virtual void dump() = 0;
  // Writes locally and posts to the server.
  virtual void flush() = 0;
  // Posts one event to the server (the house ad's path); a store without a server drops it.
  virtual void transmitEvent(const std::string& event, nlohmann::json data) {}
  // True once the store has gone offline; it stays so for the run.
  virtual bool offline() const { return false; }
};

class IDeviceStoreService {
public:
  virtual ~IDeviceStoreService() = default;
  // Builds the store for the device and starts its fetch; null when there is none.
  virtual std::shared_ptr<IDeviceStore> prefetch(const std::string& xido, const std::string& packageName,
                                                 const std::optional<std::string>& context) = 0;
  // The store the last prefetch made; null before it, or when there is none.
  virtual std::shared_ptr<IDeviceStore> instance() const { return nullptr; }
};

class NullDeviceStoreService : public IDeviceStoreService {
public:
  std::shared_ptr<IDeviceStore> prefetch(const std::string&, const std::string&,
                                         const std::optional<std::string>&) override {
    return nullptr;
  }
};

}  // namespace shell
