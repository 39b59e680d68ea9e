#pragma once
// The house conversation ad: a small dialogue of XML menus from the downloaded bundle "conversation",
// shown centred over a tinted backdrop in place of an interstitial. Its buttons move from menu to menu,
// open links and the more-games page or switch interstitials off; every step is recorded in userPath,
// which "closeAd" sends to the device-store server. Made once by start-up through create(), which makes
// it the scheduler's house provider; loop thread only. Its verbs run from construction on; the menu
// switches do nothing until the bundle has loaded.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "qvgamewrapper/adservices/IntersitialAdBase.h"
#include "rt/display/Container.h"
#include "rt/display/Shape.h"

namespace shell {

class MenuScreenManager;

class HouseXMLAd : public IntersitialAdBase, public std::enable_shared_from_this<HouseXMLAd> {
public:
  static constexpr const char* NETWORK_NAME = "housexml";
  static constexpr const char* OWNER_NAME = "conversationAd";
  static constexpr const char* BUNDLE_NAME = "conversation";
  static constexpr const char* DOCUMENT_ASSET = "data.xml";
  static constexpr const char* BUNDLE_PATH = "/files/generic/asset-bundles/";
  // The download host unless setting abb names another.
  static constexpr const char* DEFAULT_BUNDLE_HOST = "https://files.quorvel.example";
  static constexpr const char* PATH_EVENT = "conversationAd2";

  // The run's conversation steps; every menu any menu manager renders is appended while active.
  static std::vector<std::string> userPath;
  static bool active;
  // A path recorded afresh from now on, as when the ad is made, without the ad (tests of the menus).
  static void startPath();
  // Nothing recorded and nothing recording, as before any ad was made.
  static void reset();

  static std::shared_ptr<HouseXMLAd> create();
  ~HouseXMLAd() override;
  // Where the bundle is downloaded from.
  static std::string bundleAddress();

  // The bundle's document: its text read as XML, or null when there is none or it is no XML.
  static std::shared_ptr<pugi::xml_document> readDocument(const std::optional<std::string>& text);
  // Where the dialogue sits on a stage of that size, as the document's config asks.
  struct Layout {
    std::uint32_t backdropColor = 0;
    double backdropAlpha = 0;
    double scale = 1;
    double x = 0;
    double y = 0;
  };
  static Layout layout(const pugi::xml_node& config, double stageWidth, double stageHeight);
  // The menu a conversation at the location starts with.
  static std::string firstMenu(const pugi::xml_node& config, const std::string& location);

  // Implements IntersitialAdBase.
  void showAd(const std::string& location) override;

  // The verbs, as the action table runs them.
  void logPath(const std::string& text);
  void closeAd();
  void disableAds();
  void openApp(const std::string& link);
  void showMenu(const std::string& menuId);
  void showMoreGames();
  void back();

  bool assetsLoaded() const { return assetsLoaded_; }
  bool setUpComplete() const { return setUpComplete_; }
  bool showing() const { return container_->parent() != nullptr; }
  const std::shared_ptr<rt::Container>& container() const { return container_; }
  const std::shared_ptr<MenuScreenManager>& menuManager() const { return menuManager_; }

private:
  HouseXMLAd();
  void registerVerbs();
  void onLoaded();
  void setUp();
  void startConversation();

  std::shared_ptr<rt::Container> container_;
  std::shared_ptr<rt::Shape> backdrop_;
  std::shared_ptr<pugi::xml_document> document_;
  pugi::xml_node config_;
  std::shared_ptr<MenuScreenManager> menuManager_;
  bool assetsLoaded_ = false;
  bool showingRequested_ = false;
  bool setUpComplete_ = false;
  std::string location_;
};

}  // namespace shell
