#pragma once
// The controller of an app that hosts one game module: it starts loading the game at once and ends
// the app when the game quits. Made once by start-up; loop thread only.
#include "qvgamewrapper/AppController.h"

namespace shell {

class SingleAppController : public AppController {
public:
  SingleAppController(rt::Stage& stage, const rt::Rect& screenRect, std::shared_ptr<AppContext> context);

protected:
  void onGameQuit() override;
};

}  // namespace shell
