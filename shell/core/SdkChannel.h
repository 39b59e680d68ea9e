#pragma once
// The one layer under every outside SDK the shell reaches (ad networks, game services, rewards): each
// SDK is a channel of the runtime's native registry, reached by named synchronous calls with a list of
// arguments, and its reports arrive as status events (code and level). A build without the SDK's native
// side (the Linux desktop registers none) gets no channel: every call answers nothing, and the SDK says
// so once in the log, in the player's words. Owned by the class that uses the SDK; loop thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/NativeExtensions.h"
#include "rt/native/ExtensionContext.h"

namespace shell {

class SdkChannel {
public:
  // The channels of the game-service and rewards SDKs: this prefix and the SDK's short name.
  static constexpr const char* EXTENSION_PREFIX = "com.quorvel.sdk.";

  struct Names {
    std::string extensionId;
    std::string contextType;
    std::string displayName;  // the SDK in the player's words ("Google Play games services")
    std::string missingLine;  // logged once when the SDK is missing
    std::string logTag;
  };

  // A game-service or rewards SDK: missingText says what stays off without it.
  SdkChannel(const std::string& shortName, const std::string& displayName, const std::string& missingText);
  explicit SdkChannel(Names names);
  ~SdkChannel();
  SdkChannel(const SdkChannel&) = delete;
  SdkChannel& operator=(const SdkChannel&) = delete;

  // True when this build has the SDK's native side; the first false answer is logged.
  bool available();
  // The call's answer; empty when there is no channel or the call failed (a failure is logged).
  std::optional<rt::native::NativeValue> call(const std::string& name,
                                              rt::native::NativeValue args = rt::native::NativeValue::array());
  // A text answer, a Boolean answer; the fallback otherwise.
  std::string callText(const std::string& name, rt::native::NativeValue args = rt::native::NativeValue::array(),
                       const std::string& fallback = "");
  bool callBool(const std::string& name, rt::native::NativeValue args = rt::native::NativeValue::array(),
                bool fallback = false);

  // The SDK's reports; one listener per SDK object, replaced by a later one, removed with the object.
  void onReport(std::function<void(const rt::native::StatusEvent&)> listener);

  const std::string& extensionId() const { return context_.extensionId(); }

private:
  std::shared_ptr<rt::native::ExtensionContext> native();
  void stopListening();

  Names names_;
  NativeBridgeContext context_;
  bool missingLogged_ = false;
  std::weak_ptr<rt::native::ExtensionContext> listened_;
  rt::native::StatusListenerId listener_;
};

}  // namespace shell
