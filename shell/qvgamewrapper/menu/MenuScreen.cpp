/*
 * Fills a screen with the items of its menu element and only then fires the enter actions, so that
 * an action finds the menu complete.
 */
#include "qvgamewrapper/menu/MenuScreen.h"

#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/menu/MenuItem.h"

namespace shell {

MenuScreen::MenuScreen(pugi::xml_node menu, std::string ownerName)
    : parentMenuName(std::move(ownerName)), renderData(menu) {}

MenuScreen::~MenuScreen() = default;

void MenuScreen::renderMenu() {
  if (!renderData) return;
  // An enter action may open another menu, which makes the manager drop this screen; the reference
  // held here lets the loop finish.
  const auto keepAlive = self();
  for (pugi::xml_node item : renderData.children("item")) {
    auto menuItem = rt::make<MenuItem>(*this, item);
    items_.push_back(menuItem);
    addChild(menuItem);
  }
  // Enter actions are not rewritten: a plain "showMenu" goes to whoever registered that verb.
  for (pugi::xml_node enter : renderData.children("enterAction"))
    ActionManager::doAction(enter.attribute("action").value());
}

void MenuScreen::dispose() {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) (*it)->dispose();
}

}  // namespace shell
