/*
 * Splits the rewards service in two: the static calls go to a shared native context through a
 * helper that ignores failures, while the popup makers build display objects on this side.
 */
#include "bridges/pocketchange/PocketChange.h"

#include <exception>

#include "core/NativeExtensions.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ShowPocketChangePopups.h"

namespace shell {

using rt::native::NativeValue;

namespace {

NativeBridgeContext context(PocketChange::EXTENSION_ID, PocketChange::CONTEXT_TYPE,
                           "PocketChange rewards are not available on this device; its screens stay closed");

// The default is an empty list, so the two screen calls, which have no arguments, still pass an
// array as init does.
void callQuietly(const char* name, NativeValue args = NativeValue::array()) {
  auto native = context.get();
  if (!native) return;
  try {
    native->call(name, args);
  } catch (const std::exception&) {
  }
}

}  // namespace

void PocketChange::init(const std::string& appId) { callQuietly("initPocketChange", NativeValue::array({appId})); }
void PocketChange::showRewards() { callQuietly("showPocketChangeRewards"); }
void PocketChange::showShop() { callQuietly("showPocketChangeShop"); }
void PocketChange::reset() { context.reset(); }

const ShellServices::Registration resetRegistered{"PocketChange", ShellServices::ResetStage::Bridges,
                                                  &PocketChange::reset};

// Never asks for the native context, so the popup can be made where the extension is missing; the
// same holds for the shop popup.
std::shared_ptr<rt::DisplayObject> PocketChangeBridge::makeRewardsPopup() {
  return rt::make<ShowPocketChangeRewards>();
}

std::shared_ptr<rt::DisplayObject> PocketChangeBridge::makeShopPopup() { return rt::make<ShowPocketChangeShop>(); }

}  // namespace shell
