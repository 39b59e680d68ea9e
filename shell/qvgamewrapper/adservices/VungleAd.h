#pragma once
// The Vungle network's adapter: shows an advert when the SDK has one, else asks the scheduler for a backup.
// Made once by start-up through create(), which registers it with the scheduler; loop thread only.
#include <memory>
#include <string>

#include "qvgamewrapper/adservices/AdNetworkSdk.h"
#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class VungleAd : public IntersitialAdBase {
public:
  static constexpr const char* NETWORK_NAME = "vungle";

  static std::shared_ptr<VungleAd> create();

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;

private:
  VungleAd();
  void onReport(const rt::native::StatusEvent& report);
  AdNetworkSdk sdk_;
};

}  // namespace shell
