#pragma once
// The host of one game module at a time: shows the splash, loads the module from its bytes into a
// code domain of its own, places it, runs the host side of the handshake, handles the game's commands
// (passing each name on to the controller through its Signaller), drives the banner advert and shuts
// the game down. Its script object is the `wrapperAPI` the game calls by name; only the functions
// meant for games are registered there. Owned by the app controller for the whole run; loop thread
// only. A command's handling, a shutdown included, may run inside the game's own call.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qvgamewrapper/ApiProxy.h"
#include "qvgamewrapper/IGameServicesAPI.h"
#include "qvgamewrapper/IInGameAd.h"
#include "qvgamewrapper/LocalLoader.h"
#include "qvgamewrapper/LogFunction.h"
#include "qvgamewrapper/Signaller.h"
#include "rt/core/LifeGuard.h"
#include "rt/display/Geometry.h"
#include "rt/display/Shape.h"
#include "rt/loop/Loop.h"
#include "rt/value/ScriptObject.h"

namespace rt {
class Bundle;
class Module;
class Stage;
}

namespace shell {

class AppContext;
class AppController;
class IURLHandler;

// Where the game module goes on a stage of W x H, authored w x h (the centring rule).
struct GamePlacement {
  bool exactFit = false;  // stretch the stage instead; the module stays at (0, 0)
  double x = 0;
  double y = 0;
  int yOffset = 0;  // the context's offset, y cut toward zero (only when centred)
};

class GameWrapper : public std::enable_shared_from_this<GameWrapper> {
public:
  static constexpr double SPLASH_DURATION = 3000;
  static constexpr const char* GAME_URL = "game.so";
  static constexpr const char* SPLASH_URL = "qvSplashAnim.dat";
  static constexpr const char* API_CLASS_NAME = "com.quorvel.qvgameapi.QVGameAPI";
  static constexpr const char* LOG_TAG = "GameWrapper::";
  static constexpr double BANNER_INTERSTITIAL_GAP_MS = 45 * 1000;
  // The rewards games' more-games page when setting rmg names none.
  static constexpr const char* DEFAULT_REWARDS_MORE_GAMES_URL = "https://games.quorvel.example/rewards/";

  // Commands from the game.
  static constexpr const char* GAME_READY = "qvGameReady";
  static constexpr const char* LOG = "qvLog";
  static constexpr const char* REQUEST_SHOW_MORE_GAMES = "qvRequestShowMoreGames";
  static constexpr const char* REQUEST_QUIT_GAME = "qvRequestQuitGame";
  static constexpr const char* REQUEST_PAUSE_GAME = "qvRequestPauseGame";
  static constexpr const char* REQUEST_RESUME_GAME = "qvRequestResumeGame";
  static constexpr const char* RECEIVE_STAT = "qvReceiveStat";
  static constexpr const char* SHOW_LEADERBOARD = "qvShowLeaderBoard";
  static constexpr const char* SHOW_AD = "qvShowAd";
  static constexpr const char* REMOVE_AD = "qvRemoveAd";
  static constexpr const char* SHOW_NEXT_AD = "qvShowNextAd";
  static constexpr const char* CUSTOM_COMMAND = "customCommand";
  static constexpr const char* OPEN_APP_PURCHASE_PAGE = "openAppPurchasePage";
  static constexpr const char* CHANGE_PROFILE = "qvChangeProfile";
  // Notifications to the game.
  static constexpr const char* SET_PLATFORM = "qvSetPlatform";
  static constexpr const char* GAME_PAUSING = "qvwGamePausing";
  static constexpr const char* GAME_RESUMED = "qvwGameResumed";
  static constexpr const char* MORE_GAMES_SHOWING = "qvwMoreGamesShowing";
  static constexpr const char* MORE_GAMES_DISMISSED = "qvwMoreGamesDismissed";
  static constexpr const char* GAME_QUITTING = "qvwGameQuitting";
  static constexpr const char* USER_PRESSED_BACK_BUTTON = "qvUserPressedBackButton";

  // The module file the single-game controller loads: set by the program, else GAME_URL among the
  // packaged files.
  static std::string gameURL();
  static void setGameURL(std::string path);
  static void resetGameURL();
  // Hears every game module that could not be loaded, after the host has logged it; the program
  // uses it for its exit status. Null stops listening.
  static void onAnyLoadFailure(std::function<void(const std::string&)> listener);

  // The centring rule on its own; alignTop puts the module's bottom edge on the screen's.
  static GamePlacement placeGame(double stageWidth, double stageHeight, double width, double height, bool alignTop);

  GameWrapper(rt::Stage& stage, const rt::Rect& screenRect, std::shared_ptr<AppContext> context,
              AppController& appController);
  ~GameWrapper();
  GameWrapper(const GameWrapper&) = delete;
  GameWrapper& operator=(const GameWrapper&) = delete;

  // The host's lifecycle, for the controller (not reachable by name).
  void loadGame(const std::string& path);
  void notifyGame(const std::string& message);
  void shutdownGame();
  // Throws rt::Error "apiProxy is null" while no game is loaded.
  void sendPlatformToGame(std::shared_ptr<AppContext> context);
  void onGameApiEvent(const std::string& command, const std::string& gameId, const rt::ValueList& args);

  // Functions the game calls by name; the shell itself uses showAdvertisement and onOpenAppPurchasePage.
  void reportGameState(const std::string& state);
  void showAdvertisement(const std::string& location = "", const std::string& extra = "");
  void chartBoostShowInterstitial(const std::string& location = "") { showAdvertisement(location); }
  bool usingGameServices() const { return gameServicesAPI != nullptr; }
  std::string getGameServicesName() const;
  void displayScoreboard(const std::string& id);
  void hideScoreboard();
  void submitScore(const std::string& id, double score, const std::string& extra);
  void showAchievements();
  void grantAchievement(const std::string& id);
  bool hasAchievement(const std::string& id);
  std::string getFilePath(const std::string& fileName);
  std::optional<std::string> getConfigVariable(const std::string& name);
  bool isPackageInstalled(const std::string& packageId);
  void onOpenAppPurchasePage(const std::string& packageId);
  void showRewardScreen();
  void showShopScreen();
  void showMorePocketChangeGames();
  void coinsInit(const std::string& appId, long long gameId);
  bool coinsGetLoggedIn();
  std::string coinsGetUsername();
  void coinsGrant(const std::string& currency, long long amount, const std::string& reason, const std::string& trigger,
                  rt::Callback onSuccess = {}, rt::Callback onError = {});
  void coinsSpend(const std::string& currency, long long amount, const std::string& reason, const std::string& trigger,
                  rt::Callback onSuccess = {}, rt::Callback onError = {});
  void gamedataSubscribeEmail(const std::string& email, const std::string& name = "", rt::Callback onSuccess = {},
                              rt::Callback onError = {});
  void gamedataLogStat(int stat, const std::string& data = "", rt::Callback onSuccess = {}, rt::Callback onError = {});
  void insightsInit(const std::string& a, const std::string& b);
  void insightsLoadAB(const std::string& project);
  void insightsEvent(const std::string& eventName);
  bool insightsIsABLoaded(const std::string& project);
  std::string insightsGetABVariable(const std::string& project, const std::string& variable,
                                    const std::string& defaultValue = "");
  std::string getDeviceId();
  void addFakePackageId(const std::string& packageId) { fallbackPackages_.push_back(packageId); }

  // The object written into the game's `wrapperAPI`.
  const std::shared_ptr<rt::ScriptObject>& scriptObject() const { return script_; }
  bool showingSplash() const { return showingSplash_; }
  const std::shared_ptr<LocalLoader>& gameLoader() const { return gameLoader_; }
  const std::shared_ptr<IInGameAd>& bannerAdvert() const { return banner_; }

  // Read by others.
  std::optional<std::string> gameId;
  std::shared_ptr<ApiProxy> apiProxy;
  std::shared_ptr<IGameServicesAPI> gameServicesAPI;
  bool checkForPackages = true;
  LogFunction log;
  Signaller signaller;

private:
  void showSplash();
  void onSplashLoaded(const std::shared_ptr<const rt::Bundle>& bundle);
  void onSplashComplete();
  void removeSplash();
  void loadAndShowGame(const std::string& path);
  void onGameLoaded(const std::shared_ptr<rt::Module>& module);
  bool writeStatic(const std::string& name, const rt::Value& value);
  void writeConfig();
  void onLoadError(const std::string& text);
  void onUncaughtError(const std::exception_ptr& error);
  void cleanGameId(const std::string& sentId);
  void onCustomCommand(const std::string& name);
  void showBanner(int x, int y);
  void bannerLinkedInterstitial();
  void showTestingText(const std::string& text);
  bool isDesktop() const;
  void defineCalls();

  rt::Stage& stage_;
  rt::Rect screenRect_;
  std::shared_ptr<AppContext> context_;
  std::shared_ptr<IURLHandler> urlHandler_;
  AppController& appController_;
  std::shared_ptr<rt::ScriptObject> script_;

  std::optional<std::string> gameURL_;
  std::shared_ptr<LocalLoader> gameLoader_;
  bool showingSplash_ = false;
  std::shared_ptr<rt::Shape> splashBackground_;
  std::shared_ptr<rt::Container> splashLoader_;
  rt::ScopedTimer splashTimer_;
  // Outcomes of a splash load that a shutdown made stale find this renewed.
  rt::LifeGuard splashGuard_;

  std::shared_ptr<IInGameAd> banner_;
  std::shared_ptr<rt::DisplayObject> pocketChangeOverlay_;
  double lastBannerInterstitialMs_ = -50000;

  std::optional<std::vector<std::string>> installedPackages_;
  std::vector<std::string> fallbackPackages_;
  std::optional<std::string> coinsAppId_;
  std::optional<long long> coinsGameId_;
};

}  // namespace shell
