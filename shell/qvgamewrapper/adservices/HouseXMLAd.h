#pragma once
// The house conversation ad's process-wide record of the run's conversation steps. Loop thread only.
#include <string>
#include <vector>

namespace shell {

class HouseXMLAd {
public:
  // Every menu any menu manager renders is appended while the house ad exists; never cleared.
  static std::vector<std::string> userPath;
  static bool active;
};

}  // namespace shell
