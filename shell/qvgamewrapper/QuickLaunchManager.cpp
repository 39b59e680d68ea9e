/*
 * Offers quick launch through a native extension, with one context for the whole file that every
 * QuickLaunchExtension shares. The manager is made on first use and reads setting qui only in its
 * constructor, so a changed value counts only after reset(). Game states and the overlay verb then
 * go through the manager, which passes them on only while active.
 */
#include "qvgamewrapper/QuickLaunchManager.h"

#include <exception>

#include "core/DebugLog.h"
#include "core/NativeExtensions.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"

namespace shell {

using rt::native::NativeValue;

namespace {

NativeBridgeContext shared(QuickLaunchExtension::EXTENSION_ID, QuickLaunchExtension::CONTEXT_TYPE,
                          "Quick launch is not available on this device; its opt-in is not offered");

// Whether the latest construction found no extension; false at first, so the first object asks
// without a reset.
bool missing = false;

// Failures end here as a log line, so a throwing native call can't break the game-state handling
// that led to it.
void callQuietly(const char* name) {
  auto native = shared.get();
  if (!native) return;
  try {
    native->call(name, NativeValue::array());
  } catch (const std::exception& e) {
    textDebug(std::string("Quick launch could not do \"") + name + "\": " + e.what());
  }
}

}  // namespace

std::shared_ptr<QuickLaunchManager> QuickLaunchManager::_instance;

QuickLaunchExtension::QuickLaunchExtension() {
  // An object made after one that found no extension asks again.
  if (missing) shared.reset();
  missing = !shared.get();
}

void QuickLaunchExtension::init() { callQuietly("init"); }
void QuickLaunchExtension::showOptIn() { callQuietly("showOptIn"); }
void QuickLaunchExtension::showSettings() { callQuietly("showSettings"); }
void QuickLaunchExtension::reset() {
  shared.reset();
  missing = false;
}

QuickLaunchManager::QuickLaunchManager() {
  if (ALSettings::isTrue("qui")) {
    textDebug("Quicklaunch manager created.");
    ext = std::make_shared<QuickLaunchExtension>();
    active = true;
    ext->init();
  }
}

QuickLaunchManager& QuickLaunchManager::instance() {
  if (!_instance) _instance = std::make_shared<QuickLaunchManager>();
  return *_instance;
}

// Any location makes the manager, but only "main_menu" goes further. Since active is set only
// after ext is made, testing it also guards the ext pointer.
void QuickLaunchManager::checkOverlaysWithGameLocation(const std::string& location) {
  QuickLaunchManager& manager = instance();
  textDebug(" checkOverlaysWithGameLocation");
  if (!manager.active || location != "main_menu") return;
  textDebug("Showing Opt-In");
  manager.ext->showOptIn();
  ShellServices::current().overlays->checkOverlaysWithGameLocation("showQuickLaunchSettingsOverlay");
}

void QuickLaunchManager::showSettings() {
  QuickLaunchManager& manager = instance();
  if (manager.active) manager.ext->showSettings();
}

// The manager goes first, then the context its extension object used.
void QuickLaunchManager::reset() {
  _instance.reset();
  QuickLaunchExtension::reset();
}

const ShellServices::Registration resetRegistered{"QuickLaunchManager", ShellServices::ResetStage::Managers,
                                                  &QuickLaunchManager::reset};

}  // namespace shell
