#pragma once
// The one layer under the ad-network adapters: each network's SDK is a channel of the runtime's native
// registry, extension id "com.quorvel.adsdk." + the network's short name, reached by named synchronous
// calls with a list of arguments, and its reports arrive as status events (code and level). A build
// without the network's native side (the Linux desktop registers none) gets no channel: every call
// answers nothing, and the adapter says so once in the log. Owned by its adapter; loop thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/NativeExtensions.h"
#include "rt/native/ExtensionContext.h"

namespace shell {

class AdNetworkSdk {
public:
  static constexpr const char* EXTENSION_PREFIX = "com.quorvel.adsdk.";

  // displayName names the network in the player's words ("Heyzap").
  AdNetworkSdk(const std::string& shortName, std::string displayName);
  ~AdNetworkSdk();
  AdNetworkSdk(const AdNetworkSdk&) = delete;
  AdNetworkSdk& operator=(const AdNetworkSdk&) = delete;

  // True when this build has the network's native side; the first false answer is logged.
  bool available();
  // The call's answer; empty when there is no channel or the call failed (a failure is logged).
  std::optional<rt::native::NativeValue> call(const std::string& name,
                                              rt::native::NativeValue args = rt::native::NativeValue::array());
  // A text answer, a Boolean answer; the fallback otherwise.
  std::string callText(const std::string& name, rt::native::NativeValue args = rt::native::NativeValue::array(),
                       const std::string& fallback = "");
  bool callBool(const std::string& name, rt::native::NativeValue args = rt::native::NativeValue::array(),
                bool fallback = false);

  // The network's reports; one listener per SDK object, removed with it.
  void onReport(std::function<void(const rt::native::StatusEvent&)> listener);

  const std::string& extensionId() const { return context_.extensionId(); }

private:
  std::shared_ptr<rt::native::ExtensionContext> native();

  NativeBridgeContext context_;
  std::string displayName_;
  bool missingLogged_ = false;
  std::weak_ptr<rt::native::ExtensionContext> listened_;
  rt::native::StatusListenerId listener_;
};

}  // namespace shell
