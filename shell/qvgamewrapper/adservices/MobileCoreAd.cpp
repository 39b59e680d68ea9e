/*
 * Shows the network's offer wall on request and its small "stickee" at the end of a game. All
 * calls go through sdk_, and results come back as reports to onReport, where a failed showing
 * hands the request to the scheduler's backup walk. The stickee follows game states instead of
 * advert requests.
 */
#include "qvgamewrapper/adservices/MobileCoreAd.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"

namespace shell {

using rt::native::NativeValue;

namespace {
constexpr const char* SHOW_ERROR_LEVEL = "OFFERWALL_SHOW_ERROR";
}  // namespace

std::shared_ptr<MobileCoreAd> MobileCoreAd::create() {
  std::shared_ptr<MobileCoreAd> ad(new MobileCoreAd());
  IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

MobileCoreAd::MobileCoreAd() : IntersitialAdBase(NETWORK_NAME), sdk_("mobilecore", "MobileCore") {
  sdk_.call("initialize",
            NativeValue::array({ALSettings::getSetting("mch").value_or(""), "DEBUG", NativeValue::array({"ALL_UNITS"})}));
  sdk_.onReport([this](const rt::native::StatusEvent& report) { onReport(report); });
}

void MobileCoreAd::showAd(const std::string& location) {
  IntersitialAdBase::showAd(location);
  sdk_.call("showOfferWall");
}

void MobileCoreAd::onReport(const rt::native::StatusEvent& report) {
  textDebug("Mobilecore Status:" + report.code);
  textDebug("Mobilecore Status:" + report.level);
  // The outcome is read from the level alone; the code is only logged.
  if (report.level == SHOW_ERROR_LEVEL) {
    textDebug("Mobilecore failed.  Showing backup.");
    IntersitialAdManager::showBackupAd();
  }
}

void MobileCoreAd::receiveGameState(const std::string& state) {
  // Without the setting the mode is empty and matches neither value, so game states are ignored.
  const std::string mode = ALSettings::getSetting("mco").value_or("");
  if (mode != "both" && mode != "stickeez") return;
  textDebug("Stickeez is enabled, checking game state");
  if (state == "game_end") {
    textDebug("Showing stickee");
    sdk_.call("showStickee");
    return;
  }
  textDebug("Checking for visible stickeze");
  // Any state other than "game_end" takes the stickee down, and the hide call is made only when
  // one is reported as showing.
  if (sdk_.callBool("isStickeeShowing")) {
    textDebug("Hiding the Stickeez");
    sdk_.call("hideStickee");
  }
}

}  // namespace shell
