#include "qvgamewrapper/adservices/AdNetworkSdk.h"

namespace shell {

AdNetworkSdk::AdNetworkSdk(const std::string& shortName, const std::string& displayName)
    : SdkChannel(Names{EXTENSION_PREFIX + shortName, displayName, displayName,
                       displayName + " adverts are not available on this device; its turns show no advert",
                       "AdNetworkSdk"}) {}

}  // namespace shell
