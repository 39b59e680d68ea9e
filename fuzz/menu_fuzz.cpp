// A menu document as a downloaded promotion bundle carries it: any text either is no XML or renders
// every one of its menus, then presses every button of the menu shown, without fault. Menus that keep
// opening each other stop at the managers' depth bound.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <pugixml.hpp>

#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/menu/CustomButton.h"
#include "qvgamewrapper/menu/MenuItem.h"
#include "qvgamewrapper/menu/MenuScreen.h"
#include "qvgamewrapper/menu/MenuScreenManager.h"

namespace {

// Bounds the work one input may ask for.
constexpr std::size_t MAX_MENUS = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto document = std::make_shared<pugi::xml_document>();
  if (!document->load_buffer(data, size)) return 0;
  {
    auto manager = rt::make<shell::MenuScreenManager>(document, "fuzz");
    // Each id once: a repeated id shows the first menu of that id again, which adds nothing.
    std::set<std::string> shown;
    for (pugi::xml_node menu : document->document_element().children("menu")) {
      if (shown.size() >= MAX_MENUS) break;
      if (!shown.insert(menu.attribute("id").value()).second) continue;
      manager->renderMenu(menu.attribute("id").value());
      const auto screen = manager->currentMenu;
      for (const auto& item : screen->items())
        if (auto button = std::dynamic_pointer_cast<shell::CustomButton>(item->myItem)) button->runActions();
    }
  }
  shell::ActionManager::reset();
  return 0;
}
