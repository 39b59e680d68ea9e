#pragma once
// The device-keyed store: a local store named after the device's partner id, mirrored to the
// device-store server. The service's prefetch makes it and fetches the server's copy; replies, failures
// and the 20 s time-out arrive later on the loop and end in "dso_synced" or "dso_offline". Start-up
// keeps the one it made for the run; requests and timers hold it weakly. Loop thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "apis/IDeviceStore.h"
#include "rt/loop/Loop.h"

namespace rt {
class LocalStore;
}

namespace shell {

// What one reply of the device-store server says, read without touching any store: the copy to
// merge, nothing (no subObjects member: {} or a list), or a reply that cannot be read (not JSON, an
// empty body, or members of the wrong types). Pure; callable from anywhere.
struct DeviceStoreReply {
  enum class Kind { Store, NoStore, Unreadable };
  Kind kind = Kind::NoStore;
  std::string problem;  // Unreadable: why, for the log
  // Store: the keys to set in this order (the subObjects, then "s." + each server setting, then
  // "s:packageNames" as a list of texts), later ones over earlier ones.
  std::vector<std::pair<std::string, nlohmann::json>> values;

  static DeviceStoreReply read(const std::string& text);
};

class DeviceSharedObject : public IDeviceStore, public std::enable_shared_from_this<DeviceSharedObject> {
public:
  static constexpr double MANUAL_TIME_OUT_MS = 20000;
  static constexpr const char* SERVER_ROOT_SETTING = "dsb";
  static constexpr const char* DEFAULT_SERVER_ROOT = "https://dso.quorvel.example/";
  static constexpr const char* DESKTOP_CONTEXT = "desktop";

  // The store server's root address, ending in a slash.
  static std::string serverRoot();
  // The local store's name for a device id: one key of its own whatever the id holds (empty, blanks,
  // separators or the name of another store), so it never meets the shell's other stores.
  static std::string storeNameFor(const std::string& xido);
  // Keys the server owns: never posted back.
  static bool serverOwned(const std::string& key);

  // Over an open local store; nothing is sent until fetch().
  DeviceSharedObject(std::string xido, std::string packageName, std::string context, rt::LocalStore& local);
  ~DeviceSharedObject() override;

  // Arms the time-out and asks the server for its copy (in the desktop context: offline at once).
  void fetch();

  const std::string xido;
  const std::string packageName;
  const std::string context;
  // Set once a server reply has been merged.
  bool synced = false;
  // Set when the store goes offline; it stays set for the run.
  bool isDsoOffline = false;

  // The local store's values: string keys, JSON values.
  const nlohmann::json& data() const;

  // Implements IDeviceStore.
  bool hasValue(const std::string& key) const override;
  nlohmann::json value(const std::string& key) const override;
  // The ads switch is written to the device at once: it must survive a run that ends before a flush.
  void setValue(const std::string& key, nlohmann::json value) override;
  void dump() override;
  void flush() override { flush(0); }
  void transmitEvent(const std::string& event, nlohmann::json data) override;
  bool offline() const override { return isDsoOffline; }

  // Posts the store, then writes it locally; false when the local write failed. The disk-space hint
  // is accepted for callers' sake: the local store needs none.
  bool flush(int minDiskSpace);
  // Goes offline: once per run, with "dso_offline".
  void dsoOffline();

  // The key of the ads switch, "air." + application id + "_disableAds".
  static std::string disableAdsKey();

private:
  void transmit();
  void send(const std::string& method, const std::string& url, const std::optional<std::string>& body);
  void logRequest(const std::string& method, const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers);
  void handleReply(const std::string& text);
  void stopTimeOut();

  rt::LocalStore& local_;
  rt::ScopedTimer manualTimeOut_;
};

// Makes the run's device store: the local store for a device id is opened once per run and reused,
// without a second fetch. Held by ShellServices; loop thread only.
class DeviceStoreService : public IDeviceStoreService {
public:
  // Implements IDeviceStoreService.
  std::shared_ptr<IDeviceStore> prefetch(const std::string& xido, const std::string& packageName,
                                         const std::optional<std::string>& context) override;
  std::shared_ptr<IDeviceStore> instance() const override { return instance_; }

  const std::shared_ptr<DeviceSharedObject>& store() const { return instance_; }

private:
  std::shared_ptr<DeviceSharedObject> instance_;
  // Device id to the local store opened for it in this run.
  std::map<std::string, rt::LocalStore*> fetchCache_;
};

}  // namespace shell
