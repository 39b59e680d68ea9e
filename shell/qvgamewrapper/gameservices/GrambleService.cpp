/*
 * Sends game-service calls to Gramble through two services that share one SDK name. GrambleService
 * only forwards scores, while GrambleSocial must authenticate in initialize and then also opens
 * leaderboards and achievements and switches the social bar with the game state.
 */
#include "qvgamewrapper/gameservices/GrambleService.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "rt/core/Error.h"

namespace shell {

using rt::native::NativeValue;

GrambleService::GrambleService() : sdk_(SDK_NAME, "Gramble", "scores are not sent to Gramble") {}

void GrambleService::displayScoreboard(const std::string& id) {
  textDebug("Gramble shows no leaderboard of its own; asked for:" + id);
}

void GrambleService::submitScore(const std::string& id, double score, const std::string&) {
  sdk_.call("submitScore", NativeValue::array({id, score}));
}

GrambleSocial::GrambleSocial()
    : sdk_(SDK_NAME, "Gramble", "the Gramble leaderboards, achievements and social bar stay off") {}

std::string GrambleSocial::unescapeKey(std::string key) {
  const std::string marker = "#AMPERSAND#";
  const std::size_t at = key.find(marker);
  if (at == std::string::npos) return key;
  // Only the first marker is replaced: "a#AMPERSAND#b#AMPERSAND#c" gives "a&b#AMPERSAND#c".
  return key.substr(0, at) + "&" + key.substr(at + marker.size());
}

void GrambleSocial::initialize() {
  auto key = ALSettings::getSubSetting("grs", "key");
  if (!key) throw rt::Error("the Gramble social layer needs the key sub-setting of grs");
  // Unlike the key, a missing id is no error; it is sent as an empty string.
  const std::string id = ALSettings::getSubSetting("grs", "id").value_or("");
  sdk_.call("authenticate", NativeValue::array({id, unescapeKey(*key)}));
  // The bar stays hidden until receiveGameState is told of a state that shows it.
  sdk_.call("hideSocialBar");
}

void GrambleSocial::displayScoreboard(const std::string& id) {
  // Without an id the player gets the list of leaderboards instead of a single one.
  if (id.empty()) sdk_.call("showLeaderboards");
  else sdk_.call("showLeaderboard", NativeValue::array({id}));
}

void GrambleSocial::submitScore(const std::string& id, double score, const std::string&) {
  sdk_.call("submitScore", NativeValue::array({id, score, true}));
}

void GrambleSocial::displayAchievements() { sdk_.call("showAchievements"); }

void GrambleSocial::grantAchievement(const std::string& id) {
  sdk_.call("awardAchievement", NativeValue::array({id, 1, true}));
}

void GrambleSocial::receiveGameState(const std::string& state) {
  sdk_.call(state == "main_menu" || state == "game_end" ? "showSocialBar" : "hideSocialBar");
}

}  // namespace shell
