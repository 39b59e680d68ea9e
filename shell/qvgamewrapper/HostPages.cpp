/*
 * Both functions look up the shared controller afresh on each call and cast it, so a null
 * controller or one of another type makes them do nothing.
 */
#include "qvgamewrapper/HostPages.h"

#include "qvgamewrapper/AppController.h"
#include "qvgamewrapper/QVGameWrapper.h"

namespace shell {

void openAppPurchasePage(const std::string& packageId) {
  auto controller = std::dynamic_pointer_cast<AppController>(QVGameWrapper::appController);
  if (controller && controller->gameWrapper) controller->gameWrapper->onOpenAppPurchasePage(packageId);
}

void showMoreGamesPage() {
  if (auto controller = std::dynamic_pointer_cast<AppController>(QVGameWrapper::appController))
    controller->showMoreGames();
}

}  // namespace shell
