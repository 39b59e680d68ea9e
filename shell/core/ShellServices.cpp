/*
 * Keeps the installed set of services and the sorted list of reset functions, both in function
 * statics. install() fills empty slots before it replaces the set, so callers of current() find an
 * implementation in each slot. Registration objects add themselves to the list, and resetAll()
 * walks it; putting the slots back to their defaults is one entry among the others.
 */
#include "core/ShellServices.h"

#include <algorithm>
#include <tuple>

namespace shell {

namespace {

// Leaves a slot that is already set alone, so filling a set twice changes nothing.
template <class Slot, class Null>
void fill(std::shared_ptr<Slot>& slot) {
  if (!slot) slot = std::make_shared<Null>();
}

ShellServices& installed() {
  // Built and filled on first use, so current() works before any install(), even during static
  // construction.
  static ShellServices services = [] {
    ShellServices s;
    s.fillWithNulls();
    return s;
  }();
  return services;
}

struct RegisteredReset {
  std::string name;
  ShellServices::ResetStage stage;
  void (*reset)();
};

// Sorted as resetAll() runs them; registrations come during static construction, in no set order.
std::vector<RegisteredReset>& registry() {
  // A function static, so a Registration in another source file finds the list built whichever
  // file is initialised first.
  static std::vector<RegisteredReset> entries;
  return entries;
}

const ShellServices::Registration slotsRegistered{"ShellServices", ShellServices::ResetStage::Slots,
                                                  &ShellServices::reset};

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
  // The one slot whose default is a working implementation, not a null one.
  fill<IRandomSource, SystemRandomSource>(random);
}

ShellServices& ShellServices::current() { return installed(); }

void ShellServices::install(ShellServices services) {
  services.fillWithNulls();
  // Assigns into the same object, so references from current() stay valid but now see the new
  // services; an old service lives on only while someone else holds it.
  installed() = std::move(services);
}

void ShellServices::reset() { install(ShellServices{}); }

ShellServices::Registration::Registration(const char* name, ResetStage stage, void (*reset)()) {
  auto& entries = registry();
  const auto before = [](const RegisteredReset& a, const RegisteredReset& b) {
    // Stage decides first, in enum order, then name: "ShellServices" in Slots runs before any name
    // in Bridges.
    return std::tie(a.stage, a.name) < std::tie(b.stage, b.name);
  };
  RegisteredReset entry{name, stage, reset};
  // upper_bound places an entry after its equals, so two with the same stage and name both stay,
  // in registration order.
  entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, before), std::move(entry));
}

void ShellServices::resetAll() {
  // A copy, so that nothing a reset does can move the list under the walk.
  const std::vector<RegisteredReset> entries = registry();
  for (const RegisteredReset& entry : entries) entry.reset();
}

std::vector<std::string> ShellServices::registeredResets() {
  std::vector<std::string> names;
  for (const RegisteredReset& entry : registry()) names.push_back(entry.name);
  return names;
}

}  // namespace shell
