/*
 * Starts the notification service when an object is constructed and sends polls over the context
 * all objects share. The weak reference to the started context decides whether a construction has
 * to start it.
 */
#include "bridges/qvnotifyservice/QVNotifyExtension.h"

#include <exception>
#include <memory>

#include "core/NativeExtensions.h"
#include "core/ShellServices.h"
#include "rt/core/Error.h"

namespace shell {

using rt::native::NativeValue;

namespace {

NativeBridgeContext shared(QVNotifyExtension::EXTENSION_ID, QVNotifyExtension::CONTEXT_TYPE);
// The context the service was started on; a new runtime's context is started again.
std::weak_ptr<rt::native::ExtensionContext> started;

}  // namespace

QVNotifyExtension::QVNotifyExtension() {
  auto native = shared.get();
  if (!native) {
    shared.reset();
    return;
  }
  if (started.lock() == native) return;
  // Marked before the call, so a start that throws is not repeated on the same context.
  started = native;
  try {
    native->call("initExtension", NativeValue::array());
  } catch (const std::exception&) {
    // The service answers the polls or refuses them; its start has nothing more to say.
  }
}

bool QVNotifyExtension::validChannel(const std::string& channel) {
  // "beta_2" passes and "beta-2" stops at the hyphen; an empty channel passes, as there is no
  // character to refuse.
  for (char c : channel) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

void QVNotifyExtension::checkPollService(const std::string& channel, const std::optional<std::string>& context) {
  // Checked first, so a bad channel gives the same error with or without the extension.
  if (!validChannel(channel)) throw rt::Error(CHANNEL_ERROR);
  auto native = shared.get();
  if (!native) {
    shared.reset();
    throw rt::Error("release notifications are not available on this device");
  }
  // Left outside any try, so a refusal reaches the caller. An absent context still fills the
  // second place with a default value, keeping the list at two elements.
  native->call("checkPollService", NativeValue::array({channel, context ? NativeValue(*context) : NativeValue()}));
}

void QVNotifyExtension::reset() {
  shared.reset();
  started.reset();
}

const ShellServices::Registration resetRegistered{"QVNotifyExtension", ShellServices::ResetStage::Bridges,
                                                  &QVNotifyExtension::reset};

}  // namespace shell
