#pragma once
// The AppLovin network's adapter, through the ApplovinExtension bridge: an interstitial per showing;
// a status report of a failed display asks the scheduler for a backup. Made once by start-up through
// create(), which registers it with the scheduler; loop thread only.
#include <memory>
#include <string>

#include "bridges/applovin/ApplovinExtension.h"
#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class ApplovinAd : public IntersitialAdBase {
public:
  static constexpr const char* NETWORK_NAME = "applovin";

  static std::shared_ptr<ApplovinAd> create();
  ~ApplovinAd() override;

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;

private:
  explicit ApplovinAd(std::unique_ptr<ApplovinExtension> extension);
  void onStatus(rt::Event& event);

  std::unique_ptr<ApplovinExtension> extension_;
  rt::ScopedListener statusListener_;
};

}  // namespace shell
