/*
 * Decides what answers an advert request: nothing, the house advert, the ZAM Ostrel bridge or one
 * provider from a shuffled pool. Requests and registrations go to one shared manager, made at
 * first use, which asks the data server for a network mode and weights; the reply comes later and
 * steers the picks after it. A pool showing restarts the backup walk, so a provider that fails can
 * have another tried. Weights count only for providers already in the pool when the reply is read.
 */
#include "qvgamewrapper/adservices/IntersitialAdManager.h"

#include <cmath>
#include <stdexcept>

#include "apis/DeviceSharedObject.h"
#include "apis/IDeviceStore.h"
#include "bridges/zamostrel/ZAMOstrelANE.h"
#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "core/Utility.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "qvgamewrapper/adservices/AdServers.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/net/Http.h"
#include "rt/value/Value.h"

namespace shell {

namespace {

constexpr const char* LOG_TAG = "IntersitialAdManager";
constexpr double MAX_WEIGHT = 100;

std::shared_ptr<IntersitialAdManager>& instanceSlot() {
  static std::shared_ptr<IntersitialAdManager> instance;
  return instance;
}

// A reply that cannot be read this way ends the reading where it stands.
struct UnreadableReply : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

bool IntersitialAdManager::skipOfferToStopAds = false;
bool IntersitialAdManager::useOstrel = false;

IntersitialAdManager::IntersitialAdManager() = default;

IntersitialAdManager& IntersitialAdManager::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) {
    slot = std::make_shared<IntersitialAdManager>();
    // Runs once the slot is filled rather than in the constructor: weak_from_this() gives an empty
    // pointer until a shared_ptr owns the object, and a nested getInstance() must find this
    // manager.
    slot->create();
  }
  return *slot;
}

bool IntersitialAdManager::exists() { return instanceSlot() != nullptr; }

void IntersitialAdManager::reset() {
  instanceSlot().reset();
  skipOfferToStopAds = false;
  useOstrel = false;
}

const ShellServices::Registration resetRegistered{"IntersitialAdManager", ShellServices::ResetStage::Managers,
                                                  &IntersitialAdManager::reset};

void IntersitialAdManager::includeAdProvider(Provider provider) { getInstance().include(std::move(provider)); }

void IntersitialAdManager::setHouseAdProvider(Provider provider) {
  IntersitialAdManager& self = getInstance();
  self.useHouseAds_ = true;
  self.houseAdProvider_ = std::move(provider);
}

void IntersitialAdManager::showAd(const std::string& location) { getInstance().show(location); }
void IntersitialAdManager::showBackupAd() { getInstance().showBackup(); }
void IntersitialAdManager::receiveGameState(const std::string& state) { getInstance().gameState(state); }
void IntersitialAdManager::gameEnd() { getInstance().endOfGame(); }

void IntersitialAdManager::create() {
  textDebug("Intersitial Ad Manager Created");
  requestNetworkList();
  if (ALSettings::has("ask")) adSkipCount_ = ALSettings::getNumber("ask").value_or(0);
  // With qui on, a skip count of 0 becomes 1, so the first request shows nothing; an ask of 3
  // stays 3.
  if (ALSettings::isTrue("qui") && adSkipCount_ == 0) adSkipCount_ = 1;
}

void IntersitialAdManager::requestNetworkList() {
  const std::string url = AdServers::dataServerBaseURL() + "api/network?" + AdServers::deviceQuery();
  textDebug("ad provider request:" + url);
  rt::Runtime* runtime = rt::Runtime::currentOrNull();
  if (!runtime) return;
  // Held weakly, so that a reply arriving after reset() finds no manager and does nothing.
  std::weak_ptr<IntersitialAdManager> weak = weak_from_this();
  runtime->http().get(url, {.onReply =
                                [weak](const rt::HttpResponse& response) {
                                  if (auto self = weak.lock()) self->receiveNetworkList(response.text());
                                },
                            .onError =
                                [weak](const rt::HttpError& error) {
                                  auto self = weak.lock();
                                  if (!self) return;
                                  textDebug("error receiving json data");
                                  if (!self->unreadableLogged_) {
                                    self->unreadableLogged_ = true;
                                    rt::logWarning(LOG_TAG, "the list of advert networks did not arrive (" +
                                                                error.message + "); any network may show adverts");
                                  }
                                },
                            .callerWarns = true});
}

std::vector<std::string> IntersitialAdManager::buildWeights(const nlohmann::json& entries) const {
  if (!entries.is_array()) throw UnreadableReply("a weight list is not a list");
  std::vector<std::string> list;
  for (const nlohmann::json& entry : entries) {
    // An entry that names no network is no adapter's and not "default": it counts nothing, and the
    // rest of the list stands.
    const auto network = entry.is_object() ? entry.find("network") : entry.end();
    if (!entry.is_object() || network == entry.end() || !network->is_string()) continue;
    const std::string name = network->get<std::string>();
    double weight = 0;
    if (const auto w = entry.find("weight"); w != entry.end() && !w->is_null()) {
      if (!w->is_number()) throw UnreadableReply("a weight is not a number");
      weight = w->get<double>();
    }
    // NaN fails this comparison too and becomes 0. The loop below pushes one copy per started
    // unit, so an even draw follows the weights: 3 gives three copies, 2.5 also three, 250 is cut
    // to 100, and 0 or less gives none.
    if (!(weight <= MAX_WEIGHT)) weight = weight > MAX_WEIGHT ? MAX_WEIGHT : 0;
    bool counts = name == "default";
    for (const Provider& provider : adProviders_) counts = counts || provider->networkName == name;
    if (!counts) continue;
    for (double i = 0; i < weight; ++i) list.push_back(name);
  }
  return list;
}

void IntersitialAdManager::receiveNetworkList(const std::string& text) {
  try {
    const nlohmann::json reply = nlohmann::json::parse(text);
    if (!reply.is_object()) throw UnreadableReply("the reply is not an object");
    const auto network = reply.find("network");
    if (network == reply.end() || network->is_null()) {
      networkMode_.reset();
    } else {
      if (!network->is_string()) throw UnreadableReply("the network is not a text");
      networkMode_ = network->get<std::string>();
    }
    if (const auto p = reply.find("packageNetworkWeights"); p != reply.end() && !p->is_null()) {
      // buildWeights() may throw, so the flag follows the stored list: an unusable list leaves
      // both as they were, and the default weights below are then not read.
      privateWeights_ = buildWeights(*p);
      usePackageWeights_ = true;
    }
    if (const auto d = reply.find("defaultNetworkWeights"); d != reply.end() && !d->is_null()) {
      defaultWeights_ = buildWeights(*d);
      useDefaultWeights_ = true;
    }
  } catch (const std::exception& e) {
    // What was read before the fault stays; the debug log says nothing, as for a missing list.
    if (!unreadableLogged_) {
      unreadableLogged_ = true;
      rt::logWarning(LOG_TAG, std::string("the list of advert networks could not be read (") + e.what() +
                                  "); networks are picked as far as it could be read");
    }
  }
}

void IntersitialAdManager::include(Provider provider) {
  if (!provider) return;
  // The first provider to join is the fallback when no name matches. It is noted before the
  // shuffle, which sets the order that showBackup() walks.
  if (adProviders_.empty()) defaultProvider_ = provider;
  adProviders_.push_back(std::move(provider));
  Utility::shuffleKnuth(adProviders_);
}

// Without a wrapper, a store or a saved value, adverts count as allowed. Only the text "true", as
// HouseXMLAd::disableAds() saves it, turns them off; a JSON Boolean does not.
bool IntersitialAdManager::adsDisabled() const {
  if (!QVGameWrapper::instance) return false;
  const std::shared_ptr<IDeviceStore>& store = QVGameWrapper::instance->deviceStore();
  if (!store) return false;
  const std::string key = DeviceSharedObject::disableAdsKey();
  if (!store->hasValue(key)) return false;
  const nlohmann::json value = store->value(key);
  return value.is_string() && value.get<std::string>() == "true";
}

// The order of the checks decides the outcome. A skipped request does not raise adCount_: with a
// skip count of 1, the third request is the one that brings it to 2 and may get the house advert.
// The house branches return before the opt-out is read, so it governs only the adverts below them.
void IntersitialAdManager::show(const std::string& location) {
  if (adSkipCount_ > 0) {
    textDebug("Skipping ad because of ad skip count:" + rt::numberToText(adSkipCount_));
    adSkipCount_ -= 1;
    return;
  }
  adCount_ += 1;
  if (adCount_ == 2 && useHouseAds_ && houseAdProvider_ && !skipOfferToStopAds) {
    houseAdProvider_->showAd(location);
    return;
  }
  if (useHouseAds_ && houseAdProvider_ && location == "gameWin") {
    skipOfferToStopAds = true;
    houseAdProvider_->showAd(location);
    return;
  }
  if (adsDisabled()) {
    textDebug("Ads disabled by the power of the dragon!");
    return;
  }
  if (useOstrel) {
    textDebug("ZAM Ostrel Ads");
    ZAMOstrelANE::showAd();
    return;
  }
  textDebug("ShowAd Request. Ad Number:" + std::to_string(adCount_));
  // Set before the provider runs, since its failure may lead to showBackup(), which needs this
  // location and a walk from the front of the pool.
  backupCount_ = 0;
  lastLocation_ = location;
  if (adProviders_.empty()) {
    textDebug("No Ad Providers Available");
    return;
  }
  // Held while it shows: a provider stays alive through its own call even if the pool were dropped.
  Provider chosen;
  if (networkMode_ && *networkMode_ == "all") {
    textDebug("number of providers:" + std::to_string(adProviders_.size()));
    const std::size_t index = Utility::randomIndex(adProviders_.size());
    textDebug("pick num:" + std::to_string(index));
    chosen = adProviders_[index];
  } else {
    textDebug("selecting network");
    const std::optional<std::string> name = weightedNetwork();
    for (const Provider& provider : adProviders_) {
      if (name && provider->networkName == *name) {
        textDebug("found network");
        chosen = provider;
        break;
      }
    }
    if (!chosen) {
      textDebug("network not found, using default");
      chosen = defaultProvider_;
    }
  }
  if (chosen) chosen->showAd(location);
}

std::optional<std::string> IntersitialAdManager::weightedNetwork() {
  auto draw = [](const std::vector<std::string>& list) -> std::optional<std::string> {
    if (list.empty()) return std::nullopt;
    return list[Utility::randomIndex(list.size())];
  };
  std::optional<std::string> candidate = networkMode_;
  if (usePackageWeights_) {
    textDebug("looking in package specific list.");
    candidate = draw(privateWeights_);
    // An empty package list draws nothing, which also differs from "default", so the default list
    // is then not consulted. From a list of heyzap and default, heyzap is final, while default
    // moves on to the second list if there is one.
    if (candidate != "default") {
      textDebug("selected:" + candidate.value_or(""));
      return candidate;
    }
  }
  if (useDefaultWeights_) {
    textDebug("looking in default list.");
    candidate = draw(defaultWeights_);
    textDebug("selected:" + candidate.value_or(""));
  }
  return candidate;
}

void IntersitialAdManager::showBackup() {
  while (true) {
    textDebug("showing backup ad. provider count:" + std::to_string(backupCount_));
    if (backupCount_ >= adProviders_.size()) {
      textDebug("no more backup ad providers.");
      return;
    }
    Provider provider = adProviders_[backupCount_];
    // Moves on before the provider is called, so a failure reported from within its showAd()
    // continues with the next one. With A, B, C in the pool and B as networkMode_, the first call
    // shows A and leaves 1, the second passes over B, shows C and leaves 3, and the third stops.
    backupCount_ += 1;
    textDebug("selected:" + provider->networkName);
    if (networkMode_ && provider->networkName == *networkMode_) {
      textDebug("This the primary network.  Selecting another.");
      continue;
    }
    provider->showAd(lastLocation_);
    return;
  }
}

void IntersitialAdManager::gameState(const std::string& state) {
  textDebug("IntersitialAdManager::receiveGameState : " + state);
  if (auto gta = ALSettings::getSetting("gta")) {
    for (const std::string& piece : splitText(*gta, ',')) {
      if (piece == state) {
        // The suffix keeps an automatic request at gameWin apart from the plain "gameWin" location
        // that show() tests for. The break allows one advert per state, even if gta lists it
        // twice.
        show(state + "_autoAd");
        break;
      }
    }
  }
  // A copy, because a provider that includes another while handling the state would grow and
  // shuffle adProviders_ during the loop.
  const std::vector<Provider> pool = adProviders_;
  for (const Provider& provider : pool) provider->receiveGameState(state);
}

void IntersitialAdManager::endOfGame() {
  // This path bypasses show(), so the skip count, adCount_ and the opt-out play no part. A call
  // without a house provider returns before the flag is set and does not use up the single
  // showing.
  if (!useHouseAds_ || !houseAdProvider_ || winAdShown_) return;
  winAdShown_ = true;
  houseAdProvider_->showAd("gameWin");
}

}  // namespace shell
