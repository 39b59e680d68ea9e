#pragma once
// The content of one menu item: a text, an asset picture, an invisible hit rectangle or a filled
// rectangle, with its scale, filters and opacity as the item element says. Made by MenuItem, which
// owns it; loop thread only. Pointer input goes to this container, not to a text inside it, unless
// the text is selectable.
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "rt/display/Container.h"
#include "rt/display/Filters.h"

namespace rt {
class TextField;
}

namespace shell {

class MenuScreen;

class MenuItemBase : public rt::Container {
public:
  static constexpr const char* MENU_FONT = "Cooper Black";

  // The element must outlive the item (the screen keeps its document).
  MenuItemBase(MenuScreen& screen, pugi::xml_node item);
  ~MenuItemBase() override;

  virtual void dispose() {}

  const std::string& action() const { return action_; }
  // The owner name of the screen the item was made for.
  const std::string& ownerName() const { return ownerName_; }
  // The text field of a text item (null for other media).
  const std::shared_ptr<rt::TextField>& textField() const { return text_; }

protected:
  // The drop shadows of the item's filter elements, with or without their rollover variants.
  std::vector<rt::DropShadowFilter> filtersFor(bool rollover) const;

  pugi::xml_node data_;
  std::string action_;
  std::string ownerName_;

private:
  void buildText();

  std::shared_ptr<rt::TextField> text_;
};

}  // namespace shell
