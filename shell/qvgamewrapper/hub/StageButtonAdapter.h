#pragma once
// Binds the clicks of a launcher child to a command. A child that already has a click listener keeps
// it: the first wiring of a button stays for the whole run, so walking a page again never wires it
// twice. The adapter holds the button weakly (the launcher owns it) and the command strongly; loop
// thread only.
#include <memory>

#include "rt/display/DisplayObject.h"
#include "ui/ICommand.h"

namespace shell {

class StageButtonAdapter {
public:
  StageButtonAdapter(const std::shared_ptr<rt::DisplayObject>& button, std::shared_ptr<ICommand> command);

  // False when the button had a click listener already and this adapter left it alone.
  bool wired() const { return wired_; }
  const std::shared_ptr<ICommand>& command() const { return command_; }

private:
  std::weak_ptr<rt::DisplayObject> button_;
  std::shared_ptr<ICommand> command_;
  bool wired_ = false;
};

}  // namespace shell
