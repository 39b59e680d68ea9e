#pragma once
// The hub controller: after a short wait (and the daily-level update when setting dup is present) it
// loads the launcher bundle "combopicker", walks the launcher's children and wires each by its name
// (pages, game and more-games buttons, banner and news-feed slots, the player-name and device-id
// fields), hides the launcher while a game runs and shows it again when the game quits. Made once by
// start-up and kept for the whole run; loop thread only. A quit may arrive inside the game's own call.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qvgamewrapper/AppController.h"
#include "qvgamewrapper/IInGameAd.h"
#include "qvgamewrapper/hub/StageButtonAdapter.h"
#include "qvgamewrapper/hub/WebViewReviews.h"
#include "rt/core/LifeGuard.h"
#include "rt/display/Stage.h"
#include "rt/loop/Loop.h"

namespace rt {
class Bundle;
}

namespace shell {

class DailyLevelUpdater;
struct LauncherName;
class IURLHandler;

class MultiAppController : public AppController {
public:
  static constexpr double START_DELAY_MS = 500;
  // The hub's name on the data server, for its daily levels.
  static constexpr const char* HUB_NAME = "tzm";
  static constexpr const char* LAUNCHER_FILE = "combopicker.dat";
  static constexpr const char* MODULE_EXTENSION = ".so";
  static constexpr const char* PLAYER_STORE = "sel_name";
  static constexpr const char* PLAYER_KEY = "name";
  static constexpr const char* DEFAULT_PLAYER_NAME = "Player";
  static constexpr const char* WELCOME = "Welcome ";
  // The developer name that reveals the device-id field; absent means never.
  static constexpr const char* DEVELOPER_NAME_SETTING = "dvi";

  MultiAppController(rt::Stage& stage, const rt::Rect& screenRect, std::shared_ptr<AppContext> context);
  ~MultiAppController() override;

  void showMoreGames(const std::string& category = "", const std::string& baseAddress = "") override;
  void closeMoreGames() override;
  void showMoreGamesCategory(const std::string& category);
  void showMorePocketChangeGames();
  void hidePicker();
  void showPicker();
  void showPocketChangeShop();
  void shutDownAd();
  void showPage(const std::string& page);
  void openAppPurchasePage(const std::string& packageId);

  // What the launcher shows, for tests and the console.
  const std::shared_ptr<rt::Container>& comboPickerLoader() const { return comboPickerLoader_; }
  const std::shared_ptr<rt::Container>& comboPicker() const { return comboPicker_; }
  const std::shared_ptr<rt::Container>& currentPage() const { return currentPage_; }
  bool launcherOnStage() const { return comboPickerLoader_ && comboPickerLoader_->onStage(); }
  bool showingAd() const { return showingAd_; }
  bool showingReview() const { return showingReview_; }
  const std::shared_ptr<WebViewReviews>& webViewReview() const { return webViewReview_; }
  const std::shared_ptr<IInGameAd>& inGameAd() const { return inGameAd_; }
  const std::string& playerName() const { return playerName_; }
  // The path a game button of that module name loads: a stored copy that may run, else the packaged.
  std::string gameModulePath(const std::string& moduleName);
  const std::shared_ptr<DailyLevelUpdater>& dailyLevelUpdater() const { return updater_; }

protected:
  void onMainKeyDown(rt::KeyboardEvent& event) override;
  void onGameQuit() override;

private:
  void onStartTimer();
  void loadLauncher();
  void loadLauncherFrom(const std::string& path, bool storedCopy);
  void onLauncherLoaded(const std::shared_ptr<const rt::Bundle>& bundle);
  void walk(const std::shared_ptr<rt::Container>& container);
  void setupNameFields(const std::shared_ptr<rt::DisplayObject>& child);
  void handleChild(const std::shared_ptr<rt::DisplayObject>& child, const rt::Container& container);
  void handleButton(const std::shared_ptr<rt::DisplayObject>& child, const LauncherName& name);
  void wire(const std::shared_ptr<rt::DisplayObject>& button, std::shared_ptr<ICommand> command);
  void showBannerSlot(const std::string& type, const rt::DisplayObject& slot);
  void showNewsFeed(const std::string& feed, const rt::DisplayObject& slot);
  void setPlayerNameField(const std::shared_ptr<rt::TextField>& field);
  void storePlayerName(const std::string& name);
  void revealDeviceId(const std::string& typed);
  void logError(const std::string& text);

  std::shared_ptr<rt::Container> comboPickerLoader_;
  std::shared_ptr<rt::Container> comboPicker_;
  std::shared_ptr<rt::Container> currentPage_;
  bool showingAd_ = false;
  std::shared_ptr<IInGameAd> inGameAd_;
  bool showingReview_ = false;
  std::shared_ptr<WebViewReviews> webViewReview_;
  // Remembered once the launcher has loaded.
  std::optional<rt::ScaleMode> launcherScaleMode_;
  std::shared_ptr<IURLHandler> urlHandler_;
  std::string playerName_;
  std::shared_ptr<rt::TextField> playerNameField_;
  std::shared_ptr<rt::TextField> deviceIdField_;
  std::vector<StageButtonAdapter> adapters_;
  std::shared_ptr<DailyLevelUpdater> updater_;
  rt::ScopedTimer startTimer_;
  // Outcomes that arrive after this controller is gone find this dead.
  rt::LifeGuard lifeGuard_;
};

}  // namespace shell
