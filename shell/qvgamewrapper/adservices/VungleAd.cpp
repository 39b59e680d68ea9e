/*
 * Asks the Vungle SDK at each showing whether an advert is ready, and either displays it or hands
 * over to the scheduler's backup at once. Reports from the SDK serve the log only and do not
 * influence showings.
 */
#include "qvgamewrapper/adservices/VungleAd.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"

namespace shell {

using rt::native::NativeValue;

std::shared_ptr<VungleAd> VungleAd::create() {
  std::shared_ptr<VungleAd> ad(new VungleAd());
  IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

VungleAd::VungleAd() : IntersitialAdBase(NETWORK_NAME), sdk_("vungle", "Vungle") {
  // The setting is wrapped in an array of its own because the SDK call takes a list as its first
  // argument.
  sdk_.call("create", NativeValue::array({NativeValue::array({ALSettings::getSetting("vun").value_or("")}), -1, true}));
  sdk_.onReport([this](const rt::native::StatusEvent& report) { onReport(report); });
  // Without the SDK there are no versions to ask for or log.
  if (!sdk_.available()) return;
  const std::string extensionVersion = sdk_.callText("extensionVersion");
  const std::string sdkVersion = sdk_.callText("sdkVersion");
  textDebug("Vungle Initialized: v." + extensionVersion + "/s:" + sdkVersion);
}

void VungleAd::showAd(const std::string& location) {
  IntersitialAdBase::showAd(location);
  // Without the SDK there is nobody to ask: nothing shows and no backup is started.
  auto available = sdk_.call("isAdAvailable");
  if (!available) return;
  // An answer that is not a boolean counts as no advert and leads to the backup; the type check
  // also keeps get<bool>() from throwing.
  if (available->is_boolean() && available->get<bool>()) {
    textDebug("Displaying interstitial ad...");
    sdk_.call("displayAd");
  } else {
    textDebug("No Ad available from Vungle.  Showing backup.");
    IntersitialAdManager::showBackupAd();
  }
}

void VungleAd::onReport(const rt::native::StatusEvent& report) {
  if (report.code == "adComplete") textDebug("Vungle Ad Complete");
}

}  // namespace shell
