#pragma once
// Makes the app controller start-up asks for: the single-game or the hub controller. Held by
// ShellServices; loop thread only.
#include "qvgamewrapper/IAppController.h"

namespace shell {

class ControllerFactory : public IControllerFactory {
public:
  // Implements IControllerFactory.
  std::shared_ptr<IAppController> makeSingleAppController(rt::Stage& stage, const rt::Rect& screenRect,
                                                          std::shared_ptr<AppContext> context) override;
  std::shared_ptr<IAppController> makeMultiAppController(rt::Stage& stage, const rt::Rect& screenRect,
                                                         std::shared_ptr<AppContext> context) override;
};

}  // namespace shell
