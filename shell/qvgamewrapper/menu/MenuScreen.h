#pragma once
// One menu of a menu document, built afresh each time it is shown: its items in document order (later
// ones on top), then its enter actions run unchanged. Owned by its MenuScreenManager, which removes
// it; loop thread only.
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "rt/display/Container.h"

namespace shell {

class MenuItem;

class MenuScreen : public rt::Container {
public:
  // A null element gives an empty screen. The document holding it must outlive the screen.
  MenuScreen(pugi::xml_node menu, std::string ownerName);
  ~MenuScreen() override;

  void renderMenu();
  // Disposes the items from the last to the first.
  void dispose();

  const std::string parentMenuName;
  const pugi::xml_node renderData;
  const std::vector<std::shared_ptr<MenuItem>>& items() const { return items_; }

private:
  std::vector<std::shared_ptr<MenuItem>> items_;
};

}  // namespace shell
