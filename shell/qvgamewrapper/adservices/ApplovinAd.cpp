/*
 * Shows an AppLovin interstitial for each scheduler request and answers a status event without a
 * successful display by calling IntersitialAdManager::showBackupAd(). The adapter joins the pool
 * even when its bridge is not available.
 */
#include "qvgamewrapper/adservices/ApplovinAd.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"
#include "rt/core/Log.h"

namespace shell {

std::shared_ptr<ApplovinAd> ApplovinAd::create() {
  // The bridge comes first, then the adapter's base part.
  auto extension = std::make_unique<ApplovinExtension>();
  if (!extension->available())
    rt::logWarning("AdNetworkSdk", "AppLovin adverts are not available on this device; its turns show no advert");
  std::shared_ptr<ApplovinAd> ad(new ApplovinAd(std::move(extension)));
  IntersitialAdManager::includeAdProvider(ad);
  return ad;
}

ApplovinAd::ApplovinAd(std::unique_ptr<ApplovinExtension> extension)
    : IntersitialAdBase(NETWORK_NAME), extension_(std::move(extension)) {
  // The callback holds a bare this, so it must not outlive the adapter; statusListener_ is
  // declared after extension_ and is therefore destroyed first, while the bridge still exists.
  statusListener_ =
      extension_->listen(ApplovinEvent::AD_STATUS_UPDATED, [this](rt::Event& event) { onStatus(event); });
}

ApplovinAd::~ApplovinAd() = default;

void ApplovinAd::showAd(const std::string& location) {
  IntersitialAdBase::showAd(location);
  extension_->showInterstitialAd();
}

void ApplovinAd::onStatus(rt::Event& event) {
  auto* status = dynamic_cast<ApplovinEvent*>(&event);
  if (!status) return;
  if (status->adDisplaySuccess) {
    textDebug("AppLovin Ad Success");
  } else {
    textDebug("AppLovin Ad Failed. Calling Backup");
    IntersitialAdManager::showBackupAd();
  }
}

}  // namespace shell
