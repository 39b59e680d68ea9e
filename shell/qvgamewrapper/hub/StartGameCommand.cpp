/*
 * Turns a click into a game load, then hides the launcher.
 */
#include "qvgamewrapper/hub/StartGameCommand.h"

#include "qvgamewrapper/hub/MultiAppController.h"

namespace shell {

// label_ reads the member path_, which is declared before it.
StartGameCommand::StartGameCommand(std::string path, MultiAppController& controller)
    : controller_(controller), path_(std::move(path)), label_("StartGameCommand: " + path_) {}

void StartGameCommand::execute() {
  controller_.loadGame(path_);
  controller_.hidePicker();
}

}  // namespace shell
