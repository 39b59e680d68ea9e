#pragma once
// The pages of the app controller and its game host that the promotions open: an app's store page
// and the more-games page. Kept apart so the promotions need not see the game host's value layer.
// Loop thread only; each does nothing before the controller exists.
#include <string>

namespace shell {

// The store page of the app with that package id, as the game host opens it.
void openAppPurchasePage(const std::string& packageId);
// The more-games page of the app controller.
void showMoreGamesPage();

}  // namespace shell
