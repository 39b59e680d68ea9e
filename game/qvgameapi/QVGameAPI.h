#pragma once
// The game's side of the host protocol: the single access object the game creates, the readiness
// handshake, commands to the host, the host's notifications raised as QVGameEvents, calls of host
// functions by name, and the class object through which the host writes the statics and calls the
// three host entry points. Its state is class-level (one copy per loaded module); the instance is
// made by create and dropped by __dispose. Loop thread only; every operation is synchronous, and a
// command may come back only after the host has done its work (even unloaded the module).
//
// Class-level operations and their instance twins are one static function each: the game calls
// QVGameAPI::log(...) or api->log(...) alike, and both reach the one instance (so both raise the
// not-initialised error once it is gone). Operations marked "instance only" work on their object.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qvgameapi/CoinsAPI.h"
#include "qvgameapi/ConfigAPI.h"
#include "qvgameapi/EventListener.h"
#include "qvgameapi/GamedataAPI.h"
#include "qvgameapi/InsightsAPI.h"
#include "rt/display/Stage.h"
#include "rt/events/EventDispatcher.h"
#include "rt/value/ClassObject.h"
#include "rt/value/Value.h"

namespace game {

class ListenerContainer;

class QVGameAPI final : public rt::EventDispatcher {
public:
  static constexpr const char* VERSION = "0.2";
  static constexpr const char* QUALIFIED_NAME = "com.quorvel.qvgameapi.QVGameAPI";

  static constexpr const char* GAMESTATE_MAIN_MENU = "main_menu";
  static constexpr const char* GAMESTATE_LEVEL_SELECT = "level_select";
  static constexpr const char* GAMESTATE_PLAYING = "playing";
  static constexpr const char* GAMESTATE_LEVEL_END = "level_end";
  static constexpr const char* GAMESTATE_GAME_END = "game_end";
  static constexpr const char* STAT_TYPE_MIN = "min";
  static constexpr const char* STAT_TYPE_MAX = "max";
  static constexpr const char* STAT_TYPE_REPLACE = "replace";

  // Tag of the library's trace lines (rt::log at debug level).
  static constexpr const char* TRACE_TAG = "QVGameAPI";

  // Class-level state the host writes by name (see classObject) and the game reads.
  static std::optional<std::string> platform;  // none until create or the host writes it
  static std::string playerName;               // "NotSet"
  static rt::Value wrapperAPI;                 // the host object: target of the calls by name
  static bool gameHandlesBackButton;           // set by the game; read by the host on every back key
  static std::shared_ptr<ConfigAPI> config;    // none before the first create, a new one at each
  static std::shared_ptr<GamedataAPI> gamedata;
  static const std::shared_ptr<CoinsAPI> coins;  // also the instance's read-only coins
  static const std::shared_ptr<InsightsAPI> insights;

  // Refused ("Initialize QVGameAPI with QVGameAPI.create(Stage,gameId).") unless create runs it.
  QVGameAPI(std::shared_ptr<rt::Stage> stage, std::string gameId);
  ~QVGameAPI() override;

  // Life cycle.
  static std::shared_ptr<QVGameAPI> create(std::shared_ptr<rt::Stage> stage, std::string gameId);
  static std::shared_ptr<QVGameAPI> getInstance();
  static void gameReady();
  // Registers on the instance (once per type, listener and capture flag) and records it, every time.
  // The weak-reference flag is accepted and has no effect: the instance holds the listener.
  static void addEventListener(const std::string& type, EventListener listener, bool useCapture = false,
                               int priority = 0, bool useWeakReference = false);

  // Commands: rt::Error "API not ready; wait for QVGameEvent.CONTAINER_READY." before the host is.
  static void log(const std::string& text);
  static void showMoreGames();
  static void requestQuit();
  static void requestPause();
  static void requestResume();
  static void setFrameRate(double framesPerSecond);
  static void setStageQuality(const std::string& quality);
  static void changeProfile();
  static void openAppPurchasePage(const std::string& packageId);
  static void showAd(double x, double y);
  static void removeAd();
  static void showNextAd();
  static void customCommand(const std::string& name);

  // Calls by name: nothing happens without a host; Boolean results are false and text results none
  // when the host lacks the function or it fails.
  static void reportGameState(const std::string& state);
  static void show3rdPartyAd(const std::string& location = "", const std::string& extra = "");
  static void chartBoostShowInterstitial(const std::string& location = "");
  static void initChartBoost(const std::string& a, const std::string& b);
  static void chartBoostShowMoreApps();
  static bool isPackageInstalled(const std::string& packageId);
  static bool usingGameServices();
  static std::optional<std::string> getGameServicesName();
  static void displayScoreboard(const std::string& leaderboardId);
  static void hideScoreboard();
  static void submitScore(const std::string& leaderboardId, double score, const std::string& extra);
  static void grantAchievement(const std::string& achievementId);
  static void showAchievements();
  static bool hasAchievement(const std::string& achievementId);
  static std::optional<std::string> getFilePath(const std::string& fileName);
  static std::optional<std::string> getConfigVariable(const std::string& name);
  static void initPocketChange(const std::string& id);
  static void showRewardScreen();
  static void showShopScreen();
  static void showMorePocketChangeGames();
  static void showRewardsOverlay(const std::string& a, const std::string& b);
  static void hideRewardsOverlay();

  // Entry points of the host (also reachable by name through classObject).
  static void __containerReady(rt::Callback handler);
  static void __onContainerMessage(const std::string& message, const rt::ValueList& args);
  static void __dispose();

  // Instance only.
  bool isContainerReady() const;
  void removeEventListener(const std::string& type, const EventListener& listener, bool useCapture = false);
  // From the dispatcher only; the records stay.
  void removeSuperListener(const std::string& type, const EventListener& listener, bool useCapture = false);
  void showLeaderboard(const std::string& leaderboardId);
  // rt::Error on a type other than the three stat types, checked before readiness.
  void submitStat(const std::string& name, std::int64_t value, bool flag = true,
                  const std::string& type = STAT_TYPE_MAX);
  void openAppPurchagePage(const std::string& packageId);

  const std::string& gameId() const { return gameId_; }
  std::shared_ptr<rt::Stage> stage() const { return stage_.lock(); }
  std::size_t listenerRecordCount() const { return records_.size(); }

  // The class object the host finds by QUALIFIED_NAME: fields platform, playerName, wrapperAPI,
  // gameHandlesBackButton (read and write), config (read only: the holder's host view, null before
  // create, so writing its flags fails without one), and the functions __containerReady (handler),
  // __onContainerMessage (message, args) and __dispose (). Made on first use, in the current domain.
  static const std::shared_ptr<rt::ClassObject>& classObject();

  // Back to the state of a freshly loaded module: no instance, flags clear, statics initial, the
  // class object dropped. For tests, and for module teardown (nothing of the runtime stays held).
  static void resetClassState();

private:
  friend class CoinsAPI;
  friend class InsightsAPI;
  friend class GamedataAPI;
  friend class ListenerContainer;

  struct Registration {
    std::string type;
    EventListener listener;
    bool useCapture;
    rt::ListenerId id;
  };

  static void trace(const std::string& text);
  void containerDispatch(const std::string& command, rt::ValueList args = {});
  void raise(const std::string& type);
  void disposeRecords();
  static void completeHandshake();
  static std::shared_ptr<rt::ClassObject> makeClassObject();

  // The host function of that name with the arguments, or null: no host, no such function, or a
  // failure (reported to the host as "qvLog" with the game id "failed").
  static rt::Value apiCall(const std::string& name, const rt::ValueList& args = {});
  static bool apiCallBoolean(const std::string& name, const rt::ValueList& args = {});
  static std::optional<std::string> apiCallText(const std::string& name, const rt::ValueList& args = {});

  // Private class-level state: never cleared but by resetClassState.
  static bool gameReadyFlag_;
  static bool containerReadyFlag_;
  static rt::Callback commandHandler_;
  static std::shared_ptr<QVGameAPI> instance_;
  static bool creating_;
  static std::shared_ptr<rt::ClassObject> classObject_;

  std::weak_ptr<rt::Stage> stage_;
  std::string gameId_;
  std::vector<std::unique_ptr<ListenerContainer>> records_;
  std::vector<Registration> registrations_;
};

}  // namespace game
