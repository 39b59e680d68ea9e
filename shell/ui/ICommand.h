#pragma once
// A labelled action: the more-games page's close action, the hub launcher's buttons and the desktop
// console's commands. Whoever shows the label holds the command; execute runs on the loop thread.
#include <string>

namespace shell {

class ICommand {
public:
  virtual ~ICommand() = default;
  virtual std::string getLabel() const = 0;
  virtual void execute() = 0;
};

}  // namespace shell
