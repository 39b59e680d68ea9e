#pragma once
// The GameHouse network's adapter: joins the pool only where the SDK reports support; a presentation that does not succeed asks the scheduler for a backup.
// Made once by start-up through create(), which registers it with the scheduler; loop thread only.
#include <memory>
#include <string>

#include "qvgamewrapper/adservices/AdNetworkSdk.h"
#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class GameHouseAd : public IntersitialAdBase {
public:
  static constexpr const char* NETWORK_NAME = "gamehouse";

  static std::shared_ptr<GameHouseAd> create();

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;
  bool supported() const { return supported_; }

private:
  GameHouseAd();
  void onReport(const rt::native::StatusEvent& report);
  bool supported_ = false;
  AdNetworkSdk sdk_;
};

}  // namespace shell
