// Calls of host functions by name, and the library operations built on them.
#include <exception>

#include "qvgameapi/QVGameAPI.h"
#include "rt/core/Error.h"

namespace game {

// Looks the function up by name on the host object and hands back its result. An empty Value comes
// back in three cases that a caller can't tell apart: no host object, a failed call, and a
// function that returned nothing.
rt::Value QVGameAPI::apiCall(const std::string& name, const rt::ValueList& args) {
  // A copy: the host function may write the field again while it runs.
  rt::Value host = wrapperAPI;
  // Until the host has stored an object in wrapperAPI, every call ends here without a log line, so
  // the game also runs with no host around it.
  if (!host.isObject()) return {};
  std::string message;
  int errorId = 0;
  try {
    auto result = host.asObject()->call(name, args);
    // A call that yields no result becomes an empty Value, the same as the early return above.
    return result ? *result : rt::Value();
  } catch (const rt::Error& e) {
    // This clause stands before the std::exception one so that an rt::Error keeps its own id. The
    // other two clauses leave errorId at 0.
    message = e.what();
    errorId = e.errorId();
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "unknown error";
  }
  // The failure goes to the host as a log line and never to the game. Before the host has handed
  // over its command handler there is nobody to tell.
  if (containerReadyFlag_) {
    // Copied for the same reason as the host object: the handler may cause commandHandler_ to be
    // replaced while it is still running.
    rt::Callback handler = commandHandler_;
    // The command is a name, a text and a list holding one line. If submitScore throws a
    // std::exception saying "offline", the line reads "failed api call of:submitScore
    // message:offline error id:0".
    handler({rt::Value("qvLog"), rt::Value("failed"),
             rt::Value(rt::ValueList{"failed api call of:" + name + " message:" + message +
                                     " error id:" + std::to_string(errorId)})});
  }
  return {};
}

// The empty Value of a missing host or a failed call goes through the same conversion as a real
// answer, so the result alone doesn't show whether the host replied.
bool QVGameAPI::apiCallBoolean(const std::string& name, const rt::ValueList& args) {
  return apiCall(name, args).toBoolean();
}

// Keeps "no answer" apart from an empty text: a null result gives nullopt, while any other value,
// text or not, is converted with toText.
std::optional<std::string> QVGameAPI::apiCallText(const std::string& name, const rt::ValueList& args) {
  rt::Value result = apiCall(name, args);
  if (result.isNull()) return std::nullopt;
  return result.toText();
}

void QVGameAPI::reportGameState(const std::string& state) {
  // The result is dropped, so getInstance is called just for its own effect, and before apiCall
  // reads the host object. The static operations below all keep this order.
  getInstance();
  apiCall("reportGameState", {state});
}

void QVGameAPI::show3rdPartyAd(const std::string& location, const std::string& extra) {
  getInstance();
  // The host knows this operation under another name than the method has. The name and the
  // argument order are the contract with the host, so renaming the method must leave the string
  // alone.
  apiCall("showAdvertisement", {location, extra});
}

void QVGameAPI::chartBoostShowInterstitial(const std::string& location) {
  getInstance();
  apiCall("chartBoostShowInterstitial", {location});
}

void QVGameAPI::initChartBoost(const std::string& a, const std::string& b) {
  getInstance();
  apiCall("initChartBoost", {a, b});
}

void QVGameAPI::chartBoostShowMoreApps() {
  getInstance();
  apiCall("chartBoostShowMoreApps");
}

bool QVGameAPI::isPackageInstalled(const std::string& packageId) {
  trace("[QVGameAPI] Checking if package is installed: " + packageId);
  getInstance();
  return apiCallBoolean("isPackageInstalled", {packageId});
}

bool QVGameAPI::usingGameServices() {
  getInstance();
  return apiCallBoolean("usingGameServices");
}

std::optional<std::string> QVGameAPI::getGameServicesName() {
  getInstance();
  return apiCallText("getGameServicesName");
}

void QVGameAPI::displayScoreboard(const std::string& leaderboardId) {
  getInstance();
  apiCall("displayScoreboard", {leaderboardId});
}

void QVGameAPI::hideScoreboard() {
  getInstance();
  apiCall("hideScoreboard");
}

void QVGameAPI::submitScore(const std::string& leaderboardId, double score, const std::string& extra) {
  getInstance();
  // Arguments are matched by position, and the score travels as a double between the two texts.
  apiCall("submitScore", {leaderboardId, score, extra});
}

void QVGameAPI::grantAchievement(const std::string& achievementId) {
  getInstance();
  apiCall("grantAchievement", {achievementId});
}

void QVGameAPI::showAchievements() {
  getInstance();
  apiCall("showAchievements");
}

bool QVGameAPI::hasAchievement(const std::string& achievementId) {
  getInstance();
  return apiCallBoolean("hasAchievement", {achievementId});
}

std::optional<std::string> QVGameAPI::getFilePath(const std::string& fileName) {
  getInstance();
  // Gives nullopt when there is no host, when the call fails or when the host answers null, so
  // callers need a path for having no file.
  return apiCallText("getFilePath", {fileName});
}

std::optional<std::string> QVGameAPI::getConfigVariable(const std::string& name) {
  getInstance();
  return apiCallText("getConfigVariable", {name});
}

void QVGameAPI::initPocketChange(const std::string& id) {
  getInstance();
  apiCall("initPocketChange", {id});
}

void QVGameAPI::showRewardScreen() {
  getInstance();
  apiCall("showRewardScreen");
}

void QVGameAPI::showShopScreen() {
  getInstance();
  apiCall("showShopScreen");
}

void QVGameAPI::showMorePocketChangeGames() {
  getInstance();
  apiCall("showMorePocketChangeGames");
}

void QVGameAPI::showRewardsOverlay(const std::string& a, const std::string& b) {
  getInstance();
  apiCall("showRewardsOverlay", {a, b});
}

void QVGameAPI::hideRewardsOverlay() {
  getInstance();
  apiCall("hideRewardsOverlay");
}

// --- The holders -------------------------------------------------------------------------------

void CoinsAPI::init(const std::string& appId, std::int64_t gameId) const {
  // The holders' methods go straight to apiCall or its two converting forms, without the
  // getInstance step of the static operations.
  QVGameAPI::apiCall("coinsInit", {appId, gameId});
}

bool CoinsAPI::loggedIn() const { return QVGameAPI::apiCallBoolean("coinsGetLoggedIn"); }

std::optional<std::string> CoinsAPI::username() const { return QVGameAPI::apiCallText("coinsGetUsername"); }

void CoinsAPI::grantCurrency(const std::string& currency, std::int64_t amount, const std::string& reason,
                             const std::string& trigger, rt::Callback onSuccess, rt::Callback onError) const {
  // Both callbacks travel to the host as ordinary arguments and nothing here invokes them. With no
  // host object, or when the call throws, neither is run from this side.
  QVGameAPI::apiCall("coinsGrant", {currency, amount, reason, trigger, onSuccess, onError});
}

void CoinsAPI::spendCurrency(const std::string& currency, std::int64_t amount, const std::string& reason,
                             const std::string& trigger, rt::Callback onSuccess, rt::Callback onError) const {
  // Spending is told from granting by the function name alone; the amount is passed on with its
  // sign unchanged and unchecked.
  QVGameAPI::apiCall("coinsSpend", {currency, amount, reason, trigger, onSuccess, onError});
}

void InsightsAPI::init(const std::string& a, const std::string& b) const { QVGameAPI::apiCall("insightsInit", {a, b}); }

void InsightsAPI::loadAB(const std::string& project) const { QVGameAPI::apiCall("insightsLoadAB", {project}); }

void InsightsAPI::recordEvent(const std::string& eventName) const {
  QVGameAPI::apiCall("insightsEvent", {eventName});
}

bool InsightsAPI::isABLoaded(const std::string& project) const {
  return QVGameAPI::apiCallBoolean("insightsIsABLoaded", {project});
}

std::optional<std::string> InsightsAPI::getABVariable(const std::string& project, const std::string& variable,
                                                      const std::string& defaultValue) const {
  // The default is passed to the host and not applied here, so a missing host or a failed call
  // still gives nullopt instead of defaultValue.
  return QVGameAPI::apiCallText("insightsGetABVariable", {project, variable, defaultValue});
}

void GamedataAPI::subscribe(const std::string& email, const std::string& name, rt::Callback onSuccess,
                            rt::Callback onError) const {
  QVGameAPI::apiCall("gamedataSubscribeEmail", {email, name, onSuccess, onError});
}

void GamedataAPI::logStat(std::int64_t statCode, const std::string& data, rt::Callback onSuccess,
                          rt::Callback onError) const {
  QVGameAPI::apiCall("gamedataLogStat", {statCode, data, onSuccess, onError});
}

}  // namespace game
