#pragma once
// One item of a menu: its content (MenuItemBase for "static", CustomButton for "button", nothing
// otherwise) placed at the item's x, y, with its visibility, name and pointer switch. Owned by its
// MenuScreen; loop thread only.
#include <memory>

#include <pugixml.hpp>

#include "rt/display/Container.h"

namespace shell {

class MenuItemBase;
class MenuScreen;

class MenuItem : public rt::Container {
public:
  MenuItem(MenuScreen& screen, pugi::xml_node item);
  ~MenuItem() override;

  void dispose();

  pugi::xml_node myData;
  std::shared_ptr<MenuItemBase> myItem;  // null for an item of another type
};

}  // namespace shell
