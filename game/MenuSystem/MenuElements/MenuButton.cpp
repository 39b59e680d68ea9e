#include "MenuSystem/MenuElements/MenuButton.h"

#include "rt/events/Event.h"

namespace game {

namespace {

constexpr double PRESSED_SCALE = 0.94;

}  // namespace

MenuButton::MenuButton(std::string name, std::shared_ptr<rt::DisplayObject> art, Action action)
    : art_(std::move(art)), action_(std::move(action)) {
  setName(std::move(name));
  setButtonMode(true);
  addChild(art_);
  // The listeners live on the button itself, so they go with it.
  addEventListener(rt::events::CLICK, [this](rt::Event&) {
    pressedLook(false);
    if (enabled_) clicked();
  });
  addEventListener(rt::events::MOUSE_DOWN, [this](rt::Event&) { pressedLook(enabled_); });
  addEventListener(rt::events::MOUSE_UP, [this](rt::Event&) { pressedLook(false); });
  addEventListener(rt::events::MOUSE_OUT, [this](rt::Event&) { pressedLook(false); });
}

MenuButton::~MenuButton() = default;

void MenuButton::disable() {
  enabled_ = false;
  setButtonMode(false);
  pressedLook(false);
}

void MenuButton::clicked() {
  if (action_) action_();
}

void MenuButton::pressedLook(bool pressed) {
  // The art shrinks about its own origin; the button's place and size for animations stay.
  art_->setScale(pressed ? PRESSED_SCALE : 1.0);
}

}  // namespace game
