/*
 * Connects each object to the shared native context, starts that context once, and turns its
 * status reports into events on the object itself. Every live object has its own listener, so one
 * native report reaches all of them. Construction decides availability for good: an object that
 * found no context never asks again.
 */
#include "bridges/applovin/ApplovinExtension.h"

#include <exception>

#include "core/NativeExtensions.h"
#include "rt/core/Log.h"

namespace shell {

using rt::native::NativeValue;

namespace {

NativeBridgeContext context(ApplovinExtension::EXTENSION_ID, ApplovinExtension::CONTEXT_TYPE);
// The context already told to initialise itself.
std::weak_ptr<rt::native::ExtensionContext> initialised;

// Compares ownership without locking; the expiry check keeps a dead context from matching.
bool same(const std::weak_ptr<rt::native::ExtensionContext>& a, const std::shared_ptr<rt::native::ExtensionContext>& b) {
  return !a.expired() && !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

ApplovinExtension::ApplovinExtension() : native_(context.get()) {
  if (!native_) {
    rt::log(rt::LogLevel::Debug, CONTEXT_TYPE, "Failed to create extension context.");
    return;
  }
  if (!same(initialised, native_)) {
    // Marked before the call, so a failed initialise isn't retried by later objects on the same
    // context.
    initialised = native_;
    try {
      native_->call("initialise", NativeValue::array());
    } catch (const std::exception& e) {
      rt::log(rt::LogLevel::Debug, CONTEXT_TYPE, std::string("initialise failed: ") + e.what());
    }
  }
  statusListener_ = native_->addStatusListener([this](const rt::native::StatusEvent& status) {
    // Only the exact text "false" means failure; "true", an empty level or anything else counts as
    // success.
    ApplovinEvent event(ApplovinEvent::AD_STATUS_UPDATED, status.level != "false");
    dispatchEvent(event);
  });
}

ApplovinExtension::~ApplovinExtension() {
  // The listener captures this object, so it must not outlive it.
  if (native_ && statusListener_) native_->removeStatusListener(statusListener_);
}

void ApplovinExtension::showInterstitialAd() {
  if (!native_) return;
  try {
    native_->call("showInterstitialAd", NativeValue::array());
  } catch (const std::exception& e) {
    rt::log(rt::LogLevel::Debug, CONTEXT_TYPE, std::string("showInterstitialAd failed: ") + e.what());
  }
}

}  // namespace shell
