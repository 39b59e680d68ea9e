#pragma once
// The MobileCore network's adapter: its offer wall per showing, a show-error report asks for a backup, and with setting mco "both" or "stickeez" its sticker follows the game states.
// Made once by start-up through create(), which registers it with the scheduler; loop thread only.
#include <memory>
#include <string>

#include "qvgamewrapper/adservices/AdNetworkSdk.h"
#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class MobileCoreAd : public IntersitialAdBase {
public:
  static constexpr const char* NETWORK_NAME = "mobilecore";

  static std::shared_ptr<MobileCoreAd> create();

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;
  void receiveGameState(const std::string& state) override;

private:
  MobileCoreAd();
  void onReport(const rt::native::StatusEvent& report);
  AdNetworkSdk sdk_;
};

}  // namespace shell
