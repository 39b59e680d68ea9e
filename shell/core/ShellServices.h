#pragma once
// The services the shell's start-up and parts reach that other parts of the system implement: one
// slot per service, each a null implementation until the real one is installed; and the one list of
// every other piece of process-wide state the shell keeps, each registered once by its own class.
// Main installs the run's set before start-up; the program's teardown and the tests' fixtures end
// with resetAll(). Loop thread only.
#include <memory>
#include <string>
#include <vector>

#include "apis/ICoinsAPI.h"
#include "apis/IDeviceStore.h"
#include "apis/IGameDataAPI.h"
#include "assets/IFileStorage.h"
#include "bridges/amazoninsights/IAmazonInsights.h"
#include "bridges/appebee/IAppebeeExtension.h"
#include "bridges/pocketchange/IPocketChange.h"
#include "bridges/qvnotifyservice/INotifyPolling.h"
#include "bridges/referral/IReferralExtension.h"
#include "bridges/xido/IXido.h"
#include "core/Device.h"
#include "core/OutsideSdks.h"
#include "core/RandomSource.h"
#include "qvgamewrapper/IAppController.h"
#include "qvgamewrapper/ICrossPromotion.h"
#include "qvgamewrapper/IInGameAd.h"
#include "qvgamewrapper/IMoreGamesPage.h"
#include "qvgamewrapper/adservices/IAdAdapterFactory.h"
#include "qvgamewrapper/adservices/IIntersitialAdManager.h"
#include "qvgamewrapper/gameservices/IGameServiceFactory.h"
#include "qvgamewrapper/overlays/IOverlayManager.h"

namespace shell {

struct ShellServices {
  std::shared_ptr<IGameDataAPI> gameData;
  std::shared_ptr<IDeviceStoreService> deviceStore;
  std::shared_ptr<IXido> xido;
  std::shared_ptr<IReferralExtension> referral;
  std::shared_ptr<IOverlayManager> overlays;
  std::shared_ptr<ICrossPromotion> crossPromotion;
  std::shared_ptr<IAdAdapterFactory> adAdapters;
  std::shared_ptr<IGameServiceFactory> gameServices;
  std::shared_ptr<IControllerFactory> controllers;
  std::shared_ptr<INotifyPolling> notifications;
  std::shared_ptr<IPocketChange> pocketChange;
  std::shared_ptr<IAppebeeExtension> appebee;
  std::shared_ptr<IOutsideSdks> sdks;
  std::shared_ptr<IDevice> device;
  // Reached by the game host and the app controllers.
  std::shared_ptr<IIntersitialAdManager> interstitials;
  std::shared_ptr<IInGameAdFactory> banners;
  std::shared_ptr<IMoreGamesPageFactory> moreGames;
  std::shared_ptr<ICoinsAPI> coins;
  std::shared_ptr<IAmazonInsights> insights;
  std::shared_ptr<IFileStorage> fileStorage;
  // The scheduler's picks and shuffles; the system source unless a test scripts one.
  std::shared_ptr<IRandomSource> random;

  // Every empty slot gets its null implementation.
  void fillWithNulls();

  // The installed set; all nulls until install().
  static ShellServices& current();
  static void install(ShellServices services);
  static void reset();

  // When a registered reset runs: whatever holds display objects or native listeners of the runtime
  // goes before the slots and bridges it may still call, and the settings everything reads go last.
  enum class ResetStage { Screens, Managers, Slots, Bridges, Settings };
  // A class that keeps process-wide state registers its reset once, with one of these at namespace
  // scope in the source file that defines the state (so it is linked wherever the state is).
  struct Registration {
    Registration(const char* name, ResetStage stage, void (*reset)());
  };
  // Runs every registered reset, the slots' own included, by stage and by name within a stage: the
  // process is left as a fresh start found it.
  static void resetAll();
  // The registered names, in the order resetAll() runs them.
  static std::vector<std::string> registeredResets();
};

}  // namespace shell
