/*
 * Wires at most one click listener, in the constructor; a null or already listening button is left
 * alone.
 */
#include "qvgamewrapper/hub/StageButtonAdapter.h"

#include "rt/events/Event.h"

namespace shell {

StageButtonAdapter::StageButtonAdapter(const std::shared_ptr<rt::DisplayObject>& button,
                                       std::shared_ptr<ICommand> command)
    : button_(button), command_(std::move(command)) {
  if (!button || button->hasEventListener(rt::events::CLICK)) return;
  button->setButtonMode(true);
  // The listener holds its own reference to the command, so clicks still work after the adapter is
  // gone.
  std::shared_ptr<ICommand> toRun = command_;
  button->addEventListener(rt::events::CLICK, [toRun](rt::Event&) { toRun->execute(); });
  wired_ = true;
}

}  // namespace shell
