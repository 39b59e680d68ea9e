#pragma once
// An ad network's SDK: the shell's outside-SDK layer with the channel id "com.quorvel.adsdk." + the
// network's short name. A build without the network's native side gets no channel: every call answers
// nothing, and the adapter says so once in the log. Owned by its adapter; loop thread only.
#include <string>

#include "core/SdkChannel.h"

namespace shell {

class AdNetworkSdk : public SdkChannel {
public:
  static constexpr const char* EXTENSION_PREFIX = "com.quorvel.adsdk.";

  // displayName names the network in the player's words ("Heyzap").
  AdNetworkSdk(const std::string& shortName, const std::string& displayName);
};

}  // namespace shell
