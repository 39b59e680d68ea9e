/*
 * Wraps one SDK's native channel so that callers get an empty answer or a fallback instead of an
 * exception. Calls and listener registration fetch the channel through native(), which logs its
 * absence once. The listener is tied to the channel it was added to, remembered weakly.
 */
#include "core/OutsideSdk.h"

#include <exception>

#include "core/DebugLog.h"

namespace shell {

OutsideSdk::OutsideSdk(const std::string& shortName, std::string displayName, std::string missingText)
    : context_(EXTENSION_PREFIX + shortName, CONTEXT_TYPE),
      displayName_(std::move(displayName)),
      missingText_(std::move(missingText)) {}

OutsideSdk::~OutsideSdk() { stopListening(); }

std::shared_ptr<rt::native::ExtensionContext> OutsideSdk::native() {
  auto native = context_.get();
  if (!native && !missingLogged_) {
    // Set once per object and not cleared, so a later runtime without the SDK logs nothing more.
    missingLogged_ = true;
    textDebug(displayName_ + " is not available on this device; " + missingText_ + ".");
  }
  return native;
}

bool OutsideSdk::available() { return native() != nullptr; }

std::optional<rt::native::NativeValue> OutsideSdk::call(const std::string& name, rt::native::NativeValue args) {
  auto channel = native();
  if (!channel) return std::nullopt;
  try {
    return channel->call(name, args);
  } catch (const std::exception& e) {
    textDebug(displayName_ + " could not do \"" + name + "\": " + e.what());
    return std::nullopt;
  }
}

bool OutsideSdk::callBool(const std::string& name, rt::native::NativeValue args, bool fallback) {
  auto answer = call(name, std::move(args));
  // An answer of another type, such as the number 1, gives the fallback too.
  return answer && answer->is_boolean() ? answer->get<bool>() : fallback;
}

void OutsideSdk::onReport(std::function<void(const rt::native::StatusEvent&)> listener) {
  // The old listener goes first, so without a channel none remains.
  stopListening();
  auto channel = native();
  if (!channel) return;
  listened_ = channel;
  listener_ = channel->addStatusListener(std::move(listener));
}

void OutsideSdk::stopListening() {
  // A channel that is already gone needs no removal; one that outlives this object must not keep
  // its listener.
  if (auto channel = listened_.lock(); channel && listener_) channel->removeStatusListener(listener_);
  listened_.reset();
  listener_ = {};
}

}  // namespace shell
