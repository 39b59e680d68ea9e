/*
 * Each call makes a new controller and the factory keeps no reference to it, so the caller has to
 * hold the result: once the last pointer goes, the controller's destructor takes its listeners off
 * the stage.
 */
#include "qvgamewrapper/ControllerFactory.h"

#include "qvgamewrapper/SingleAppController.h"
#include "qvgamewrapper/hub/MultiAppController.h"

namespace shell {

std::shared_ptr<IAppController> ControllerFactory::makeSingleAppController(rt::Stage& stage, const rt::Rect& screenRect,
                                                                           std::shared_ptr<AppContext> context) {
  return std::make_shared<SingleAppController>(stage, screenRect, std::move(context));
}

std::shared_ptr<IAppController> ControllerFactory::makeMultiAppController(rt::Stage& stage, const rt::Rect& screenRect,
                                                                          std::shared_ptr<AppContext> context) {
  return std::make_shared<MultiAppController>(stage, screenRect, std::move(context));
}

}  // namespace shell
