/*
 * Forwards set-up and interstitial requests to one shared native context through a helper that
 * drops both results and failures, so callers cannot tell from a call whether an ad was shown.
 */
#include "bridges/chartboost/ChartBoost.h"

#include <exception>

#include "core/NativeExtensions.h"
#include "core/ShellServices.h"

namespace shell {

using rt::native::NativeValue;

namespace {

NativeBridgeContext context(ChartBoost::EXTENSION_ID, ChartBoost::CONTEXT_TYPE);

void callQuietly(const char* name, const NativeValue& args) {
  auto native = context.get();
  if (!native) return;
  try {
    native->call(name, args);
  } catch (const std::exception&) {
    // The network's failures are its own; a request it cannot answer simply shows nothing.
  }
}

}  // namespace

void ChartBoost::initialize(const std::string& appId, const std::string& signature) {
  callQuietly("init", NativeValue::array({appId, signature}));
}

void ChartBoost::showInterstitial(const std::string& location) {
  // An empty location gives a list with no elements, not one holding an empty string; "menu" gives
  // a list of one.
  callQuietly("showInterstitial", location.empty() ? NativeValue::array() : NativeValue::array({location}));
}

// Uses the same lookup as the calls, so asking may itself create the context.
bool ChartBoost::available() { return context.get() != nullptr; }

void ChartBoost::reset() { context.reset(); }

const ShellServices::Registration resetRegistered{"ChartBoost", ShellServices::ResetStage::Bridges,
                                                  &ChartBoost::reset};

}  // namespace shell
