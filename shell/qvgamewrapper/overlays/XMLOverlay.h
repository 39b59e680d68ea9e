#pragma once
// One promotion overlay: loads the bundle named after it, reads its menu document and config, and
// shows its menus over the game at the locations the config lists (hiding it at the others unless it
// says not to). Made by OverlayManager at registration and kept for the run; loop thread only.
#include <memory>
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "rt/display/Container.h"
#include "rt/display/Shape.h"

namespace shell {

class MenuScreenManager;

class XMLOverlay : public std::enable_shared_from_this<XMLOverlay> {
public:
  static constexpr const char* USE_DEFAULT = "useDefault";
  static constexpr const char* NOT_SET_YET = "notSetYet";

  // Queues the bundle at once.
  static std::shared_ptr<XMLOverlay> create(const std::string& name);
  ~XMLOverlay();

  void checkOverlay(const std::string& location);
  void close();

  const std::string overlayName;
  std::string xAlign = USE_DEFAULT;
  std::string yAlign = USE_DEFAULT;
  std::string currentGameLocation = NOT_SET_YET;

  bool assetsLoaded() const { return assetsLoaded_; }
  bool showing() const;
  // Whether the config's visibleOn names the location.
  bool listsLocation(const std::string& location) const;
  // The menu the next showing starts with, as the config and the device store say now.
  std::string startingMenu() const;
  const std::shared_ptr<rt::Container>& container() const { return container_; }
  const std::shared_ptr<MenuScreenManager>& menuManager() const { return menuManager_; }
  pugi::xml_node config() const { return config_; }

  explicit XMLOverlay(std::string name);
  // What the loaded bundle gives: reads the document text (none when the bundle lacks it), its config
  // and its menus, and lays out the backdrop and the menus; then runs a check that came too early.
  void readDocument(const std::optional<std::string>& text);

private:
  void load();
  void onLoaded();
  void show();

  std::shared_ptr<rt::Container> container_;
  std::shared_ptr<rt::Shape> background_;
  std::shared_ptr<MenuScreenManager> menuManager_;
  std::shared_ptr<pugi::xml_document> document_;
  pugi::xml_node config_;
  bool assetsLoaded_ = false;
  bool checkPending_ = false;
};

}  // namespace shell
