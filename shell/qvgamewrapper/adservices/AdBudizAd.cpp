/*
 * Starts the AdBuddiz SDK and its advert cache at construction, then passes each showing on as a
 * native call. The answer of that call is not looked at: a failed showing is learnt from a later
 * "failedToShow" report, which asks the scheduler for a backup.
 */
#include "qvgamewrapper/adservices/AdBudizAd.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"

namespace shell {

using rt::native::NativeValue;

std::shared_ptr<AdBudizAd> AdBudizAd::create() {
  std::shared_ptr<AdBudizAd> ad(new AdBudizAd());
  IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

AdBudizAd::AdBudizAd() : IntersitialAdBase(NETWORK_NAME), sdk_("adbuddiz", "AdBuddiz") {
  sdk_.call("create");
  sdk_.call("cacheAds");
  // The listener holds a bare this; sdk_ is a member and removes the listener when the adapter is
  // destroyed.
  sdk_.onReport([this](const rt::native::StatusEvent& report) { onReport(report); });
}

void AdBudizAd::showAd(const std::string& location) {
  IntersitialAdBase::showAd(location);
  sdk_.call("showAd", NativeValue::array({location}));
}

void AdBudizAd::onReport(const rt::native::StatusEvent& report) {
  if (report.code != "failedToShow") return;
  textDebug("Adbuddiz Failed:" + report.level);
  IntersitialAdManager::showBackupAd();
}

}  // namespace shell
