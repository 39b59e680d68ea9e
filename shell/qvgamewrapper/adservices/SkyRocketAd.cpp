/*
 * Creates and caches one interstitial through the Burstly SDK at construction, then shows that
 * same placement on request. Failure reports lead to the scheduler's backup only after the first
 * showAd(), with burstlyAdRequested_ as the link between the two.
 */
#include "qvgamewrapper/adservices/SkyRocketAd.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"

namespace shell {

using rt::native::NativeValue;

namespace {
constexpr const char* PLACEMENT = "default";
}  // namespace

std::shared_ptr<SkyRocketAd> SkyRocketAd::create() {
  std::shared_ptr<SkyRocketAd> ad(new SkyRocketAd());
  IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

SkyRocketAd::SkyRocketAd() : IntersitialAdBase(NETWORK_NAME), sdk_("burstly", "Burstly") {
  const std::string appId = ALSettings::getSubSetting("sky", "appid").value_or("");
  const std::string zoneId = ALSettings::getSubSetting("sky", "izoneid").value_or("");
  textDebug("Burstly App ID:" + appId);
  textDebug("Intersitial Zone ID:" + zoneId);
  sdk_.call("createInterstitial", NativeValue::array({PLACEMENT, appId, zoneId}));
  textDebug("Caching Burstly/SkyRocket Ad");
  sdk_.call("cacheAd", NativeValue::array({PLACEMENT}));
  sdk_.onReport([this](const rt::native::StatusEvent& report) { onReport(report); });
}

void SkyRocketAd::showAd(const std::string&) {
  textDebug("Trying so show burstly ad");
  // Set before the SDK call, so a failure reported during the call already counts as one of a
  // requested advert. Nothing sets it back to false.
  burstlyAdRequested_ = true;
  sdk_.call("showAd", NativeValue::array({PLACEMENT}));
}

void SkyRocketAd::onReport(const rt::native::StatusEvent& report) {
  if (report.code != "failed") return;
  // Caching starts in the constructor, so a failure can arrive when no showing is waiting for a
  // backup.
  if (!burstlyAdRequested_) {
    textDebug("Failure event from burstly but we didn't actually request the ad yet.  We ignore it.");
    return;
  }
  textDebug("Burstly Ad Failed");
  IntersitialAdManager::showBackupAd();
}

}  // namespace shell
