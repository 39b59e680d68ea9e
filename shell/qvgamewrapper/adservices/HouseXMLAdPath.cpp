// The house ad's path lives apart from the ad, so the menu managers that append to it need nothing else
// of the ad.
#include "qvgamewrapper/adservices/HouseXMLAd.h"

#include "core/ShellServices.h"

namespace shell {

std::vector<std::string> HouseXMLAd::userPath;
bool HouseXMLAd::active = false;

void HouseXMLAd::startPath() {
  userPath.clear();
  active = true;
}

void HouseXMLAd::reset() {
  userPath.clear();
  active = false;
}

const ShellServices::Registration resetRegistered{"HouseXMLAd", ShellServices::ResetStage::Managers,
                                                  &HouseXMLAd::reset};

}  // namespace shell
