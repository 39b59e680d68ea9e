/*
 * Holds the process's overlays and connects them to locations and to action verbs. The static
 * operations go through getInstance, which builds the manager and registers its verbs on first
 * use. Locations are passed on to each overlay, which decides for itself whether to show or close.
 * The verb handlers stay in ActionManager after a manager is gone, so each is bound to the life
 * guard of the manager that registered it.
 */
#include "qvgamewrapper/overlays/OverlayManager.h"

#include "apis/IDeviceStore.h"
#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/HostPages.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/overlays/XMLOverlay.h"

namespace shell {

namespace {

std::unique_ptr<OverlayManager>& slot() {
  static std::unique_ptr<OverlayManager> manager;
  return manager;
}

}  // namespace

OverlayManager& OverlayManager::getInstance() {
  auto& manager = slot();
  if (!manager) {
    manager = std::make_unique<OverlayManager>();
    // Done once per manager: registerAction appends, so registering again would make each verb run
    // twice.
    manager->registerVerbs();
  }
  return *manager;
}

// Looks at the slot directly, since getInstance would create the manager it asks about.
bool OverlayManager::exists() { return slot() != nullptr; }

void OverlayManager::reset() { slot().reset(); }

const ShellServices::Registration resetRegistered{"OverlayManager", ShellServices::ResetStage::Managers,
                                                  &OverlayManager::reset};

OverlayManager::OverlayManager() = default;

OverlayManager::~OverlayManager() {
  // Verbs that the closing overlays set off find this manager gone already.
  lifeGuard_.renew();
  for (const auto& overlay : overlayList_) overlay->close();
}

std::shared_ptr<IDeviceStore> OverlayManager::deviceStore() {
  // Looked up afresh on each call, so nothing here holds on to a store from an earlier wrapper.
  return QVGameWrapper::instance ? QVGameWrapper::instance->deviceStore() : nullptr;
}

void OverlayManager::registerOverlay(const std::string& entry) {
  OverlayManager& manager = getInstance();
  const std::vector<std::string> fields = splitText(entry, ',');
  // Creating the overlay also starts loading its assets. The entry "promo" keeps the default
  // alignments, which the document fills in; "promo,bottom" sets the vertical one to "bottom" and
  // the horizontal one to empty.
  auto overlay = XMLOverlay::create(fields[0]);
  if (fields.size() > 1) {
    overlay->yAlign = fields[1];
    // Without a third field the overlay stays at the left edge, whatever its document says.
    overlay->xAlign = fields.size() > 2 ? fields[2] : std::string();
  }
  manager.overlayList_.push_back(std::move(overlay));
}

void OverlayManager::checkOverlaysWithGameLocation(const std::string& location) {
  OverlayManager& manager = getInstance();
  textDebug("Check overlay with location of:" + location);
  // A snapshot: an overlay's showing may run actions that register or close overlays.
  const auto overlays = manager.overlayList_;
  for (const auto& overlay : overlays) overlay->checkOverlay(location);
}

void OverlayManager::closeOverlay(const std::string& name) {
  // Copied because a close may lead to actions that change the list during the walk. Closed
  // overlays stay registered, so a later location can show them again.
  const auto overlays = getInstance().overlayList_;
  for (const auto& overlay : overlays)
    if (overlay->overlayName == name) overlay->close();
}

void OverlayManager::registerVerbs() {
  auto guarded = [this](auto body) { return lifeGuard_.bind(std::move(body)); };
  ActionManager::registerAction("setVar", guarded([](const std::vector<std::string>& args) {
                                  auto store = deviceStore();
                                  // "setVar,seen,true" stores "true" under "seen" and flushes at
                                  // once. Without a store or a second argument nothing happens;
                                  // further arguments are ignored.
                                  if (!store || args.size() < 2) return;
                                  store->setValue(args[0], args[1]);
                                  store->flush();
                                }));
  ActionManager::registerAction("showQuickLaunchSettings", guarded([](const std::vector<std::string>&) {
                                  ShellServices::current().crossPromotion->showQuickLaunchSettings();
                                }));
  ActionManager::registerAction("openApp", guarded([](const std::vector<std::string>& args) {
                                  const std::string id = args.empty() ? std::string() : args[0];
                                  textDebug("Opening app:" + id);
                                  openAppPurchasePage(id);
                                }));
  // One handler serves both verbs, so "close,promo" and "closeOverlay,promo" do the same.
  auto close = guarded([](const std::vector<std::string>& args) {
    if (!args.empty()) closeOverlay(args[0]);
  });
  ActionManager::registerAction("closeOverlay", close);
  ActionManager::registerAction("close", close);
}

}  // namespace shell
