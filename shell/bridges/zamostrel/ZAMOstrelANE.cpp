#include "bridges/zamostrel/ZAMOstrelANE.h"

#include <exception>

#include "core/NativeExtensions.h"
#include "core/ShellServices.h"
#include "rt/core/Log.h"

namespace shell {

namespace {

NativeBridgeContext context(ZAMOstrelANE::EXTENSION_ID, ZAMOstrelANE::CONTEXT_TYPE);

}  // namespace

void ZAMOstrelANE::showAd() {
  auto native = context.get();
  if (!native) {
    // Asked again on the next showing: the extension may appear later.
    context.reset();
    rt::log(rt::LogLevel::Debug, CONTEXT_TYPE, "Failed to create extension context.");
    return;
  }
  try {
    native->call("showAd", rt::native::NativeValue::array());
  } catch (const std::exception& e) {
    // The context is kept after a throw, so the next showing uses it again.
    rt::log(rt::LogLevel::Debug, CONTEXT_TYPE, std::string("showAd failed: ") + e.what());
  }
}

void ZAMOstrelANE::reset() { context.reset(); }

const ShellServices::Registration resetRegistered{"ZAMOstrelANE", ShellServices::ResetStage::Bridges,
                                                  &ZAMOstrelANE::reset};

}  // namespace shell
