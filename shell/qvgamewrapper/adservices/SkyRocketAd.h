#pragma once
// The SkyRocket network's adapter, through the Burstly SDK: one cached placement "default"; failure reports ask for a backup once a showing has been asked for (later caching failures too).
// Made once by start-up through create(), which registers it with the scheduler; loop thread only.
#include <memory>
#include <string>

#include "qvgamewrapper/adservices/AdNetworkSdk.h"
#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class SkyRocketAd : public IntersitialAdBase {
public:
  static constexpr const char* NETWORK_NAME = "skyrocket";

  static std::shared_ptr<SkyRocketAd> create();

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;
  bool burstlyAdRequested() const { return burstlyAdRequested_; }

private:
  SkyRocketAd();
  void onReport(const rt::native::StatusEvent& report);
  bool burstlyAdRequested_ = false;
  AdNetworkSdk sdk_;
};

}  // namespace shell
