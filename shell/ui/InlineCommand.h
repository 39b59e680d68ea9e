#pragma once
// A command backed by a function and the arguments it is called with. Held by whoever shows it;
// loop thread only.
#include <functional>
#include <string>

#include "rt/value/Value.h"
#include "ui/ICommand.h"

namespace shell {

class InlineCommand : public ICommand {
public:
  using Function = std::function<void(const rt::ValueList& args)>;

  InlineCommand(std::string label, Function function, rt::ValueList args = {})
      : label_(std::move(label)), function_(std::move(function)), args_(std::move(args)) {}

  // Implements ICommand.
  std::string getLabel() const override { return label_; }
  void execute() override {
    if (function_) function_(args_);
  }

private:
  std::string label_;
  Function function_;
  rt::ValueList args_;
};

}  // namespace shell
