/*
 * Loads an overlay's asset bundle, reads its XML document and puts its menu on the stage at the
 * locations the document lists. Loading may finish after the first location check, so checkOverlay
 * then only remembers the location and readDocument repeats the check once everything is built.
 * The container holds the background and the menu manager for the overlay's whole life; showing
 * and closing just add it to the stage or remove it.
 */
#include "qvgamewrapper/overlays/XMLOverlay.h"

#include <algorithm>
#include <cmath>

#include "apis/IDeviceStore.h"
#include "assets/AssetLibrary.h"
#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/menu/MenuScreenManager.h"
#include "qvgamewrapper/menu/MenuXml.h"
#include "qvgamewrapper/overlays/OverlayManager.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"

namespace shell {

namespace {

constexpr const char* LOG_TAG = "XMLOverlay";

}  // namespace

// Loading is a second step because weak_from_this gives an empty pointer until a shared_ptr owns
// the object, as is still the case inside the constructor.
std::shared_ptr<XMLOverlay> XMLOverlay::create(const std::string& name) {
  auto overlay = std::make_shared<XMLOverlay>(name);
  overlay->load();
  return overlay;
}

XMLOverlay::XMLOverlay(std::string name)
    : overlayName(std::move(name)), container_(rt::make<rt::Container>()), background_(rt::make<rt::Shape>()) {
  container_->setName("overlay_" + overlayName);
  // Added first, so the menu manager added later is drawn above it.
  container_->addChild(background_);
}

XMLOverlay::~XMLOverlay() = default;

void XMLOverlay::load() {
  const std::string file = AssetLibrary::bundleFileName(overlayName);
  textDebug("Loading:" + file);
  // The callbacks hold a weak pointer so that a load in progress does not keep a dropped overlay
  // alive.
  std::weak_ptr<XMLOverlay> weak = weak_from_this();
  AssetLibrary::loadAssetSWF(
      file,
      [weak] {
        if (auto self = weak.lock()) self->onLoaded();
      },
      [weak, file] {
        if (auto self = weak.lock()) textDebug("Failed to load overlay " + self->overlayName + " from " + file);
      });
}

void XMLOverlay::onLoaded() { readDocument(AssetLibrary::getText(overlayName + ".xml")); }

void XMLOverlay::readDocument(const std::optional<std::string>& text) {
  const std::string documentName = overlayName + ".xml";
  auto document = std::make_shared<pugi::xml_document>();
  // Leaving here keeps assetsLoaded_ false, so later checks only note their location and the
  // overlay never shows.
  if (!text || !document->load_string(text->c_str())) {
    rt::logWarning(LOG_TAG, "the promotion \"" + overlayName + "\" has no readable " + documentName +
                                "; it will not be shown");
    return;
  }
  document_ = document;
  config_ = document_->document_element().child("config");
  if (!config_) rt::logWarning(LOG_TAG, "the promotion \"" + overlayName + "\" has no config; it shows nowhere");
  menuManager_ = rt::make<MenuScreenManager>(document_, overlayName);
  container_->addChild(menuManager_);

  // The area used for the background and the alignment: 1024 by 600, swapped to 600 by 1024 in
  // portrait, or the real stage size under "noScaleForced", which takes precedence over the
  // orientation.
  double refWidth = 1024, refHeight = 600;
  if (ALSettings::getSetting("stg") == "noScaleForced") {
    rt::Stage& stage = rootStage();
    refWidth = stage.stageWidth();
    refHeight = stage.stageHeight();
  } else if (QVGameWrapper::ORIENTATION == "portrait") {
    std::swap(refWidth, refHeight);
  }

  pugi::xml_node background = config_.child("background");
  const std::string fill = background.attribute("type").value();
  // Any other type draws no background. A missing alpha counts as 0, which leaves the fill fully
  // transparent.
  if (fill == "black" || fill == "white") {
    background_->graphics().beginFill(fill == "black" ? 0x000000 : 0xFFFFFF,
                                      menuxml::number(background, "alpha", 0));
    background_->graphics().drawRect(0, 0, refWidth, refHeight);
    background_->graphics().endFill();
  }

  // Only alignments that the registration left at the default come from the document; an empty one
  // given there stays empty.
  if (yAlign == USE_DEFAULT) yAlign = config_.attribute("alignY").value();
  if (xAlign == USE_DEFAULT) xAlign = config_.attribute("alignX").value();
  const double width = menuxml::number(config_, "width", 0);
  const double height = menuxml::number(config_, "height", 0);
  // With a reference height of 600 and a config height of 400, "center" gives y 100 and "bottom"
  // gives 200; any other value gives 0.
  menuManager_->setY(yAlign == "center" ? (refHeight - height) / 2 : yAlign == "bottom" ? refHeight - height : 0);
  menuManager_->setX(xAlign == "center" ? (refWidth - width) / 2 : xAlign == "right" ? refWidth - width : 0);

  // Must precede the repeated check, which would otherwise only mark itself pending again. Of
  // several locations that arrived during loading, just the last is checked.
  assetsLoaded_ = true;
  if (checkPending_) {
    checkPending_ = false;
    checkOverlay(currentGameLocation);
  }
}

void XMLOverlay::checkOverlay(const std::string& location) {
  currentGameLocation = location;
  textDebug("game location:" + location);
  if (!assetsLoaded_) {
    checkPending_ = true;
    return;
  }
  // A listed location renders the menu afresh even if the overlay is already showing. At an
  // unlisted one it closes, unless autoHide is exactly "false"; a missing autoHide therefore
  // closes it.
  if (listsLocation(location))
    show();
  else if (std::string(config_.attribute("autoHide").value()) != "false")
    close();
}

bool XMLOverlay::listsLocation(const std::string& location) const {
  const auto places = splitText(config_.attribute("visibleOn").value(), ',');
  // The attribute itself is tested too, so that without visibleOn no location matches, not even an
  // empty one.
  return config_.attribute("visibleOn") && std::find(places.begin(), places.end(), location) != places.end();
}

// Later sources override earlier ones: defaultMenu (or "root"), then a config attribute named
// after the current location, then initialMenu. At location "end", a config with end="bye" starts
// at "bye" unless initialMenu decides otherwise.
std::string XMLOverlay::startingMenu() const {
  std::string menu = menuxml::text(config_, "defaultMenu", "root");
  if (pugi::xml_attribute byLocation = config_.attribute(currentGameLocation.c_str())) menu = byLocation.value();
  // Only the first initialMenu counts, and only of this type.
  if (pugi::xml_node initial = config_.child("initialMenu");
      std::string(initial.attribute("type").value()) == "determinedByVariable") {
    const std::string name = GameConfig::replaceText(initial.attribute("varName").value());
    auto store = OverlayManager::deviceStore();
    // A missing store or an unset variable counts as not true and selects ifFalse.
    const bool isTrue = store && store->hasValue(name) && store->value(name) == "true";
    menu = isTrue ? initial.attribute("ifTrue").value() : initial.attribute("ifFalse").value();
  }
  return menu;
}

void XMLOverlay::show() {
  const std::string menu = startingMenu();
  textDebug(overlayName + " Showing Menu " + menu);
  menuManager_->renderMenu(menu);

  rt::Stage& stage = rootStage();
  double position = menuxml::number(config_, "layerPosition", 1);
  // Taken off first so that numChildren counts only the other children. With two of those, a
  // layerPosition of 2.7 becomes 2, 9 becomes 2 and -1 becomes 0, so the index is always valid for
  // addChildAt.
  if (container_->parent() == &stage) stage.removeChild(container_);
  position = std::clamp(std::trunc(position), 0.0, static_cast<double>(stage.numChildren()));
  stage.addChildAt(container_, static_cast<std::size_t>(position));
}

void XMLOverlay::close() {
  // Closing an overlay that is not on display does nothing, so callers need not ask first.
  if (container_->parent()) container_->removeFromParent();
}

bool XMLOverlay::showing() const { return container_->parent() != nullptr; }

}  // namespace shell
