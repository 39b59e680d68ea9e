/*
 * Keeps type and flags in the rt::Event base; a clone is rebuilt from those three values alone, so
 * it starts with an empty platform, and the printed phase is a number.
 */
#include "qvgameapi/events/QVGameEvent.h"

namespace game {

QVGameEvent::QVGameEvent(std::string type, bool bubbles, bool cancelable)
    : rt::Event(std::move(type), bubbles, cancelable) {}

std::unique_ptr<QVGameEvent> QVGameEvent::clone() const {
  return std::make_unique<QVGameEvent>(type(), bubbles(), cancelable());
}

std::string QVGameEvent::toString() const {
  auto flag = [](bool b) { return b ? "true" : "false"; };
  return "[QVGameEvent type=" + type() + " bubbles=" + flag(bubbles()) + " cancelable=" + flag(cancelable()) +
         " eventPhase=" + std::to_string(static_cast<int>(eventPhase())) + "]";
}

}  // namespace game
