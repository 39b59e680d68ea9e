/*
 * Registers an adapter that adds no showing of its own; its effect is the useOstrel switch, which
 * create() turns on before registering.
 */
#include "qvgamewrapper/adservices/ZAMOstrelAd.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"

namespace shell {

std::shared_ptr<ZAMOstrelAd> ZAMOstrelAd::create() {
  textDebug("Ostrel System Active");
  std::shared_ptr<ZAMOstrelAd> ad(new ZAMOstrelAd());
  IntersitialAdManager::useOstrel = true;
  IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

ZAMOstrelAd::ZAMOstrelAd() : IntersitialAdBase(NETWORK_NAME) {}

}  // namespace shell
