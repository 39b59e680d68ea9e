#pragma once
// The advert servers' addresses: the statistics and data host (the network list), the partner's
// full-screen advert host, and the query every advert request carries. Read from the settings at each
// call; loop thread only.
#include <string>
#include <utility>
#include <vector>

namespace shell {

class AdServers {
public:
  // Base addresses, each ending in "/"; settings sdb and qab name other hosts.
  static constexpr const char* DEFAULT_PARTNER_AD_BASE_URL = "https://ads.zam.example/";

  static std::string dataServerBaseURL();
  static std::string partnerAdBaseURL();

  // c = the platform name, o = the orientation, p = the application id, d = the partner device id,
  // in this order, then the extra pairs; each value percent-encoded.
  static std::string deviceQuery(const std::vector<std::pair<std::string, std::string>>& extra = {});
};

}  // namespace shell
