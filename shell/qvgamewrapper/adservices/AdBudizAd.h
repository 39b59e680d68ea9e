#pragma once
// The AdBuddiz network's adapter: shows the advert of the placement named by the location; a failure to show asks the scheduler for a backup.
// Made once by start-up through create(), which registers it with the scheduler; loop thread only.
#include <memory>
#include <string>

#include "qvgamewrapper/adservices/AdNetworkSdk.h"
#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class AdBudizAd : public IntersitialAdBase {
public:
  static constexpr const char* NETWORK_NAME = "adbudiz";

  static std::shared_ptr<AdBudizAd> create();

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;

private:
  AdBudizAd();
  void onReport(const rt::native::StatusEvent& report);
  AdNetworkSdk sdk_;
};

}  // namespace shell
