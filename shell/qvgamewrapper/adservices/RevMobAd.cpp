/*
 * Passes showings on to the RevMob SDK, which the constructor sets up before the adapter is
 * registered. It listens to no SDK reports, so it never asks the scheduler for a backup itself.
 */
#include "qvgamewrapper/adservices/RevMobAd.h"

#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"

namespace shell {

using rt::native::NativeValue;

std::shared_ptr<RevMobAd> RevMobAd::create() {
  std::shared_ptr<RevMobAd> ad(new RevMobAd());
  IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

RevMobAd::RevMobAd() : IntersitialAdBase(NETWORK_NAME), sdk_("revmob", "RevMob") {
  sdk_.call("create", NativeValue::array({ALSettings::getSetting("rev").value_or("")}));
}

void RevMobAd::showAd(const std::string& location) {
  IntersitialAdBase::showAd(location);
  sdk_.call("showFullscreen");
}

}  // namespace shell
