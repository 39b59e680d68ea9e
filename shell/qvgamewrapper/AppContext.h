#pragma once
// The app-store context: platform, link opener, store-link prefix, the store links of the packaged
// "directLinks.xml", the more-games and advert addresses and a few switches. Start-up builds exactly
// one from setting ctx and keeps it in QVGameWrapper::ctx for the run; loop thread only. The links
// arrive a loop turn after the factory returns.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qvgamewrapper/AppPurchasePageLinks.h"
#include "qvgamewrapper/IURLHandler.h"
#include "qvgamewrapper/PlatformType.h"

namespace shell {

class AppContext : public std::enable_shared_from_this<AppContext> {
public:
  static constexpr const char* DIRECT_LINKS_FILE = "directLinks.xml";
  // The store-link prefixes. Store hosts are fixed; the maker's hosts come from settings mgb and afb.
  static constexpr const char* AMAZON_LINK_PREFIX = "http://www.amazon.com/gp/mas/dl/android?p=";
  static constexpr const char* GOOGLE_PLAY_LINK_PREFIX = "https://play.google.com/store/apps/details?id=";
  static constexpr const char* OPERA_LINK_PREFIX = "http://apps.opera.com/en_ua/?package=";
  static constexpr const char* SYNAPSY_LINK_PREFIX = "http://download.synapsy.example/apk/";
  static constexpr const char* MEEP_LINK_PREFIX = "meepstore://details?id=";
  static constexpr const char* SAMSUNG_LINK_PREFIX = "samsungapps://ProductDetail/";
  static constexpr const char* DEFAULT_MORE_GAMES_BASE_URL = "https://games.quorvel.example/";
  static constexpr const char* DEFAULT_ADVERT_FEED_BASE_URL = "http://www.quorvel.example/";
  static constexpr const char* NO_DIRECT_LINK = "NA";

  int platform = PlatformType::DESKTOP;
  std::shared_ptr<IURLHandler> urlHandler;
  int yOffset = 0;
  bool wrapperTapToResume = false;
  bool skipSplash = false;
  bool testing = false;
  bool useMoreGames = true;
  std::optional<std::string> developer;
  std::string moreGamesBaseURL;
  std::vector<AppPurchasePageLinks> directLinks;
  std::string inGameAdURL;
  std::string localAdURL;
  std::string defaultDirectLink = NO_DIRECT_LINK;

  std::string getPlatformName() const { return PlatformType::platformToString(platform); }
  bool useReferrerInDirectLinks() const { return useReferrerInDirectLinks_; }
  // "&referrer=utm_source%3D" + the application id.
  static std::string referrerSuffix();

  // The factory that the value of setting ctx names; the desktop one for an absent or unknown value.
  static std::shared_ptr<AppContext> fromSetting(const std::optional<std::string>& ctx);

  static std::shared_ptr<AppContext> desktopContext();
  static std::shared_ptr<AppContext> nookContext();
  static std::shared_ptr<AppContext> amazonContext();
  static std::shared_ptr<AppContext> appWorldContext();
  static std::shared_ptr<AppContext> nabiContext();
  static std::shared_ptr<AppContext> googlePlayContext();
  static std::shared_ptr<AppContext> tstoreContext();
  static std::shared_ptr<AppContext> arkContext();
  static std::shared_ptr<AppContext> mobirooContext();
  static std::shared_ptr<AppContext> meepContext();
  static std::shared_ptr<AppContext> mobil8Context();
  static std::shared_ptr<AppContext> operaContext();
  static std::shared_ptr<AppContext> synapsyContext();
  static std::shared_ptr<AppContext> samsungContext();
  static std::shared_ptr<AppContext> snappCloudContext();
  static std::shared_ptr<AppContext> iOSContext();

  // Parses a store-links file's text into this context's links (its platform's section); false when
  // it is not XML. Public for the loader and its tests.
  bool takeDirectLinks(const std::string& xmlText);

  AppContext();

private:
  // Defaults, then the factory's own fields, then the remaining set-up, in this order.
  static std::shared_ptr<AppContext> make(int platform, std::shared_ptr<IURLHandler> handler,
                                          std::string defaultDirectLink);
  void finishSetUp();
  void loadDirectLinks();

  bool useReferrerInDirectLinks_ = false;
};

}  // namespace shell
