/*
 * Gives an advert adapter named calls and status reports over one network's native extension, and
 * keeps a missing extension or a failed call from reaching it as an exception. Every call goes
 * through native(), which asks the context for the channel each time and logs its absence once.
 * call() turns absence and exceptions into an empty optional; callText() and callBool() also
 * replace an answer of the wrong type with the fallback.
 */
#include "qvgamewrapper/adservices/AdNetworkSdk.h"

#include <exception>

#include "rt/core/Log.h"

namespace shell {

using rt::native::NativeValue;

namespace {
constexpr const char* LOG_TAG = "AdNetworkSdk";
}  // namespace

// Members are initialised in the order they are declared, so context_ reads the name before
// displayName_ moves it away; keep context_ declared first. The short name "heyzap" gives the
// extension id "com.quorvel.adsdk.heyzap".
AdNetworkSdk::AdNetworkSdk(const std::string& shortName, std::string displayName)
    : context_(EXTENSION_PREFIX + shortName, displayName), displayName_(std::move(displayName)) {}

AdNetworkSdk::~AdNetworkSdk() {
  // The channel is held weakly, so listening does not keep it alive; if it has already gone, there
  // is nothing to remove.
  if (auto listened = listened_.lock(); listened && listener_) listened->removeStatusListener(listener_);
}

std::shared_ptr<rt::native::ExtensionContext> AdNetworkSdk::native() {
  auto native = context_.get();
  if (!native && !missingLogged_) {
    missingLogged_ = true;
    rt::logWarning(LOG_TAG, displayName_ + " adverts are not available on this device; its turns show no advert");
  }
  return native;
}

bool AdNetworkSdk::available() { return native() != nullptr; }

std::optional<NativeValue> AdNetworkSdk::call(const std::string& name, NativeValue args) {
  auto sdk = native();
  if (!sdk) return std::nullopt;
  try {
    return sdk->call(name, args);
  } catch (const std::exception& e) {
    rt::logWarning(LOG_TAG, displayName_ + " could not do \"" + name + "\": " + e.what());
    return std::nullopt;
  }
}

std::string AdNetworkSdk::callText(const std::string& name, NativeValue args, const std::string& fallback) {
  auto answer = call(name, std::move(args));
  return answer && answer->is_string() ? answer->get<std::string>() : fallback;
}

bool AdNetworkSdk::callBool(const std::string& name, NativeValue args, bool fallback) {
  auto answer = call(name, std::move(args));
  return answer && answer->is_boolean() ? answer->get<bool>() : fallback;
}

void AdNetworkSdk::onReport(std::function<void(const rt::native::StatusEvent&)> listener) {
  auto sdk = native();
  if (!sdk) return;
  // The old listener is removed from the channel it was added to, which need not be the one
  // native() has just returned.
  if (auto old = listened_.lock(); old && listener_) old->removeStatusListener(listener_);
  listened_ = sdk;
  listener_ = sdk->addStatusListener(std::move(listener));
}

}  // namespace shell
