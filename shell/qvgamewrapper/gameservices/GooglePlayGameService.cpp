/*
 * Forwards leaderboard, score and achievement requests to the Google Play games SDK channel.
 * Nothing starts until initialize runs, either directly or when the game reports its main menu.
 * Each request then passes two gates: supported_, which a failed sign-in clears, and, where an id
 * is involved, googleId, which maps the game's id to Google's. A request stopped at either gate is
 * logged and dropped, not queued.
 */
#include "qvgamewrapper/gameservices/GooglePlayGameService.h"

#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "rt/value/Value.h"

namespace shell {

using rt::native::NativeValue;

GooglePlayGameService::GooglePlayGameService()
    : sdk_(SDK_NAME, "Google Play games services", "leaderboards and achievements stay off") {}

void GooglePlayGameService::initialize() {
  if (started_) return;
  // Set before the support check, so an unsupported device is asked only once; receiveGameState
  // may call this at every return to the main menu.
  started_ = true;
  if (!sdk_.callBool("isSupported")) {
    textDebug("GooglePlay Service Not Supported");
    return;
  }
  textDebug("Initializing Google Game Service");
  sdk_.call("start");
  // Requests are let through from here on, before the sign-in has been answered; only a
  // "signInFailed" report closes the gate again.
  supported_ = true;
  // Registered before signIn is called, so that its outcome is not missed.
  sdk_.onReport([this](const rt::native::StatusEvent& event) {
    if (event.code == "signedIn") {
      textDebug("player signed in – ready to use google games services!");
    } else if (event.code == "signInFailed") {
      textDebug("something went wrong signing into GooglePlay Services.");
      supported_ = false;
    }
  });
  sdk_.call("signIn");
}

std::string GooglePlayGameService::googleId(const std::string& id) {
  auto mapped = ALSettings::getSubSetting("goo", id);
  // An id mapped to an empty text is treated like an unmapped one; callers take the empty answer
  // as the sign to send nothing.
  if (!mapped || mapped->empty()) {
    textDebug("No Google id is set for:" + id + "; nothing is sent to Google.");
    return "";
  }
  return *mapped;
}

void GooglePlayGameService::displayScoreboard(const std::string& id) {
  if (!supported_) {
    textDebug("DisplayScoreboard, but GooglePlay service is not supported");
    return;
  }
  textDebug("Showing Leaderboard:" + id);
  const std::string google = googleId(id);
  if (google.empty()) return;
  textDebug("Showing leaderboardId of:" + id + " which maps to:" + google + " on google.");
  sdk_.call("showLeaderboard", NativeValue::array({google}));
}

void GooglePlayGameService::submitScore(const std::string& id, double score, const std::string&) {
  if (!supported_) {
    textDebug("Submit Score, but GooglePlay service is not supported");
    return;
  }
  const std::string google = googleId(id);
  if (google.empty()) return;
  textDebug("Score of:" + rt::numberToText(score) + " leaderboardId of:" + id + " which maps to:" + google +
            " on google.");
  // The SDK gets the score as a number; the text form above is only for the log.
  sdk_.call("submitScore", NativeValue::array({google, score}));
}

void GooglePlayGameService::displayAchievements() {
  if (!supported_) {
    textDebug("DisplayAchievements, but GooglePlay service is not supported");
    return;
  }
  // The achievements screen takes no id, so there is no mapping step here.
  sdk_.call("showAchievements");
}

void GooglePlayGameService::grantAchievement(const std::string& id) {
  if (!supported_) {
    textDebug("Grant Achievement, but GooglePlay service is not supported");
    return;
  }
  const std::string google = googleId(id);
  if (google.empty()) return;
  textDebug("AchievementId of:" + id + " which maps to:" + google + " on google.");
  sdk_.call("unlockAchievement", NativeValue::array({google}));
}

void GooglePlayGameService::receiveGameState(const std::string& state) {
  // Repeated "main_menu" states are harmless because initialize returns early after its first run.
  if (state == "main_menu") initialize();
}

}  // namespace shell
