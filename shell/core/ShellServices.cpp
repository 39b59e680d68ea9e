#include "core/ShellServices.h"

namespace shell {

namespace {

template <class Slot, class Null>
void fill(std::shared_ptr<Slot>& slot) {
  // A slot that already holds a service is left alone, so a partly filled set keeps its own.
  if (!slot) slot = std::make_shared<Null>();
}

ShellServices& installed() {
  // Built on first use, so it does not depend on the order in which other files' statics are set
  // up.
  static ShellServices services = [] {
    ShellServices s;
    s.fillWithNulls();
    return s;
  }();
  return services;
}

}  // namespace

void ShellServices::fillWithNulls() {
  fill<IGameDataAPI, NullGameDataAPI>(gameData);
  fill<IDeviceStoreService, NullDeviceStoreService>(deviceStore);
  fill<IXido, NullXido>(xido);
  fill<IReferralExtension, NullReferralExtension>(referral);
  fill<IOverlayManager, NullOverlayManager>(overlays);
  fill<ICrossPromotion, NullCrossPromotion>(crossPromotion);
  fill<IAdAdapterFactory, NullAdAdapterFactory>(adAdapters);
  fill<IGameServiceFactory, NullGameServiceFactory>(gameServices);
  fill<IControllerFactory, NullControllerFactory>(controllers);
  fill<INotifyPolling, NullNotifyPolling>(notifications);
  fill<IPocketChange, NullPocketChange>(pocketChange);
  fill<IAppebeeExtension, NullAppebeeExtension>(appebee);
  fill<IOutsideSdks, NullOutsideSdks>(sdks);
  fill<IDevice, NullDevice>(device);
  fill<IIntersitialAdManager, NullIntersitialAdManager>(interstitials);
  fill<IInGameAdFactory, NullInGameAdFactory>(banners);
  fill<IMoreGamesPageFactory, NullMoreGamesPageFactory>(moreGames);
  fill<ICoinsAPI, NullCoinsAPI>(coins);
  fill<IAmazonInsights, NullAmazonInsights>(insights);
  fill<IFileStorage, NullFileStorage>(fileStorage);
  // The one default that does real work: an unset slot still gives random numbers.
  fill<IRandomSource, SystemRandomSource>(random);
}

ShellServices& ShellServices::current() { return installed(); }

void ShellServices::install(ShellServices services) {
  services.fillWithNulls();
  // Assigns into the same object, so references from current() see the new services, while shared
  // pointers copied earlier keep the old ones alive.
  installed() = std::move(services);
}

void ShellServices::reset() { install(ShellServices{}); }

}  // namespace shell
