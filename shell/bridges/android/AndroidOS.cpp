/*
 * Passes each of the four texts through one helper, as a single-element argument list on a shared
 * context that lasts until reset.
 */
#include "bridges/android/AndroidOS.h"

#include <exception>

#include "core/NativeExtensions.h"
#include "core/ShellServices.h"

namespace shell {

namespace {

NativeBridgeContext context(AndroidOS::EXTENSION_ID, AndroidOS::CONTEXT_TYPE);

void callWithText(const char* name, const std::string& text) {
  auto native = context.get();
  // The lookup stands outside the try, so only a failure of the call itself is swallowed.
  if (!native) return;
  try {
    native->call(name, rt::native::NativeValue::array({text}));
  } catch (const std::exception&) {
    // The device without this call behaves like one without the extension.
  }
}

}  // namespace

// The quoted names are what the native side is asked for, so renaming a method must leave its
// string unchanged.
void AndroidOS::launchViewIntent(const std::string& url) { callWithText("launchViewIntent", url); }
void AndroidOS::logDebug(const std::string& text) { callWithText("logDebug", text); }
void AndroidOS::logError(const std::string& text) { callWithText("logError", text); }
void AndroidOS::makeToast(const std::string& text) { callWithText("makeToast", text); }

void AndroidOS::reset() { context.reset(); }

const ShellServices::Registration resetRegistered{"AndroidOS", ShellServices::ResetStage::Bridges, &AndroidOS::reset};

}  // namespace shell
