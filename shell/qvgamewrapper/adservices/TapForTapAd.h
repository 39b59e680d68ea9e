#pragma once
// The TapForTap network's adapter: set up with the API key of setting tft, one prepared interstitial; failures are the network's own.
// Made once by start-up through create(), which registers it with the scheduler; loop thread only.
#include <memory>
#include <string>

#include "qvgamewrapper/adservices/AdNetworkSdk.h"
#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class TapForTapAd : public IntersitialAdBase {
public:
  static constexpr const char* NETWORK_NAME = "tapfortap";

  static std::shared_ptr<TapForTapAd> create();

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;

private:
  TapForTapAd();

  AdNetworkSdk sdk_;
};

}  // namespace shell
