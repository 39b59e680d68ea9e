/*
 * Shows GameHouse interstitials and judges each showing by the text the native call returns, not
 * by a later report; the SDK's reports are only logged. The constructor first asks whether the
 * network is supported, and if it is not, the remaining set-up is skipped and create() leaves the
 * adapter unregistered.
 */
#include "qvgamewrapper/adservices/GameHouseAd.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"

namespace shell {

using rt::native::NativeValue;

std::shared_ptr<GameHouseAd> GameHouseAd::create() {
  std::shared_ptr<GameHouseAd> ad(new GameHouseAd());
  // Where the network does not run, the adapter stays out of the pool.
  if (ad->supported_) IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

GameHouseAd::GameHouseAd() : IntersitialAdBase(NETWORK_NAME), sdk_("gamehouse", "GameHouse") {
  // The fallback is false, so a build without the native side counts as unsupported too.
  supported_ = sdk_.callBool("isSupported");
  if (!supported_) return;
  sdk_.call("create", NativeValue::array({ALSettings::getSetting("gho").value_or("")}));
  // Listening starts before the requests do, so reports about the first request are heard.
  sdk_.onReport([this](const rt::native::StatusEvent& report) { onReport(report); });
  sdk_.call("beginInterstitialRequests");
}

void GameHouseAd::showAd(const std::string& location) {
  IntersitialAdBase::showAd(location);
  const std::string result = sdk_.callText("presentInterstitial", NativeValue::array({"interstitial"}));
  textDebug("Show AdResult from gamehouse Adapter:" + result);
  // Any other text is a failure, including the empty one that callText() gives when the call
  // itself fails.
  if (result == "Presented") {
    textDebug("Ad displayed!");
    return;
  }
  textDebug("Ad failed for:" + networkName);
  IntersitialAdManager::showBackupAd();
}

void GameHouseAd::onReport(const rt::native::StatusEvent& report) {
  textDebug("gamehouse onAdEvent:" + report.code);
}

}  // namespace shell
