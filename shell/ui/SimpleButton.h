#pragma once
// One desktop-console button: the command's label on a green rounded face; a click runs the command.
// Owned by the console's button strip; loop thread only.
#include <memory>

#include "rt/display/Container.h"
#include "ui/ICommand.h"

namespace shell {

class SimpleButton : public rt::Container {
public:
  explicit SimpleButton(std::shared_ptr<ICommand> command);

  const std::shared_ptr<ICommand>& command() const { return command_; }

private:
  std::shared_ptr<ICommand> command_;
};

}  // namespace shell
