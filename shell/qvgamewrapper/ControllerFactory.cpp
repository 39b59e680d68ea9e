#include "qvgamewrapper/ControllerFactory.h"

#include "qvgamewrapper/SingleAppController.h"
#include "rt/core/Log.h"

namespace shell {

std::shared_ptr<IAppController> ControllerFactory::makeSingleAppController(rt::Stage& stage, const rt::Rect& screenRect,
                                                                           std::shared_ptr<AppContext> context) {
  return std::make_shared<SingleAppController>(stage, screenRect, std::move(context));
}

std::shared_ptr<IAppController> ControllerFactory::makeMultiAppController(rt::Stage& stage, const rt::Rect& screenRect,
                                                                          std::shared_ptr<AppContext> context) {
  rt::logWarning("ControllerFactory", "hub mode has no launcher in this build; no game is loaded");
  return std::make_shared<AppController>(stage, screenRect, std::move(context));
}

}  // namespace shell
