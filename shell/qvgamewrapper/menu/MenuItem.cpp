/*
 * Wraps the content chosen by the item's type and applies placement and pointer settings to the
 * wrapper, so the content keeps its own scale, filters and alpha.
 */
#include "qvgamewrapper/menu/MenuItem.h"

#include "qvgamewrapper/menu/CustomButton.h"
#include "qvgamewrapper/menu/MenuItemBase.h"
#include "qvgamewrapper/menu/MenuXml.h"

namespace shell {

MenuItem::MenuItem(MenuScreen& screen, pugi::xml_node item) : myData(item) {
  using namespace menuxml;
  const std::string type = text(item, "type", "");
  if (type == "static")
    myItem = rt::make<MenuItemBase>(screen, item);
  else if (type == "button")
    myItem = rt::make<CustomButton>(screen, item);
  // An item of another type has no content and stays at 0,0.
  if (myItem) {
    addChildAt(myItem, 0);
    setPosition(number(item, "x", 0), number(item, "y", 0));
  }
  // A missing attribute leaves the item visible, but one with a value other than "true" hides it.
  if (has(item, "visible")) setVisible(text(item, "visible", "") == "true");
  if (has(item, "name")) setName(text(item, "name", ""));
  if (text(item, "mouseEnabled", "") == "false") {
    setMouseEnabled(false);
    // Both switches are needed, since the content is a child that could still take the pointer.
    setMouseChildren(false);
  }
}

MenuItem::~MenuItem() = default;

void MenuItem::dispose() {
  if (myItem) myItem->dispose();
}

}  // namespace shell
