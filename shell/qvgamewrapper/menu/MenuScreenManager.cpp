/*
 * Looks up a menu by id, puts a new screen in place of the shown one and lets it build its items
 * and run its enter actions. Those actions can lead back into renderMenu before the first call
 * returns, so the two counters are shared by the managers and bound such chains.
 */
#include "qvgamewrapper/menu/MenuScreenManager.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/adservices/HouseXMLAd.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/menu/MenuScreen.h"
#include "rt/core/Log.h"

namespace shell {

namespace {

int renderDepth = 0;
// Menus rendered since the outermost render began.
int nestedRenders = 0;

struct DepthGuard {
  DepthGuard() { ++renderDepth; }
  ~DepthGuard() { --renderDepth; }
};

}  // namespace

MenuScreenManager::MenuScreenManager(std::shared_ptr<const pugi::xml_document> document, std::string ownerName)
    : document_(std::move(document)), ownerName_(std::move(ownerName)) {
  ActionManager::registerAction("showMenu" + ownerName_,
                                [this, alive = alive_](const std::vector<std::string>& args) {
                                  if (*alive) renderMenu(args.empty() ? std::string() : args.front());
                                });
}

MenuScreenManager::~MenuScreenManager() { *alive_ = false; }

void MenuScreenManager::renderMenu(const std::string& requestedId) {
  // A copy: the id may live in the house ad's path, which this appends to.
  const std::string menuId = requestedId;
  if (renderDepth == 0) nestedRenders = 0;
  // Depths 0 to 15 may render, so a 17th nested call is refused; the menu shown by then stays, and
  // the refused id is not added to the ad's path.
  if (renderDepth >= MAX_RENDER_DEPTH || nestedRenders >= MAX_NESTED_RENDERS) {
    rt::logWarning("MenuScreenManager", "the menus of \"" + ownerName_ + "\" keep opening each other (menu \"" +
                                            menuId + "\"); stopped there");
    return;
  }
  DepthGuard depth;
  ++nestedRenders;
  const auto keepAlive = self();
  if (HouseXMLAd::active) HouseXMLAd::userPath.push_back(menuId);
  pugi::xml_node menu;
  if (document_) {
    for (pugi::xml_node candidate : document_->document_element().children("menu")) {
      if (menuId == candidate.attribute("id").value()) {
        menu = candidate;
        break;
      }
    }
  }
  if (currentMenu) {
    currentMenu->dispose();
    removeChild(currentMenu);
  }
  auto screen = rt::make<MenuScreen>(menu, ownerName_);
  addChildAt(screen, 0);
  // Set before the screen renders: a nested call made by an enter action must find this screen
  // here to remove it.
  currentMenu = screen;
  screen->renderMenu();
}

}  // namespace shell
