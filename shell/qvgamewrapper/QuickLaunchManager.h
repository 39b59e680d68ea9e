#pragma once
// The lock-screen quick launch: when setting qui is "true", its opt-in is offered at every main menu
// and leads to the promotion overlays of "showQuickLaunchSettingsOverlay". Start-up makes the manager
// once; the static operations make one first when none exists. Loop thread only.
#include <memory>
#include <string>

namespace shell {

// The bridge to the native quick-launch extension; its objects share one native context, made by the
// first object that finds the extension (a later object tries again when none was found). Every call
// does nothing without the extension.
class QuickLaunchExtension {
public:
  static constexpr const char* EXTENSION_ID = "com.zam.quicklaunch";
  static constexpr const char* CONTEXT_TYPE = "QuickLaunchExtension";

  QuickLaunchExtension();
  void init();
  void showOptIn();
  void showSettings();
  static void reset();
};

class QuickLaunchManager {
public:
  QuickLaunchManager();

  static std::shared_ptr<QuickLaunchManager> _instance;

  std::shared_ptr<QuickLaunchExtension> ext;
  bool active = false;

  // Every game state, after the promotion overlays have had it.
  static void checkOverlaysWithGameLocation(const std::string& location);
  // The overlay verb "showQuickLaunchSettings".
  static void showSettings();
  static void reset();

private:
  static QuickLaunchManager& instance();
};

}  // namespace shell
