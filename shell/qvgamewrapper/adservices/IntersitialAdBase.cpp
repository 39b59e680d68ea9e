/*
 * Gives adapters their shared behaviour: creation and each base showAd call are logged with the
 * network's name, and game states are ignored unless overridden.
 */
#include "qvgamewrapper/adservices/IntersitialAdBase.h"

#include "core/DebugLog.h"

namespace shell {

IntersitialAdBase::IntersitialAdBase(std::string name) : networkName(std::move(name)) {
  textDebug("Created Ad Provider:" + networkName);
}

void IntersitialAdBase::showAd(const std::string& location) {
  textDebug("Showing ad in location:" + location + " using provider:" + networkName);
}

void IntersitialAdBase::receiveGameState(const std::string&) {}

}  // namespace shell
