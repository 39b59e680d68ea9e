/*
 * Starts loading the game from within the constructor and turns the game's quit into the app's
 * quit, after the base class has done its own quit handling.
 */
#include "qvgamewrapper/SingleAppController.h"

namespace shell {

SingleAppController::SingleAppController(rt::Stage& stage, const rt::Rect& screenRect,
                                         std::shared_ptr<AppContext> context)
    : AppController(stage, screenRect, std::move(context)) {
  loadGame(GameWrapper::gameURL());
}

void SingleAppController::onGameQuit() {
  AppController::onGameQuit();
  quitApp();
}

}  // namespace shell
