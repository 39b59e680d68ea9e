#include "bridges/referral/ReferralExtension.h"

#include <exception>

#include "apis/QVGameDataAPI.h"
#include "apis/ServerAddress.h"
#include "bridges/referral/ReferralTransmitter.h"
#include "core/NativeExtensions.h"
#include "core/ShellServices.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/store/LocalStore.h"

namespace shell {

using rt::native::NativeValue;

namespace {

NativeBridgeContext context(ReferralExtension::EXTENSION_ID, ReferralExtension::CONTEXT_TYPE);

// The text of a call, or failed when it throws or answers no text; noExtension without the context.
std::string callText(const char* name, const char* noExtension, const char* failed) {
  auto native = context.get();
  if (!native) return noExtension;
  try {
    NativeValue reply = native->call(name, NativeValue::array());
    return reply.is_string() ? reply.get<std::string>() : std::string(failed);
  } catch (const std::exception&) {
    return failed;
  }
}

// A value that is not text becomes compact JSON, so the number 7 gives "7". The replace handler
// swaps invalid UTF-8 for U+FFFD; without it dump would throw, and getReferral would lose every
// pair.
std::string asText(const NativeValue& value) {
  return value.is_string() ? value.get<std::string>()
                           : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string ReferralExtension::zamEndpoint() { return QVGameDataAPI::baseURL() + "api/logInstall"; }

std::string ReferralExtension::appebeeEndpoint() {
  return serverBaseAddress(APPEBEE_BASE_SETTING, DEFAULT_APPEBEE_BASE) + APPEBEE_PATH;
}

bool ReferralExtension::available() { return context.get() != nullptr; }

std::string ReferralExtension::getDeviceID() {
  // The two fallbacks differ so that a missing extension can be told from a failed call in the
  // recorded id.
  return callText("getDeviceID", "x0000000-00000000", "x100000-00000000");
}

std::string ReferralExtension::getPackageName() { return callText("getPackageName", "unknown(1)", "unknown(2)"); }

std::string ReferralExtension::getReferralTag() {
  auto native = context.get();
  if (!native) return "";
  try {
    NativeValue reply = native->call("getReferralTag", NativeValue::array());
    // An absent tag comes back as null.
    if (reply.is_null()) return "";
    // Unlike an absent tag, a reply of another type is reported as unknown(2), the same as a
    // throw.
    return reply.is_string() ? reply.get<std::string>() : "unknown(2)";
  } catch (const std::exception&) {
    return "unknown(2)";
  }
}

nlohmann::json ReferralExtension::getReferral() {
  auto native = context.get();
  if (!native) return false;
  // The value is a text, not a boolean. As this is an object, the transmitter sends it on as
  // ref_transmitted=false.
  const nlohmann::json failed{{"transmitted", "false"}};
  try {
    NativeValue reply = native->call("getReferral", NativeValue::array());
    if (!reply.is_array()) return failed;
    // The list ["a", "x", "b", 5] becomes {a: "x", b: "5"}. A repeated key keeps its last value.
    nlohmann::json referral = nlohmann::json::object();
    // Pairs of key and value; a key left without a value at the end is dropped.
    for (std::size_t i = 0; i + 1 < reply.size(); i += 2) referral[asText(reply[i])] = asText(reply[i + 1]);
    return referral;
  } catch (const std::exception&) {
    return failed;
  }
}

void ReferralExtension::init() {
  auto native = context.get();
  if (!native) return;
  try {
    native->call("init", NativeValue::array());
  } catch (const std::exception&) {
    // The reports still go out with whatever the native side answers.
  }
}

void ReferralExtension::run(const std::string& runContext) {
  // Nothing is sent or marked here, so a later run can still report.
  if (!available()) return;
  init();
  rt::LocalStore* store = rt::Runtime::current().stores().open(ReferralTransmitter::STORE_NAME);
  if (!store) throw rt::Error("the install-referral store cannot be opened");
  // This destination is done only when the reply is the text "true"; no tag filter applies.
  ReferralTransmitter(*this, *store, "zam", runContext, zamEndpoint(), "true").run();
  // The empty expected response accepts any reply, and the last argument limits the report to the
  // tag "appebee".
  ReferralTransmitter(*this, *store, "appebee", runContext, appebeeEndpoint(), "", "appebee").run();
}

void ReferralExtension::reset() { context.reset(); }

const ShellServices::Registration resetRegistered{"ReferralExtension", ShellServices::ResetStage::Bridges,
                                                  &ReferralExtension::reset};

}  // namespace shell
