// The house ad's path lives apart from the ad, so the menu managers that append to it need nothing else
// of the ad.
#include "qvgamewrapper/adservices/HouseXMLAd.h"

namespace shell {

std::vector<std::string> HouseXMLAd::userPath;
bool HouseXMLAd::active = false;

}  // namespace shell
