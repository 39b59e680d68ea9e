#include "qvgamewrapper/adservices/CPMStarSdk.h"

#include <exception>

#include "rt/core/Log.h"
#include "rt/display/Container.h"
#include "rt/display/Stage.h"

namespace shell {

namespace {

constexpr const char* LOG_TAG = "CPMStarSdk";

struct Channel {
  NativeBridgeContext context{CPMStarSdk::EXTENSION_ID, "banner"};
  bool missingLogged = false;
};

Channel& channel() {
  static Channel instance;
  return instance;
}

}  // namespace

std::shared_ptr<rt::DisplayObject> CPMStarSdk::loadAd(rt::Stage& stage, rt::Container& container, int firstId,
                                                      int secondId) {
  auto banner = rt::make<rt::Container>();
  banner->setName("cpmstarBanner");
  Channel& c = channel();
  auto native = c.context.get();
  if (!native) {
    if (!c.missingLogged) {
      c.missingLogged = true;
      rt::logWarning(LOG_TAG, "CPMStar banners are not available on this device; the banner stays empty");
    }
    return banner;
  }
  // Where the banner goes, in stage coordinates, for the native side to draw over.
  const rt::Point at = container.localToGlobal({0, 0});
  try {
    native->call(LOAD_AD, rt::native::NativeValue::array({firstId, secondId, at.x, at.y, stage.stageWidth(),
                                                          stage.stageHeight()}));
  } catch (const std::exception& e) {
    rt::logWarning(LOG_TAG, std::string("CPMStar could not load a banner: ") + e.what());
  }
  return banner;
}

void CPMStarSdk::reset() {
  channel().context.reset();
  channel().missingLogged = false;
}

}  // namespace shell
