#include "qvgamewrapper/menu/CustomButton.h"

#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "rt/events/Event.h"

namespace shell {

CustomButton::CustomButton(MenuScreen& screen, pugi::xml_node item) : MenuItemBase(screen, item) {
  setButtonMode(true);
  listen();
}

void CustomButton::listen() {
  listening_ = true;
  overListener_ = EventDispatcher::listen(rt::events::MOUSE_OVER, [this](rt::Event&) { setFilters(filtersFor(true)); });
  outListener_ = EventDispatcher::listen(rt::events::MOUSE_OUT, [this](rt::Event&) { setFilters(filtersFor(false)); });
  upListener_ = EventDispatcher::listen(rt::events::MOUSE_UP, [this](rt::Event& event) {
    runActions();
    event.stopImmediatePropagation();
  });
}

void CustomButton::dispose() {
  if (!listening_) return;
  listening_ = false;
  overListener_.reset();
  outListener_.reset();
  upListener_.reset();
}

void CustomButton::runActions() {
  // A piece may replace the menu that holds this button; the button and the texts it reads stay
  // alive until the last piece has run.
  const auto keepAlive = self();
  const std::string actions = action_;
  const std::string owner = ownerName_;
  for (std::string piece : splitText(actions, ';')) {
    piece = GameConfig::replaceText(piece);
    if (auto at = piece.find("showMenu"); at != std::string::npos) piece.insert(at + 8, owner);
    ActionManager::doAction(piece);
  }
}

}  // namespace shell
