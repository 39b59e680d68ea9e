/*
 * Sends every request through one helper that turns a missing context or a throwing call into an
 * empty answer, and leaves each method to decide what that means. Status reports travel the other
 * way: the listener added by initialize passes them to statusCallback and then to the event
 * dispatcher. No report is heard before initialize has found a context.
 */
#include "bridges/amazoninsights/AmazonInsightsExtension.h"

#include <exception>

#include "core/NativeExtensions.h"
#include "core/ShellServices.h"
#include "rt/core/Error.h"

namespace shell {

using rt::native::NativeValue;

std::function<void(const std::string&, const std::string&)> AmazonInsightsExtension::statusCallback;

namespace {

NativeBridgeContext context(AmazonInsightsExtension::EXTENSION_ID, AmazonInsightsExtension::CONTEXT_TYPE,
                           "Amazon Insights is not available on this device; the game's A/B tests keep their defaults");
std::unique_ptr<rt::EventDispatcher> dispatcher;
// Weak, so remembering which context carries the listener does not keep that context alive.
std::weak_ptr<rt::native::ExtensionContext> listened;
rt::native::StatusListenerId listener;

// The answer, or nothing when the native side is missing or fails.
std::optional<NativeValue> call(const char* name, NativeValue args) {
  auto native = context.get();
  if (!native) return std::nullopt;
  try {
    return native->call(name, args);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

rt::EventDispatcher& AmazonInsightsExtension::eventHandler() {
  // Made again after a reset, so a reference taken earlier must not be kept across one.
  if (!dispatcher) dispatcher = std::make_unique<rt::EventDispatcher>();
  return *dispatcher;
}

void AmazonInsightsExtension::initialize(const std::string& a, const std::string& b) {
  call("initialize", NativeValue::array({a, b}));
  auto native = context.get();
  // One listener per context: a second initialize on the same context would otherwise deliver each
  // report twice. A new context gets its own listener.
  if (!native || listened.lock() == native) return;
  listened = native;
  listener = native->addStatusListener([](const rt::native::StatusEvent& event) {
    if (statusCallback) statusCallback(event.code, event.level);
    AmazonInsightsStatusEvent status(event.code, event.level);
    eventHandler().dispatchEvent(status);
  });
}

void AmazonInsightsExtension::loadVariations(const std::string& project) {
  call("loadVariations", NativeValue::array({project}));
}

void AmazonInsightsExtension::recordCustomEvent(const std::string& eventName) {
  call("recordCustomEvent", NativeValue::array({eventName}));
}

bool AmazonInsightsExtension::isVariationLoaded(const std::string& project) {
  auto answer = call("isVariationLoaded", NativeValue::array({project}));
  // An answer of another type, such as the text "true", counts as not loaded.
  return answer && answer->is_boolean() && answer->get<bool>();
}

std::string AmazonInsightsExtension::getVariationVariable(const std::string& project, const std::string& variable,
                                                          const std::string& defaultValue) {
  auto answer = call("getVariationVariable", NativeValue::array({project, variable, defaultValue}));
  // The default is only passed to the native side; it is not a fallback here, so a null answer
  // raises just as a missing one does.
  if (!answer || answer->is_null()) throw rt::Error("Amazon Insights gave no value for " + variable);
  return answer->is_string() ? answer->get<std::string>() : answer->dump();
}

void AmazonInsightsExtension::reset() {
  // Must come before the lines below, which forget the context and the id needed for the removal.
  if (auto native = listened.lock(); native && listener) native->removeStatusListener(listener);
  listened.reset();
  listener = {};
  context.reset();
  statusCallback = nullptr;
  dispatcher.reset();
}

const ShellServices::Registration resetRegistered{"AmazonInsightsExtension", ShellServices::ResetStage::Bridges,
                                                  &AmazonInsightsExtension::reset};

}  // namespace shell
