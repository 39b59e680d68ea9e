#pragma once
// The TapIt network's adapter: a full-screen advert for the zone id of setting tit; its "FULLSCREEN_ERROR" report asks the scheduler for a backup.
// Made once by start-up through create(), which registers it with the scheduler; loop thread only.
#include <memory>
#include <string>

#include "qvgamewrapper/adservices/AdNetworkSdk.h"
#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class TapItAd : public IntersitialAdBase {
public:
  static constexpr const char* NETWORK_NAME = "tapit";

  static std::shared_ptr<TapItAd> create();

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;

private:
  TapItAd();
  void onReport(const rt::native::StatusEvent& report);
  AdNetworkSdk sdk_;
};

}  // namespace shell
