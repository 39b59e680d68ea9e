/*
 * Reaches one SDK through its native channel and turns absence, exceptions and answers of the
 * wrong type into empty results or fallbacks. The channel is looked up again on each use through
 * native(), so a new runtime is noticed. callText and callBool build on call, and a report
 * listener stays paired with the channel that issued its id.
 */
#include "core/SdkChannel.h"

#include <exception>

#include "qvgamewrapper/ALSettings.h"
#include "rt/core/Log.h"

namespace shell {

using rt::native::NativeValue;

// The display name also serves as the log tag.
SdkChannel::SdkChannel(const std::string& shortName, const std::string& displayName, const std::string& missingText)
    : SdkChannel(Names{EXTENSION_PREFIX + shortName, displayName, displayName,
                       displayName + " is not available on this device; " + missingText, "SdkChannel"}) {}

// names_ is declared before context_, so it is already filled when context_ reads it; the
// parameter has been moved from by then.
SdkChannel::SdkChannel(Names names) : names_(std::move(names)), context_(names_.extensionId, names_.contextType) {}

SdkChannel::~SdkChannel() { stopListening(); }

std::shared_ptr<rt::native::ExtensionContext> SdkChannel::native() {
  auto native = context_.get();
  if (!native && !missingLogged_) {
    // Cleared nowhere, so the line appears once per object, even across runtimes.
    missingLogged_ = true;
    rt::logWarning(names_.logTag, names_.missingLine);
  }
  return native;
}

bool SdkChannel::available() { return native() != nullptr; }

std::optional<NativeValue> SdkChannel::call(const std::string& name, NativeValue args) {
  auto sdk = native();
  if (!sdk) return std::nullopt;
  try {
    return sdk->call(name, args);
  } catch (const std::exception& e) {
    // What the native side says may echo the arguments, keys among them.
    rt::logWarning(names_.logTag, ALSettings::redactSecrets(names_.displayName + " could not do \"" + name +
                                                             "\": " + e.what()));
    return std::nullopt;
  }
}

std::string SdkChannel::callText(const std::string& name, NativeValue args, const std::string& fallback) {
  auto answer = call(name, std::move(args));
  // A missing channel, a failed call and an answer that is no string all end in the fallback.
  return answer && answer->is_string() ? answer->get<std::string>() : fallback;
}

bool SdkChannel::callBool(const std::string& name, NativeValue args, bool fallback) {
  auto answer = call(name, std::move(args));
  return answer && answer->is_boolean() ? answer->get<bool>() : fallback;
}

void SdkChannel::onReport(std::function<void(const rt::native::StatusEvent&)> listener) {
  auto sdk = native();
  if (!sdk) return;
  // Reached only with a channel in hand: when the SDK is missing, an earlier listener stays
  // registered.
  stopListening();
  listened_ = sdk;
  listener_ = sdk->addStatusListener(std::move(listener));
}

void SdkChannel::stopListening() {
  // The id means something only to the channel that gave it, so removal goes through listened_,
  // not a fresh lookup that might return another channel.
  if (auto channel = listened_.lock(); channel && listener_) channel->removeStatusListener(listener_);
  listened_.reset();
  listener_ = {};
}

}  // namespace shell
