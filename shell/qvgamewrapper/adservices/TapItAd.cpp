/*
 * Requests a full-screen advert from the TapIt SDK and listens to its reports from construction
 * on. A failed showing comes back through onReport(), which turns to the scheduler for a backup.
 */
#include "qvgamewrapper/adservices/TapItAd.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"

namespace shell {

using rt::native::NativeValue;

std::shared_ptr<TapItAd> TapItAd::create() {
  std::shared_ptr<TapItAd> ad(new TapItAd());
  IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

TapItAd::TapItAd() : IntersitialAdBase(NETWORK_NAME), sdk_("tapit", "TapIt") {
  sdk_.onReport([this](const rt::native::StatusEvent& report) { onReport(report); });
}

// The zone is read at each showing, not kept from construction; a missing setting is passed on as
// empty text.
void TapItAd::showAd(const std::string& location) {
  // This network writes its own line instead of the base one.
  const std::string zone = ALSettings::getSetting("tit").value_or("");
  textDebug("Showing TapItAd at location:" + location + " with zone ID of:" + zone);
  sdk_.call("addFullscreenAd", NativeValue::array({zone}));
}

void TapItAd::onReport(const rt::native::StatusEvent& report) {
  textDebug("TapItAd:" + report.code);
  // Other report codes are only logged.
  if (report.code == "FULLSCREEN_ERROR") IntersitialAdManager::showBackupAd();
}

}  // namespace shell
