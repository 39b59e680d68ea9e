#pragma once
// The registered promotion overlays: registration from setting ovr, every location passed to each
// overlay in registration order, and the overlay verbs of the action table ("setVar",
// "showQuickLaunchSettings", "openApp", "closeOverlay", "close"). One per process, made by the first
// call of a static operation and kept for the run (tests reset it); loop thread only.
// OverlayManagerService is the same in the ShellServices slot start-up and the game host reach.
#include <memory>
#include <string>
#include <vector>

#include "qvgamewrapper/overlays/IOverlayManager.h"
#include "rt/core/LifeGuard.h"

namespace shell {

class IDeviceStore;
class XMLOverlay;

class OverlayManager {
public:
  // name[,vertical alignment[,horizontal alignment]]
  static void registerOverlay(const std::string& entry);
  static void checkOverlaysWithGameLocation(const std::string& location);
  // Takes every registered overlay of that name off the stage.
  static void closeOverlay(const std::string& name);

  static OverlayManager& getInstance();
  static bool exists();
  // Tests: drops the overlays (off the stage) and silences the verbs registered so far.
  static void reset();

  const std::vector<std::shared_ptr<XMLOverlay>>& overlayList() const { return overlayList_; }
  // The device store start-up prefetched; null without one.
  static std::shared_ptr<IDeviceStore> deviceStore();

  OverlayManager();
  ~OverlayManager();

private:
  void registerVerbs();

  std::vector<std::shared_ptr<XMLOverlay>> overlayList_;
  // The verbs outlive this manager; they check this first.
  rt::LifeGuard lifeGuard_;
};

class OverlayManagerService : public IOverlayManager {
public:
  // Implements IOverlayManager.
  void registerOverlay(const std::string& entry) override { OverlayManager::registerOverlay(entry); }
  void checkOverlaysWithGameLocation(const std::string& location) override {
    OverlayManager::checkOverlaysWithGameLocation(location);
  }
};

}  // namespace shell
