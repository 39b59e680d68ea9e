#pragma once
// Makes the app controller start-up asks for. The hub controller does not exist yet: in hub mode the
// base controller stands in, hosting no game until the launcher can load one. Held by ShellServices;
// loop thread only.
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
