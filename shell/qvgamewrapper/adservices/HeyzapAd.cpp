/*
 * Fetches a Heyzap interstitial at construction and another each time the SDK reports one as
 * shown, so that an advert is requested ahead of the next turn. showAd() does not wait for a
 * result; the outcome arrives in onReport(), where only "showFailed" asks the scheduler for a
 * backup.
 */
#include "qvgamewrapper/adservices/HeyzapAd.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"

namespace shell {

using rt::native::NativeValue;

std::shared_ptr<HeyzapAd> HeyzapAd::create() {
  std::shared_ptr<HeyzapAd> ad(new HeyzapAd());
  IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

HeyzapAd::HeyzapAd() : IntersitialAdBase(NETWORK_NAME), sdk_("heyzap", "Heyzap") {
  sdk_.call("start", NativeValue::array({0}));
  sdk_.call("fetchInterstitial");
  sdk_.onReport([this](const rt::native::StatusEvent& report) { onReport(report); });
}

void HeyzapAd::showAd(const std::string& location) {
  // The location goes to the base class only; the SDK call does not carry it.
  IntersitialAdBase::showAd(location);
  sdk_.call("showInterstitial");
}

void HeyzapAd::onReport(const rt::native::StatusEvent& report) {
  if (report.code == "showFailed") {
    textDebug("Heyzap Ad Failed");
    IntersitialAdManager::showBackupAd();
  } else if (report.code == "fetchFailed") {
    // A failed fetch is not a failed showing, so no backup is asked for.
    textDebug("Heyzap Fetch Failed");
  } else if (report.code == "available") {
    textDebug("Heyzap Ad is now available.");
  } else if (report.code == "shown") {
    textDebug("Heyzap Ad is Showing");
    sdk_.call("fetchInterstitial");
  } else if (report.code == "completed") {
    textDebug("Heyzap ad was succesful. Fetching the next one.");
  }
}

}  // namespace shell
