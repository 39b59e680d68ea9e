#pragma once
// The services the shell's start-up and parts reach that other parts of the system implement: one
// slot per service, each a null implementation until the real one is installed. Main installs the
// run's set before start-up; tests install recording ones and reset afterwards. Loop thread only.
#include <memory>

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
};

}  // namespace shell
