#include "bridges/appebee/AppebeeExtension.h"

#include <exception>

#include "core/NativeExtensions.h"

namespace shell {

namespace {

NativeBridgeContext context(AppebeeExtension::EXTENSION_ID, AppebeeExtension::CONTEXT_TYPE);

}  // namespace

void AppebeeExtension::setLoggingEnabled(bool enabled) {
  loggingEnabled_ = enabled;
  auto native = context.get();
  if (!native) return;
  try {
    native->call("setLogging", rt::native::NativeValue::array({enabled}));
  } catch (const std::exception&) {
    // Logging is a convenience of the native side; the app runs the same without it.
  }
}

}  // namespace shell
