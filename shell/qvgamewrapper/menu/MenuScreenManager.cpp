/*
 * Swaps the menu on display for a freshly built one, on request from its owner or through the verb
 * registered in the constructor. Rendering a menu runs its enter actions, which may come back into
 * renderMenu before the outer call has returned; the file-wide counters bound that recursion. The
 * verb goes through maySwitchTo first, while a direct renderMenu call does not.
 */
#include "qvgamewrapper/menu/MenuScreenManager.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/adservices/HouseXMLAd.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/menu/MenuScreen.h"
#include "rt/core/Log.h"

namespace shell {

namespace {

// Shared by all managers, so menus of different owners that open each other count towards the same
// limits.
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
  // For the owner "promo", the action "showMenupromo,main" renders the menu "main" here.
  ActionManager::registerAction("showMenu" + ownerName_,
                                [this, alive = lifeGuard_.watch()](const std::vector<std::string>& args) {
                                  if (!alive) return;
                                  const std::string menuId = args.empty() ? std::string() : args.front();
                                  if (maySwitchTo(menuId)) renderMenu(menuId);
                                });
}

MenuScreenManager::~MenuScreenManager() = default;

void MenuScreenManager::renderMenu(const std::string& requestedId) {
  // A copy: the id may live in the house ad's path, which this appends to.
  const std::string menuId = requestedId;
  // Only an outermost call restarts the total; nested calls keep adding to it.
  if (renderDepth == 0) nestedRenders = 0;
  if (renderDepth >= MAX_RENDER_DEPTH || nestedRenders >= MAX_NESTED_RENDERS) {
    rt::logWarning("MenuScreenManager", "the menus of \"" + ownerName_ + "\" keep opening each other (menu \"" +
                                            menuId + "\"); stopped there");
    return;
  }
  DepthGuard depth;
  ++nestedRenders;
  // An action run during the render may release the last outside reference to this manager.
  const auto keepAlive = self();
  if (HouseXMLAd::active) HouseXMLAd::userPath.push_back(menuId);
  const pugi::xml_node menu = findMenu(menuId);
  if (currentMenu) {
    currentMenu->dispose();
    removeChild(currentMenu);
  }
  auto screen = rt::make<MenuScreen>(menu, ownerName_);
  addChildAt(screen, 0);
  // Must be set before the screen renders: an enter action that opens another menu has to find
  // this screen here to dispose and remove it. The local pointer keeps the screen alive until its
  // own renderMenu returns.
  currentMenu = screen;
  screen->renderMenu();
}

pugi::xml_node MenuScreenManager::findMenu(const std::string& menuId) const {
  if (!document_) return {};
  for (pugi::xml_node candidate : document_->document_element().children("menu"))
    if (menuId == candidate.attribute("id").value()) return candidate;
  return {};
}

bool MenuScreenManager::maySwitchTo(const std::string& menuId) {
  if (!currentMenu || findMenu(menuId)) return true;
  if (toldMissing_.insert(menuId).second)
    rt::logWarning("MenuScreenManager", "the menus of \"" + ownerName_ + "\" have no menu \"" + menuId +
                                            "\"; the menu shown stays");
  return false;
}

}  // namespace shell
