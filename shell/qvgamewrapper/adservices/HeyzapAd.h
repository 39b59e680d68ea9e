#pragma once
// The Heyzap network's adapter: fetches an interstitial at once and after every showing; a failed showing asks the scheduler for a backup.
// Made once by start-up through create(), which registers it with the scheduler; loop thread only.
#include <memory>
#include <string>

#include "qvgamewrapper/adservices/AdNetworkSdk.h"
#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class HeyzapAd : public IntersitialAdBase {
public:
  static constexpr const char* NETWORK_NAME = "heyzap";

  static std::shared_ptr<HeyzapAd> create();

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;

private:
  HeyzapAd();
  void onReport(const rt::native::StatusEvent& report);
  AdNetworkSdk sdk_;
};

}  // namespace shell
