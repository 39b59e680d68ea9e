/*
 * Forwards the screens' requests to QVGameAPI, the commands going through guarded, which turns a
 * thrown standard exception into a logged warning.
 */
#include "MenuSystem/HostCalls.h"

#include <exception>
#include <functional>

#include "qvgameapi/ConfigAPI.h"
#include "qvgameapi/QVGameAPI.h"
#include "rt/core/Log.h"

namespace game::host {

namespace {

constexpr const char* TAG = "screens";

// Runs the call before returning, so the lambdas may capture their caller's arguments by
// reference.
void guarded(const char* what, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    rt::logWarning(TAG, std::string(what) + " not sent: " + e.what());
  }
}

}  // namespace

void showMoreGames() { guarded("more games", [] { QVGameAPI::showMoreGames(); }); }

void requestQuit() { guarded("quit", [] { QVGameAPI::requestQuit(); }); }

void reportGameState(const std::string& state) {
  guarded("game state", [&] { QVGameAPI::reportGameState(state); });
}

void show3rdPartyAd(const std::string& location, const std::string& extra) {
  guarded("advert", [&] { QVGameAPI::show3rdPartyAd(location, extra); });
}

// The null test must come first, since config is a pointer that may be unset.
bool showMoreGamesButtons() { return QVGameAPI::config && QVGameAPI::config->showMoreGamesButtons; }

}  // namespace game::host
