// The game host's functions that games call by name, and their registration on its script object.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "bridges/wrappertools/WrapperTools.h"
#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/AppController.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/GameWrapper.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "qvgamewrapper/SimpleURL.h"
#include "rt/display/Stage.h"
#include "rt/net/UriEncode.h"
#include "ui/ShowMessage.h"

namespace shell {

namespace {

// The maker's own apps whose package ids were once published misspelt: a device that lists the
// misspelt id has the app under its right id too.
struct PackageFix {
  const char* misspelt;
  const char* correct;
};
// The right id is added next to the misspelt one, so a question for either finds the app.
constexpr PackageFix PACKAGE_FIXES[] = {
    {"air.com.quorvel.lumvarpuzle", "air.com.quorvel.lumvarpuzzle"},
};

// Missing and null arguments are treated alike, so a game may leave out trailing arguments or pass
// null for them.
std::string text(const rt::ValueList& args, std::size_t i, const std::string& fallback = "") {
  if (i >= args.size() || args[i].isNull()) return fallback;
  return args[i].toText();
}

double number(const rt::ValueList& args, std::size_t i, double fallback = 0) {
  if (i >= args.size() || args[i].isNull()) return fallback;
  return args[i].toNumber();
}

long long whole(const rt::ValueList& args, std::size_t i) {
  if (i >= args.size()) return 0;
  return args[i].toInteger();
}

// Anything that can't be called, a missing argument included, becomes an empty callback, which
// reply in turn makes an empty handler.
rt::Callback callback(const rt::ValueList& args, std::size_t i) {
  if (i >= args.size() || !args[i].isCallback()) return {};
  return args[i].asCallback();
}

// Converts a service's answer, nested lists and objects included, into values a game can read.
// JSON null and the kinds not named here become the null value.
rt::Value jsonToValue(const nlohmann::json& json) {
  switch (json.type()) {
    case nlohmann::json::value_t::boolean: return json.get<bool>();
    case nlohmann::json::value_t::number_integer: return json.get<std::int64_t>();
    // The library's parser stores whole numbers without a minus sign as unsigned, so a parsed 5
    // comes through here and -5 through the case above. A double covers the upper half of the
    // unsigned range, which a signed 64-bit integer can't, but above 2^53 it is no longer exact:
    // 9007199254740993 arrives as 9007199254740992.
    case nlohmann::json::value_t::number_unsigned: return static_cast<double>(json.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float: return json.get<double>();
    case nlohmann::json::value_t::string: return json.get<std::string>();
    case nlohmann::json::value_t::array: {
      rt::ValueList list;
      for (const auto& item : json) list.push_back(jsonToValue(item));
      return list;
    }
    case nlohmann::json::value_t::object: {
      auto object = rt::ScriptObject::create();
      // Items are converted before they are defined, so an object nested in another is complete
      // when it is attached.
      for (const auto& [key, item] : json.items()) object->defineField(key, jsonToValue(item));
      return object;
    }
    default: return {};
  }
}

// A game's callback as a service's reply handler; it is quiet once the game is gone.
std::function<void(const nlohmann::json&)> reply(rt::Callback fn) {
  // No callback gives an empty handler rather than one that does nothing, so a service can tell
  // that nobody waits for the answer.
  if (fn.empty()) return {};
  return [fn = std::move(fn)](const nlohmann::json& json) { fn.callReportingErrors({jsonToValue(json)}); };
}

// Takes out white space anywhere in the id, tabs and line ends included, and keeps the case: "
// level0 completed" becomes "level0completed". isspace needs the unsigned type, being undefined
// for negative values.
std::string withoutWhiteSpace(const std::string& id) {
  std::string out;
  for (unsigned char c : id)
    if (!std::isspace(c)) out += static_cast<char>(c);
  return out;
}

}  // namespace

// False without a context. showRewardScreen and showShopScreen choose otherwise and take a missing
// context for the desktop, so this test can't simply replace theirs.
bool GameWrapper::isDesktop() const { return context_ && context_->platform == PlatformType::DESKTOP; }

// Stands in for the real service on the desktop. The message is stored first because checking the
// overlays is what brings it up; a text holding "{testingMessage}" is filled from this variable by
// GameConfig::replaceText.
void GameWrapper::showTestingText(const std::string& testText) {
  GameConfig::set("testingMessage", testText);
  ShellServices::current().overlays->checkOverlaysWithGameLocation("message");
}

// Hands a state named by the game to the services that react to it: adverts, overlays, quick
// launch and game services, in that order. The names are free text; two of them also have an
// effect of their own here, and the rest are simply passed on.
void GameWrapper::reportGameState(const std::string& state) {
  log("Game state is:" + state);
  textDebug("Game state is:" + state);
  ShellServices& services = ShellServices::current();
  // Needs the exact text "true"; an unset variable or any other value leaves the menu without an
  // automatic advert. This goes through showAdvertisement, so it counts toward the rate box and
  // obeys the desktop rule.
  if (state == "main_menu" && GameConfig::get("showAdOnMainMenu") == "true") showAdvertisement("main_menu_auto_ad");
  // The end of a game reaches the interstitials twice, first as this call of its own and then as
  // an ordinary state.
  if (state == "game_end") services.interstitials->gameEnd();
  services.interstitials->receiveGameState(state);
  services.overlays->checkOverlaysWithGameLocation(state);
  textDebug("Checking Quicklaunch Manager");
  services.crossPromotion->checkQuickLaunchLocation(state);
  if (gameServicesAPI) {
    textDebug("Passing the game state to GameServices of:" + gameServicesAPI->getName());
    gameServicesAPI->receiveGameState(state);
  }
}

// The second argument is accepted because games pass one, but it has no effect. Besides games, the
// host itself comes through here for the start of a game, the end screen custom command and the
// interstitial tied to a banner.
void GameWrapper::showAdvertisement(const std::string& location, const std::string&) {
  textDebug("show advertisement:" + location);
  log("Calling show advertisment with location: " + location);
  // On the desktop the call ends with a notice: no advert is requested and the rate box isn't
  // counted up.
  if (isDesktop()) {
    showTestingText("Full screen ad called with location:\n" + location +
                    "\n\nThe actual ad system used will change over time. We monitor and adjust to run the best "
                    "performing networks.");
    return;
  }
  QVGameWrapper* shell = QVGameWrapper::instance;
  if (shell && shell->useRateBox && shell->rateBox) {
    textDebug("incrementing rate box");
    // Taken before the count goes up, because what matters is the step from unmet to met. If this
    // call is the one that meets the conditions, its advert is skipped; on later calls they were
    // met before, so adverts are shown again.
    const bool metBefore = shell->rateBox->conditionsMet();
    shell->rateBox->incrementEventCount();
    // The rating prompt has this turn.
    if (!metBefore && shell->rateBox->conditionsMet()) return;
  }
  ShellServices::current().interstitials->showAd(location);
}

std::string GameWrapper::getGameServicesName() const {
  return gameServicesAPI ? gameServicesAPI->getName() : "none";
}

// On the desktop the notice replaces the service even when one is set. The leaderboard command in
// onGameApiEvent calls the service directly and so shows no such notice.
void GameWrapper::displayScoreboard(const std::string& id) {
  log("DisplayScoreboard: " + id);
  textDebug("DisplayScoreboard: " + id);
  if (isDesktop()) {
    showTestingText("Display Leaderboard with id:\n" + id +
                    "\n\nThe actual leaderboard system used will vary by environment.");
    return;
  }
  if (gameServicesAPI) gameServicesAPI->displayScoreboard(id);
}

void GameWrapper::hideScoreboard() {
  if (gameServicesAPI) gameServicesAPI->hideScoreboard();
}

void GameWrapper::submitScore(const std::string& id, double score, const std::string& extra) {
  // The text form is for the messages; the service below gets the number itself.
  const std::string scoreText = rt::numberToText(score);
  log("Submitting score of:" + scoreText + "\n with leaderboard id:\n" + id +
      "\nIf you want to display a leaderboard you must call displayScoreboard");
  textDebug("Submitting score of:" + scoreText + " with leaderboard id:" + id +
            " If you want to display a leaderboard you must call displayScoreboard");
  if (isDesktop()) {
    showTestingText("Submitting score of:" + scoreText + "\n with leaderboard id:" + id +
                    "\n\n If you want to display a leaderboard you must call displayScoreboard");
    return;
  }
  if (gameServicesAPI) gameServicesAPI->submitScore(id, score, extra);
}

void GameWrapper::showAchievements() {
  if (gameServicesAPI) gameServicesAPI->displayAchievements();
}

void GameWrapper::grantAchievement(const std::string& rawId) {
  // The cleaned id is used from here on, so the comparison below and both services see the same
  // text.
  const std::string id = withoutWhiteSpace(rawId);
  textDebug("achievement granted:" + id);
  log("achievement granted:" + id);
  if (isDesktop()) {
    showTestingText("Achievement granted with id:\n" + id +
                    "\n\nThe actual achievement system used will vary by environment.");
    return;
  }
  ShellServices& services = ShellServices::current();
  QVGameWrapper* shell = QVGameWrapper::instance;
  // The three receivers don't exclude each other: one achievement may complete a gift mission, be
  // saved as a moment and be granted by the game services as well.
  if (shell && shell->useGiftiz && (id == "level0completed" || id == "giftizMissionComplete")) {
    textDebug("gift mission complete");
    services.crossPromotion->giftizMissionComplete();
  }
  if (shell && shell->kiipActive) {
    textDebug("Calling Kiip Achievement with:" + id);
    services.sdks->saveKiipMoment(id);
  }
  if (gameServicesAPI) gameServicesAPI->grantAchievement(id);
}

bool GameWrapper::hasAchievement(const std::string& id) {
  // Without game services no achievement counts as held.
  return gameServicesAPI ? gameServicesAPI->hasAchievement(id) : false;
}

std::string GameWrapper::getFilePath(const std::string& fileName) {
  return ShellServices::current().fileStorage->getFilePath(fileName);
}

std::optional<std::string> GameWrapper::getConfigVariable(const std::string& name) { return GameConfig::get(name); }

// The device is asked once and the answer kept in installedPackages_; later questions are answered
// from there, or from the fallback list if the read failed. Setting the public checkForPackages
// back to true makes the next question read the device again.
bool GameWrapper::isPackageInstalled(const std::string& packageId) {
  textDebug("Looking for package:" + packageId);
  const std::vector<std::string>* list = nullptr;
  if (checkForPackages) {
    // Cleared before the read, so a failure isn't tried again with each question.
    checkForPackages = false;
    std::optional<std::vector<std::string>> read;
    try {
      read = WrapperTools::getInstalledPackageIDs();
    } catch (const std::exception&) {
      read.reset();
    }
    if (read && !read->empty()) {
      // The corrections are looked up in the list as read and appended to this copy. Growing the
      // list being searched could move its elements in the middle of the search.
      std::vector<std::string> found = *read;
      for (const PackageFix& fix : PACKAGE_FIXES)
        if (std::find(read->begin(), read->end(), fix.misspelt) != read->end()) found.push_back(fix.correct);
      installedPackages_ = std::move(found);
      // Points into the member, not into the moved-from local, so it stays valid for the search
      // below.
      list = &*installedPackages_;
    } else {
      textDebug("error getting package");
      // An empty read is kept for the next questions; a failed one leaves the fallback in charge.
      installedPackages_ = read;
      list = &fallbackPackages_;
    }
  } else {
    list = installedPackages_ ? &*installedPackages_ : &fallbackPackages_;
  }
  // A game may leave out the "air." prefix: asking for "com.quorvel.lumvarpuzzle" also finds
  // "air.com.quorvel.lumvarpuzzle". The reverse isn't tried, so an id asked for with the prefix
  // must be listed with it.
  const bool found = std::find(list->begin(), list->end(), packageId) != list->end() ||
                     std::find(list->begin(), list->end(), "air." + packageId) != list->end();
  textDebug(found ? "found it" : "not found");
  return found;
}

void GameWrapper::onOpenAppPurchasePage(const std::string& packageId) {
  log("open app purchase with:" + packageId);
  textDebug("open app purchase with:" + packageId);
  if (!context_) return;
  if (!context_->useMoreGames) {
    appController_.showMoreGames();
    return;
  }
  for (const AppPurchasePageLinks& link : context_->directLinks) {
    // The first link whose package name equals the id exactly is used, and the search ends there.
    // The stat is logged for such a link alone, not for the default address further down.
    if (link.packageName != packageId) continue;
    ShellServices::current().gameData->logStat(IGameDataAPI::STAT_OPEN_APP_PURCHASE_PAGE, packageId);
    textDebug("uri:" + link.url);
    if (urlHandler_) urlHandler_->handleURL(SimpleURL::parseString(link.url));
    return;
  }
  const std::string notFound =
      "Unable to determine link URL when trying to open app purchase page for: " + packageId;
  log(notFound);
  textDebug(notFound);
  // This value marks that there is no default address; the attempt then ends with the two log
  // lines.
  if (context_->defaultDirectLink == AppContext::NO_DIRECT_LINK) return;
  std::string id = packageId;
  // Just the first letter is looked at: "com.quorvel.lumvarpuzzle" gets the prefix, while an id
  // that already begins with "air." is left alone. The test for an empty id must come before the
  // look at its first letter.
  if (!id.empty() && id[0] == 'c') {
    textDebug("Adding air.");
    id = "air." + id;
  }
  textDebug("Trying the default:" + context_->defaultDirectLink + id);
  // The id comes from outside: encoded, it stays one query value whatever it holds.
  const std::string url = context_->defaultDirectLink + rt::encodeURIComponent(id) + AppContext::referrerSuffix();
  if (urlHandler_) urlHandler_->handleURL(SimpleURL::parseString(url));
}

void GameWrapper::showRewardScreen() {
  // No context counts as the desktop, so the popup is tried instead of the service's own screen.
  const int platform = context_ ? context_->platform : PlatformType::DESKTOP;
  if (platform == PlatformType::APPWORLD || platform == PlatformType::ARK) return;
  IPocketChange& pocketChange = *ShellServices::current().pocketChange;
  if (platform == PlatformType::DESKTOP) {
    // The service may have no popup to give, and then nothing is added to the stage.
    if (auto popup = pocketChange.makeRewardsPopup()) stage_.addChild(popup);
    return;
  }
  pocketChange.showRewards();
}

void GameWrapper::showShopScreen() {
  const int platform = context_ ? context_->platform : PlatformType::DESKTOP;
  ShellServices& services = ShellServices::current();
  QVGameWrapper* shell = QVGameWrapper::instance;
  if (platform == PlatformType::APPWORLD || platform == PlatformType::ARK) {
    // On these two platforms the shop is a notice, sized by the screen rectangle given to the
    // constructor rather than by the stage.
    stage_.addChild(rt::make<ShowMessage>(screenRect_, "Coming Soon...  Tap to close."));
  } else if (platform == PlatformType::DESKTOP) {
    if (auto popup = services.pocketChange->makeShopPopup()) stage_.addChild(popup);
  } else if (shell && shell->pocketChangeActive) {
    services.pocketChange->showShop();
  }
  // Stands apart from the platform choice above, so it follows whichever branch was taken.
  if (shell && shell->useGiftiz) services.crossPromotion->giftizButtonClicked();
}

void GameWrapper::showMorePocketChangeGames() {
  auto address = ALSettings::getSetting("rmg");
  // A setting that is present but empty is treated like an unset one, so the page shown never has
  // an empty address.
  appController_.showMoreGames("", address && !address->empty() ? *address : DEFAULT_REWARDS_MORE_GAMES_URL);
}

void GameWrapper::coinsInit(const std::string& appId, long long gameId) {
  ICoinsAPI& coins = *ShellServices::current().coins;
  // Stored before the login is asked for, because the handler set below reads the app id from the
  // member.
  coinsAppId_ = appId;
  coinsGameId_ = gameId;
  coins.getCurrencySchemas();
  coins.loginFromDevice(getDeviceId(), gameId);
  std::weak_ptr<GameWrapper> weak = weak_from_this();
  // The handler stays with the coins service, which may outlast this host, so it holds the host
  // weakly. It looks the app id up when it runs: after a second coinsInit the newer id is the one
  // granted.
  coins.setOnAuth([weak](const nlohmann::json&) {
    auto self = weak.lock();
    if (self && self->coinsAppId_) ShellServices::current().coins->grantAppInstall(*self->coinsAppId_);
  });
}

bool GameWrapper::coinsGetLoggedIn() { return ShellServices::current().coins->loggedIn(); }

std::string GameWrapper::coinsGetUsername() {
  ICoinsAPI& coins = *ShellServices::current().coins;
  // The same name that onGameLoaded writes as the player's, so a game shows one name for a player
  // who isn't logged in.
  return coins.loggedIn() ? coins.username() : "Guest";
}

void GameWrapper::coinsGrant(const std::string& currency, long long amount, const std::string& reason,
                             const std::string& trigger, rt::Callback onSuccess, rt::Callback onError) {
  // Success and error callbacks are wrapped separately, and either may be empty. The game's
  // callback gets the service's JSON as one argument, converted by jsonToValue.
  ShellServices::current().coins->grantCurrency(currency, amount, reason, trigger, reply(std::move(onSuccess)),
                                                reply(std::move(onError)));
}

void GameWrapper::coinsSpend(const std::string& currency, long long amount, const std::string& reason,
                             const std::string& trigger, rt::Callback onSuccess, rt::Callback onError) {
  ShellServices::current().coins->spendCurrency(currency, amount, reason, trigger, reply(std::move(onSuccess)),
                                                reply(std::move(onError)));
}

void GameWrapper::gamedataSubscribeEmail(const std::string& email, const std::string& name, rt::Callback onSuccess,
                                         rt::Callback onError) {
  ShellServices::current().gameData->subscribe(email, name, reply(std::move(onSuccess)), reply(std::move(onError)));
}

void GameWrapper::gamedataLogStat(int stat, const std::string& data, rt::Callback onSuccess, rt::Callback onError) {
  ShellServices::current().gameData->logStat(stat, data, reply(std::move(onSuccess)), reply(std::move(onError)));
}

void GameWrapper::insightsInit(const std::string& a, const std::string& b) {
  ShellServices::current().insights->initialize(a, b);
}

void GameWrapper::insightsLoadAB(const std::string& project) {
  IAmazonInsights& insights = *ShellServices::current().insights;
  // Variations that are already loaded aren't fetched again, so a game may call this at every
  // start of a level.
  if (!insights.isVariationLoaded(project)) insights.loadVariations(project);
}

void GameWrapper::insightsEvent(const std::string& eventName) {
  ShellServices::current().insights->recordCustomEvent(eventName);
}

bool GameWrapper::insightsIsABLoaded(const std::string& project) {
  return ShellServices::current().insights->isVariationLoaded(project);
}

std::string GameWrapper::insightsGetABVariable(const std::string& project, const std::string& variable,
                                               const std::string& defaultValue) {
  return ShellServices::current().insights->getVariationVariable(project, variable, defaultValue);
}

// An id that can't be had becomes a fixed text instead of an error, so neither a game's call nor
// coinsInit is broken off by it.
std::string GameWrapper::getDeviceId() {
  try {
    return ShellServices::current().xido->getXIDO();
  } catch (const std::exception&) {
    return "Unknown";
  }
}

// Lists what a game can reach by name; a public method left out here, such as loadGame or
// shutdownGame, stays out of its reach. The functions hold a plain this, since the constructor
// calls this method before any shared_ptr owns the host and a weak pointer would still be empty.
// That is why the destructor has to remove every member from the script object.
void GameWrapper::defineCalls() {
  rt::ScriptObject& s = *script_;
  using Args = const rt::ValueList&;
  // Returned by the functions that have no result: "return f(), none" runs the call, drops its
  // void and hands the game a null value.
  const rt::Value none;
  // An unset variable reaches the game as null, which it can tell from one set to "".
  auto optionalText = [](const std::optional<std::string>& value) { return value ? rt::Value(*value) : rt::Value(); };

  s.defineFunction("reportGameState", [this, none](Args a) { return reportGameState(text(a, 0)), none; });
  s.defineFunction("showAdvertisement",
                   [this, none](Args a) { return showAdvertisement(text(a, 0), text(a, 1)), none; });
  s.defineFunction("chartBoostShowInterstitial",
                   [this, none](Args a) { return chartBoostShowInterstitial(text(a, 0)), none; });
  // These three do nothing, but the names must exist so that a game calling them finds a function.
  s.defineFunction("initChartBoost", [none](Args) { return none; });
  s.defineFunction("chartBoostShowMoreApps", [none](Args) { return none; });
  s.defineFunction("initPocketChange", [none](Args) { return none; });
  s.defineFunction("usingGameServices", [this](Args) { return rt::Value(usingGameServices()); });
  s.defineFunction("getGameServicesName", [this](Args) { return rt::Value(getGameServicesName()); });
  s.defineFunction("displayScoreboard", [this, none](Args a) { return displayScoreboard(text(a, 0)), none; });
  s.defineFunction("hideScoreboard", [this, none](Args) { return hideScoreboard(), none; });
  // A score left out counts as 0 and a missing third argument as "".
  s.defineFunction("submitScore",
                   [this, none](Args a) { return submitScore(text(a, 0), number(a, 1), text(a, 2)), none; });
  s.defineFunction("showAchievements", [this, none](Args) { return showAchievements(), none; });
  s.defineFunction("grantAchievement", [this, none](Args a) { return grantAchievement(text(a, 0)), none; });
  s.defineFunction("hasAchievement", [this](Args a) { return rt::Value(hasAchievement(text(a, 0))); });
  s.defineFunction("getFilePath", [this](Args a) { return rt::Value(getFilePath(text(a, 0))); });
  s.defineFunction("getConfigVariable",
                   [this, optionalText](Args a) { return optionalText(getConfigVariable(text(a, 0))); });
  s.defineFunction("isPackageInstalled", [this](Args a) { return rt::Value(isPackageInstalled(text(a, 0))); });
  s.defineFunction("onOpenAppPurchasePage", [this, none](Args a) { return onOpenAppPurchasePage(text(a, 0)), none; });
  s.defineFunction("showRewardScreen", [this, none](Args) { return showRewardScreen(), none; });
  s.defineFunction("showShopScreen", [this, none](Args) { return showShopScreen(), none; });
  s.defineFunction("showMorePocketChangeGames", [this, none](Args) { return showMorePocketChangeGames(), none; });
  s.defineFunction("coinsInit", [this, none](Args a) { return coinsInit(text(a, 0), whole(a, 1)), none; });
  s.defineFunction("coinsGetLoggedIn", [this](Args) { return rt::Value(coinsGetLoggedIn()); });
  s.defineFunction("coinsGetUsername", [this](Args) { return rt::Value(coinsGetUsername()); });
  // The order of the arguments is fixed for games: currency, amount, reason, trigger, then the
  // success and error callbacks. coinsSpend takes the same six.
  s.defineFunction("coinsGrant", [this, none](Args a) {
    return coinsGrant(text(a, 0), whole(a, 1), text(a, 2), text(a, 3), callback(a, 4), callback(a, 5)), none;
  });
  s.defineFunction("coinsSpend", [this, none](Args a) {
    return coinsSpend(text(a, 0), whole(a, 1), text(a, 2), text(a, 3), callback(a, 4), callback(a, 5)), none;
  });
  s.defineFunction("gamedataSubscribeEmail", [this, none](Args a) {
    return gamedataSubscribeEmail(text(a, 0), text(a, 1), callback(a, 2), callback(a, 3)), none;
  });
  s.defineFunction("gamedataLogStat", [this, none](Args a) {
    // Brought into the range of int before the cast, so an oversized number ends at the limit
    // instead of turning into some other stat: 5000000000 becomes 2147483647.
    const long long stat = std::clamp<long long>(whole(a, 0), INT32_MIN, INT32_MAX);
    return gamedataLogStat(static_cast<int>(stat), text(a, 1), callback(a, 2), callback(a, 3)), none;
  });
  s.defineFunction("insightsInit", [this, none](Args a) { return insightsInit(text(a, 0), text(a, 1)), none; });
  s.defineFunction("insightsLoadAB", [this, none](Args a) { return insightsLoadAB(text(a, 0)), none; });
  s.defineFunction("insightsEvent", [this, none](Args a) { return insightsEvent(text(a, 0)), none; });
  s.defineFunction("insightsIsABLoaded", [this](Args a) { return rt::Value(insightsIsABLoaded(text(a, 0))); });
  // A default left out arrives as "", the same as the method's own default value.
  s.defineFunction("insightsGetABVariable", [this](Args a) {
    return rt::Value(insightsGetABVariable(text(a, 0), text(a, 1), text(a, 2)));
  });
  s.defineFunction("getDeviceId", [this](Args) { return rt::Value(getDeviceId()); });
  // Adds to the fallback list alone, so the id is found only while that list is the one being
  // searched, not once the device's packages have been read.
  s.defineFunction("addFakePackageId", [this, none](Args a) { return addFakePackageId(text(a, 0)), none; });
}

}  // namespace shell
