#pragma once
// Shows one menu of a menu document at a time, and registers the verb "showMenu" + its owner name so
// that buttons of its menus switch between them. The owner adds it to the display, places and scales
// it, and keeps the document alive through it. Loop thread only; renderMenu may be called from inside
// one of its own buttons' actions or its menus' enter actions.
#include <memory>
#include <set>
#include <string>

#include <pugixml.hpp>

#include "rt/core/LifeGuard.h"
#include "rt/display/Container.h"

namespace shell {

class MenuScreen;

class MenuScreenManager : public rt::Container {
public:
  // Enter actions that keep rendering menus inside each other are cut off at this depth, and after
  // this many menus in all (menus with several such actions would otherwise multiply at every level).
  static constexpr int MAX_RENDER_DEPTH = 16;
  static constexpr int MAX_NESTED_RENDERS = 64;

  MenuScreenManager(std::shared_ptr<const pugi::xml_document> document, std::string ownerName);
  ~MenuScreenManager() override;

  // Builds the menu of that id afresh (an empty screen when the document has none) and drops the
  // screen shown before.
  void renderMenu(const std::string& menuId);
  // Whether a switch from the menu shown to that id may go on: not when the id names no menu of the
  // document, as an empty screen would leave the player nothing to press or close (the menu shown
  // stays; each such id is logged once). The first menu may be any id.
  bool maySwitchTo(const std::string& menuId);
  // The document's first menu of that id; null when it has none.
  pugi::xml_node findMenu(const std::string& menuId) const;

  std::shared_ptr<MenuScreen> currentMenu;
  const std::string& ownerName() const { return ownerName_; }
  const std::shared_ptr<const pugi::xml_document>& document() const { return document_; }

private:
  std::shared_ptr<const pugi::xml_document> document_;
  std::string ownerName_;
  // Ids named by a switch that found no menu, already logged.
  std::set<std::string> toldMissing_;
  // The verb's handler outlives this manager; it checks this first.
  rt::LifeGuard lifeGuard_;
};

}  // namespace shell
