#pragma once
// The screens' calls to the host: commands (more games, quit) that need the host to be ready, calls
// by name (game states, adverts) that need only the API object, and the host's button switch. None
// of them throws: a call the host cannot take is logged and dropped, so a click handler never fails.
// Loop thread only.
#include <string>

namespace game::host {

// "qvRequestShowMoreGames"; logged and dropped while no host is ready.
void showMoreGames();
// "qvRequestQuitGame"; logged and dropped while no host is ready.
void requestQuit();
void reportGameState(const std::string& state);
void show3rdPartyAd(const std::string& location = "", const std::string& extra = "");
// The host's showMoreGamesButtons switch; false until the host has written it.
bool showMoreGamesButtons();

}  // namespace game::host
