#pragma once
// The one scheduler of full-screen interstitial adverts: applies the skip count, the house provider's
// turns, the device store's switch that disables ads and the partner network's takeover, then picks an
// adapter of its pool at random or by the weights of the server's network list, and walks the pool for
// backups when a network has no advert. One per process, made by the first call of any static operation
// and kept for the run (tests reset it). Loop thread only; adapters may call back into it from inside
// their showAd.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qvgamewrapper/adservices/IIntersitialAdManager.h"
#include "qvgamewrapper/adservices/IntersitialAdBase.h"

namespace shell {

class IntersitialAdManager : public std::enable_shared_from_this<IntersitialAdManager> {
public:
  using Provider = std::shared_ptr<IntersitialAdBase>;

  // Once true, the house provider no longer takes the second request.
  static bool skipOfferToStopAds;
  // Set by the partner network's adapter: requests past the first rules go to its native network.
  static bool useOstrel;

  static void includeAdProvider(Provider provider);
  static void setHouseAdProvider(Provider provider);
  static void showAd(const std::string& location);
  static void showBackupAd();
  static void receiveGameState(const std::string& state);
  static void gameEnd();

  static IntersitialAdManager& getInstance();
  static bool exists();
  // Tests: drops the instance, its pool and the two flags.
  static void reset();

  // The network list's reply text; also what the request's completion hands over.
  void receiveNetworkList(const std::string& text);

  const std::vector<Provider>& adProviders() const { return adProviders_; }
  const Provider& defaultProvider() const { return defaultProvider_; }
  // Empty when the reply named no network.
  const std::optional<std::string>& networkMode() const { return networkMode_; }
  bool usePackageWeights() const { return usePackageWeights_; }
  bool useDefaultWeights() const { return useDefaultWeights_; }
  const std::vector<std::string>& privateWeights() const { return privateWeights_; }
  const std::vector<std::string>& defaultWeights() const { return defaultWeights_; }
  double adSkipCount() const { return adSkipCount_; }
  int adCount() const { return adCount_; }
  std::size_t backupCount() const { return backupCount_; }
  bool winAdShown() const { return winAdShown_; }

  IntersitialAdManager();

private:
  void create();
  void requestNetworkList();
  void include(Provider provider);
  void show(const std::string& location);
  void showBackup();
  void gameState(const std::string& state);
  void endOfGame();
  bool adsDisabled() const;
  IntersitialAdBase* pick();
  std::optional<std::string> weightedNetwork();
  // The weight list of a reply entry list; throws when the list cannot be read.
  std::vector<std::string> buildWeights(const nlohmann::json& entries) const;

  std::vector<Provider> adProviders_;
  Provider defaultProvider_;
  Provider houseAdProvider_;
  bool useHouseAds_ = false;
  std::optional<std::string> networkMode_ = std::string("all");
  bool usePackageWeights_ = false;
  std::vector<std::string> privateWeights_;
  bool useDefaultWeights_ = false;
  std::vector<std::string> defaultWeights_;
  double adSkipCount_ = 0;
  int adCount_ = 0;
  std::size_t backupCount_ = 0;
  std::string lastLocation_;
  bool winAdShown_ = false;
  bool unreadableLogged_ = false;
};

// The scheduler as the game host reaches it through ShellServices.
class IntersitialAdService : public IIntersitialAdManager {
public:
  void showAd(const std::string& location) override { IntersitialAdManager::showAd(location); }
  void gameEnd() override { IntersitialAdManager::gameEnd(); }
  void receiveGameState(const std::string& state) override { IntersitialAdManager::receiveGameState(state); }
};

}  // namespace shell
