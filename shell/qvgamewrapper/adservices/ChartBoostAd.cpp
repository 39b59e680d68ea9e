/*
 * Sets up the Chartboost bridge once, at construction, and then hands it the location of each
 * showing. The bridge is reached through static calls, so the adapter holds no SDK object; it
 * listens for no reports and asks for no backup.
 */
#include "qvgamewrapper/adservices/ChartBoostAd.h"

#include "bridges/chartboost/ChartBoost.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"
#include "rt/core/Log.h"

namespace shell {

std::shared_ptr<ChartBoostAd> ChartBoostAd::create() {
  std::shared_ptr<ChartBoostAd> ad(new ChartBoostAd());
  IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

ChartBoostAd::ChartBoostAd() : IntersitialAdBase(NETWORK_NAME) {
  if (!ChartBoost::available())
    rt::logWarning("AdNetworkSdk", "Chartboost adverts are not available on this device; its turns show no advert");
  // Runs even when the bridge is not available, and a missing setting is passed as an empty
  // string.
  ChartBoost::initialize(ALSettings::getSetting("cbi").value_or(""), ALSettings::getSetting("cbs").value_or(""));
}

void ChartBoostAd::showAd(const std::string& location) {
  IntersitialAdBase::showAd(location);
  ChartBoost::showInterstitial(location);
}

}  // namespace shell
