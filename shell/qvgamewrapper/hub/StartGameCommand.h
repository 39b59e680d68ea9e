#pragma once
// The command behind a launcher's game button: loads the game module at the path and hides the
// launcher. Held by the button's click listener; the controller outlives every launcher button. Loop
// thread only.
#include <string>

#include "ui/ICommand.h"

namespace shell {

class MultiAppController;

class StartGameCommand : public ICommand {
public:
  StartGameCommand(std::string path, MultiAppController& controller);

  const std::string& path() const { return path_; }

  // Implements ICommand.
  std::string getLabel() const override { return label_; }
  void execute() override;

private:
  MultiAppController& controller_;
  std::string path_;
  std::string label_;
};

}  // namespace shell
