#include "qvgamewrapper/adservices/HouseXMLAd.h"

#include <algorithm>
#include <cmath>

#include "apis/DeviceSharedObject.h"
#include "apis/IDeviceStore.h"
#include "assets/AssetLibrary.h"
#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/HostPages.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "qvgamewrapper/SimpleURL.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/menu/MenuScreenManager.h"
#include "qvgamewrapper/menu/MenuXml.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/value/Value.h"

namespace shell {

namespace {

constexpr const char* LOG_TAG = "HouseXMLAd";
constexpr double DEFAULT_MARGIN_SCALE = 1.2;

std::shared_ptr<IDeviceStore> deviceStore() {
  return QVGameWrapper::instance ? QVGameWrapper::instance->deviceStore() : nullptr;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
  return out;
}

}  // namespace

std::string HouseXMLAd::bundleAddress() {
  // Trailing slashes go because BUNDLE_PATH begins with one; a host ending in "//" still joins
  // with a single slash.
  std::string host = ALSettings::getSetting("abb").value_or(DEFAULT_BUNDLE_HOST);
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + BUNDLE_PATH + AssetLibrary::bundleFileName(BUNDLE_NAME);
}

std::shared_ptr<HouseXMLAd> HouseXMLAd::create() {
  std::shared_ptr<HouseXMLAd> ad(new HouseXMLAd());
  // The load callback holds only a weak reference, so a pending download does not keep the ad
  // alive and a late arrival after its destruction does nothing.
  std::weak_ptr<HouseXMLAd> weak = ad;
  AssetLibrary::loadAssetSWF(
      bundleAddress(),
      [weak] {
        if (auto self = weak.lock()) self->onLoaded();
      },
      [] { textDebug("House ad assets failed to load; the house ad shows nothing this run."); });
  // Must follow the creation of the shared_ptr: registerVerbs calls weak_from_this, which would be
  // empty inside the constructor.
  ad->registerVerbs();
  active = true;
  IntersitialAdManager::setHouseAdProvider(ad);
  return ad;
}

HouseXMLAd::HouseXMLAd()
    : IntersitialAdBase(NETWORK_NAME), container_(rt::make<rt::Container>()), backdrop_(rt::make<rt::Shape>()) {
  container_->setName("houseAd");
  // The backdrop goes in before the menu manager, which setUp adds later, so the menus lie above
  // it.
  container_->addChild(backdrop_);
  // The path is static and would otherwise carry over the steps of an earlier ad object.
  userPath.clear();
}

HouseXMLAd::~HouseXMLAd() {
  if (container_->parent()) container_->removeFromParent();
}

void HouseXMLAd::registerVerbs() {
  std::weak_ptr<HouseXMLAd> weak = weak_from_this();
  auto verb = [weak](const char* name, auto body) {
    // The verbs run from the start, also for the overlays' menus while the bundle downloads (or after
    // it failed): the player's opt-out and the path must not be lost. Only the menu switches wait for
    // the bundle's menus.
    ActionManager::registerAction(name, [weak, body](const std::vector<std::string>& args) {
      if (auto self = weak.lock()) body(*self, args.empty() ? std::string() : args.front());
    });
  };
  verb("logPath", [](HouseXMLAd& ad, const std::string& text) { ad.logPath(text); });
  verb("closeAd", [](HouseXMLAd& ad, const std::string&) { ad.closeAd(); });
  verb("disableAds", [](HouseXMLAd& ad, const std::string&) { ad.disableAds(); });
  verb("openApp", [](HouseXMLAd& ad, const std::string& link) { ad.openApp(link); });
  verb("showMenu", [](HouseXMLAd& ad, const std::string& id) { ad.showMenu(id); });
  verb("showMoreGames", [](HouseXMLAd& ad, const std::string&) { ad.showMoreGames(); });
  verb("back", [](HouseXMLAd& ad, const std::string&) { ad.back(); });
}

std::shared_ptr<pugi::xml_document> HouseXMLAd::readDocument(const std::optional<std::string>& text) {
  auto document = std::make_shared<pugi::xml_document>();
  if (!text || !document->load_string(text->c_str())) return nullptr;
  return document;
}

// Scales the dialogue to fit the stage, shrinks it by the margin and centres it. A 400 by 400
// dialogue on an 800 by 600 stage with margin 1.2 gets scale min(2, 1.5) / 1.2 = 1.25, so it is
// 500 wide and high and sits at x 150, y 50.
HouseXMLAd::Layout HouseXMLAd::layout(const pugi::xml_node& config, double stageWidth, double stageHeight) {
  Layout placed;
  placed.backdropColor = menuxml::color(config, "backgroundColor", 0);
  placed.backdropAlpha = menuxml::number(config, "backgroundAlpha", 0);
  // A missing or unusable size fits the stage; a missing or unusable margin is the usual one.
  double width = menuxml::number(config, "width", stageWidth);
  double height = menuxml::number(config, "height", stageHeight);
  if (width <= 0) width = stageWidth;
  if (height <= 0) height = stageHeight;
  double margin = menuxml::number(config, "marginScale", DEFAULT_MARGIN_SCALE);
  if (margin <= 0) margin = DEFAULT_MARGIN_SCALE;
  // Sizes or a margin so far out that the fit comes to nothing, or the dialogue's place to no number,
  // would leave the player a backdrop without a dialogue to close: the usual margin, and if need be
  // the stage's size, instead.
  auto fit = [&] {
    placed.scale = std::min(stageWidth / width, stageHeight / height) / margin;
    placed.x = (stageWidth - width * placed.scale) / 2;
    placed.y = (stageHeight - height * placed.scale) / 2;
    // The position is checked as well as the scale: with a NaN height std::min keeps its first
    // argument, so the scale can be finite while y is NaN.
    return std::isfinite(placed.scale) && placed.scale > 0 && std::isfinite(placed.x) && std::isfinite(placed.y);
  };
  if (fit()) return placed;
  margin = DEFAULT_MARGIN_SCALE;
  if (fit()) return placed;
  width = stageWidth;
  height = stageHeight;
  fit();
  return placed;
}

// The location doubles as an attribute name: a config with defaultMenu="1" and gameWin="7" starts
// at menu 7 for "gameWin" and at menu 1 for a location it does not list. Without either attribute
// the start is "root".
std::string HouseXMLAd::firstMenu(const pugi::xml_node& config, const std::string& location) {
  std::string menu = menuxml::text(config, "defaultMenu", "root");
  if (pugi::xml_attribute byLocation = config.attribute(location.c_str()); byLocation && !location.empty())
    menu = byLocation.value();
  return menu;
}

void HouseXMLAd::onLoaded() {
  auto document = readDocument(AssetLibrary::getText(DOCUMENT_ASSET));
  if (!document) {
    rt::logWarning(LOG_TAG, "the house ad's bundle has no readable data.xml; the house ad shows nothing this run");
    return;
  }
  document_ = document;
  menuManager_ = rt::make<MenuScreenManager>(document_, OWNER_NAME);
  // Set only once the document and the menu manager exist, because verbs and setUp take this flag
  // as leave to use them. After an unreadable document it stays false and both remain inactive.
  assetsLoaded_ = true;
  setUp();
}

void HouseXMLAd::setUp() {
  if (!assetsLoaded_ || !showingRequested_ || setUpComplete_) return;
  // A pugixml node is a handle into its document, so config_ is valid only while document_ is
  // kept.
  config_ = document_->document_element().child("config");
  rt::Stage& stage = rootStage();
  const double stageWidth = stage.stageWidth(), stageHeight = stage.stageHeight();
  const Layout placed = layout(config_, stageWidth, stageHeight);

  backdrop_->graphics().clear();
  backdrop_->graphics().beginFill(placed.backdropColor, placed.backdropAlpha);
  backdrop_->graphics().drawRect(0, 0, stageWidth, stageHeight);
  backdrop_->graphics().endFill();

  menuManager_->setScale(placed.scale);
  menuManager_->setPosition(placed.x, placed.y);
  container_->addChild(menuManager_);

  startConversation();
  setUpComplete_ = true;
}

void HouseXMLAd::startConversation() {
  const std::string menu = firstMenu(config_, location_);
  textDebug("ConversationStart:: " + menu);
  // The menu is rendered before the container joins the stage, so the dialogue appears with its
  // content in place.
  showMenu(menu);
  rootStage().addChild(container_);
}

void HouseXMLAd::showAd(const std::string& location) {
  IntersitialAdBase::showAd(location);
  // Stays set, so a request made before the bundle arrives is honoured by onLoaded, using the
  // latest location.
  showingRequested_ = true;
  location_ = location;
  if (setUpComplete_)
    startConversation();
  else
    setUp();
}

void HouseXMLAd::logPath(const std::string& text) { userPath.push_back(text); }

void HouseXMLAd::closeAd() {
  userPath.push_back("closed");
  const std::string session = rt::numberToText(QVGameWrapper::sessionId);
  textDebug("closeAd:: " + session + " - " + joined(userPath));
  if (auto store = deviceStore())
    store->transmitEvent(PATH_EVENT, {{"userPath", userPath}, {"sessionId", QVGameWrapper::sessionId}});
  if (container_->parent()) container_->removeFromParent();
}

void HouseXMLAd::disableAds() {
  userPath.push_back("disableAds");
  // Saved and sent with the store's next flush.
  if (auto store = deviceStore()) store->setValue(DeviceSharedObject::disableAdsKey(), "true");
}

void HouseXMLAd::openApp(const std::string& link) {
  userPath.push_back("openingApp_" + link);
  if (QVGameWrapper::ctx && QVGameWrapper::ctx->urlHandler)
    QVGameWrapper::ctx->urlHandler->handleURL(SimpleURL::parseString(link));
}

void HouseXMLAd::showMenu(const std::string& menuId) {
  // The menus come with the bundle; and an id that names none of them (such as a menu of an overlay
  // that "back" finds in the path) would leave an empty dialogue that cannot be closed.
  if (!menuManager_ || !menuManager_->maySwitchTo(menuId)) return;
  textDebug("showMenu:: " + menuId);
  if (menuId == "10") IntersitialAdManager::skipOfferToStopAds = true;
  menuManager_->renderMenu(menuId);
}

void HouseXMLAd::showMoreGames() {
  userPath.push_back("showMoreGames");
  showMoreGamesPage();
}

void HouseXMLAd::back() {
  // Too short a path names no menu to go back to.
  if (userPath.size() < 2) return;
  // A copy: showing the menu appends to the path, which may move its entries.
  const std::string menuId = userPath[userPath.size() - 2];
  showMenu(menuId);
}

}  // namespace shell
