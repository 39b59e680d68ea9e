#include "qvgamewrapper/adservices/HouseXMLAd.h"

namespace shell {

std::vector<std::string> HouseXMLAd::userPath;
bool HouseXMLAd::active = false;

}  // namespace shell
