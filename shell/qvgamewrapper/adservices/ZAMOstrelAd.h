#pragma once
// The partner's Ostrel network's adapter: it switches the scheduler over to the partner's native
// network (which then takes every request that gets that far) and shows nothing itself. Made once by
// start-up through create(), which registers it with the scheduler; loop thread only.
#include <memory>
#include <string>

#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class ZAMOstrelAd : public IntersitialAdBase {
public:
  static constexpr const char* NETWORK_NAME = "ostrel";

  static std::shared_ptr<ZAMOstrelAd> create();

private:
  ZAMOstrelAd();
};

}  // namespace shell
