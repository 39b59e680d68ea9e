/*
 * Has the TapForTap SDK prepare an interstitial at construction and show it on request. No SDK
 * reports are listened to, so a failed showing starts no backup from here.
 */
#include "qvgamewrapper/adservices/TapForTapAd.h"

#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"

namespace shell {

using rt::native::NativeValue;

std::shared_ptr<TapForTapAd> TapForTapAd::create() {
  std::shared_ptr<TapForTapAd> ad(new TapForTapAd());
  IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

TapForTapAd::TapForTapAd() : IntersitialAdBase(NETWORK_NAME), sdk_("tapfortap", "TapForTap") {
  // The key must reach the SDK before an interstitial is prepared.
  sdk_.call("initialize", NativeValue::array({ALSettings::getSetting("tft").value_or("")}));
  sdk_.call("prepareInterstitial");
}

void TapForTapAd::showAd(const std::string& location) {
  IntersitialAdBase::showAd(location);
  sdk_.call("showInterstitial");
}

}  // namespace shell
