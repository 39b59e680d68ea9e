#pragma once
// The Chartboost network's adapter, through the ChartBoost bridge: set up with settings cbi and cbs,
// an interstitial at the request's location; failures are the network's own. Made once by start-up
// through create(), which registers it with the scheduler; loop thread only.
#include <memory>
#include <string>

#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class ChartBoostAd : public IntersitialAdBase {
public:
  static constexpr const char* NETWORK_NAME = "chartboost";

  static std::shared_ptr<ChartBoostAd> create();

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;

private:
  ChartBoostAd();
};

}  // namespace shell
