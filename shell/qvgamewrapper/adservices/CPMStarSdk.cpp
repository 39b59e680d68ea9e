#include "qvgamewrapper/adservices/CPMStarSdk.h"

#include <memory>

#include "core/ShellServices.h"
#include "qvgamewrapper/adservices/AdNetworkSdk.h"
#include "rt/display/Container.h"
#include "rt/display/Stage.h"

namespace shell {

namespace {

// One channel for the run, so that its absence is said once however many banners ask.
std::unique_ptr<AdNetworkSdk>& channel() {
  static std::unique_ptr<AdNetworkSdk> sdk;
  if (!sdk) sdk = std::make_unique<AdNetworkSdk>(CPMStarSdk::SHORT_NAME, "CPMStar");
  return sdk;
}

}  // namespace

std::shared_ptr<rt::DisplayObject> CPMStarSdk::loadAd(rt::Stage& stage, rt::Container& container, int firstId,
                                                      int secondId) {
  auto banner = rt::make<rt::Container>();
  banner->setName("cpmstarBanner");
  AdNetworkSdk& sdk = *channel();
  if (!sdk.available()) return banner;
  // Where the banner goes, in stage coordinates, for the native side to draw over.
  const rt::Point at = container.localToGlobal({0, 0});
  sdk.call(LOAD_AD, rt::native::NativeValue::array({firstId, secondId, at.x, at.y, stage.stageWidth(),
                                                    stage.stageHeight()}));
  return banner;
}

void CPMStarSdk::reset() { channel().reset(); }

const ShellServices::Registration resetRegistered{"CPMStarSdk", ShellServices::ResetStage::Managers,
                                                  &CPMStarSdk::reset};

}  // namespace shell
