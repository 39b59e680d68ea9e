#pragma once
// The RevMob network's adapter: set up with setting rev, a full-screen advert per showing; failures are the network's own.
// Made once by start-up through create(), which registers it with the scheduler; loop thread only.
#include <memory>
#include <string>

#include "qvgamewrapper/adservices/AdNetworkSdk.h"
#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class RevMobAd : public IntersitialAdBase {
public:
  static constexpr const char* NETWORK_NAME = "revmob";

  static std::shared_ptr<RevMobAd> create();

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;

private:
  RevMobAd();

  AdNetworkSdk sdk_;
};

}  // namespace shell
