#pragma once
// The one layer under the shell's game-service and rewards SDKs (Google Play games services, Amazon
// GameCircle, Gramble, Giftiz): each SDK is a channel of the runtime's native registry, extension id
// "com.quorvel.sdk." + the SDK's short name, reached by named synchronous calls with a list of
// arguments, and its reports arrive as status events (code and level). A build without the SDK's
// native side (the Linux desktop registers none) gets no channel: every call answers nothing, and the
// SDK says so once in the debug log. Owned by the class that uses the SDK; loop thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/NativeExtensions.h"
#include "rt/native/ExtensionContext.h"

namespace shell {

class OutsideSdk {
public:
  static constexpr const char* EXTENSION_PREFIX = "com.quorvel.sdk.";
  static constexpr const char* CONTEXT_TYPE = "Sdk";

  // missingText tells the player what stays off without the SDK ("leaderboards and achievements
  // stay off").
  OutsideSdk(const std::string& shortName, std::string displayName, std::string missingText);
  ~OutsideSdk();
  OutsideSdk(const OutsideSdk&) = delete;
  OutsideSdk& operator=(const OutsideSdk&) = delete;

  // True when this build has the SDK's native side; the first false answer is logged.
  bool available();
  // The call's answer; empty when there is no channel or the call failed (a failure is logged).
  std::optional<rt::native::NativeValue> call(const std::string& name,
                                              rt::native::NativeValue args = rt::native::NativeValue::array());
  bool callBool(const std::string& name, rt::native::NativeValue args = rt::native::NativeValue::array(),
                bool fallback = false);

  // The SDK's reports; one listener per SDK object, replaced by a later one, removed with the object.
  void onReport(std::function<void(const rt::native::StatusEvent&)> listener);

  const std::string& extensionId() const { return context_.extensionId(); }

private:
  std::shared_ptr<rt::native::ExtensionContext> native();
  void stopListening();

  NativeBridgeContext context_;
  std::string displayName_;
  std::string missingText_;
  bool missingLogged_ = false;
  std::weak_ptr<rt::native::ExtensionContext> listened_;
  rt::native::StatusListenerId listener_;
};

}  // namespace shell
