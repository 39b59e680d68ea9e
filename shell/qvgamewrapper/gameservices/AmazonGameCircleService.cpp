/*
 * Passes leaderboard and achievement calls on to the GameCircle SDK channel by name, with their
 * arguments packed in an array. initialize has to come after the feature flags are set, because it
 * reads them once to build the start call.
 */
#include "qvgamewrapper/gameservices/AmazonGameCircleService.h"

#include "core/DebugLog.h"

namespace shell {

using rt::native::NativeValue;

AmazonGameCircleService::AmazonGameCircleService()
    : sdk_(SDK_NAME, "Amazon GameCircle", "leaderboards and achievements stay off") {}

void AmazonGameCircleService::initialize() {
  NativeValue features = NativeValue::array();
  std::string list;
  auto add = [&](bool on, const char* feature) {
    if (!on) return;
    features.push_back(feature);
    // The text list is only for the log; with the default flags it reads
    // "achievements,leaderboards".
    list += (list.empty() ? "" : ",") + std::string(feature);
  };
  add(hasAchievements, "achievements");
  add(hasLeaderboards, "leaderboards");
  add(hasWhispersync, "whispersync");
  textDebug("Creating game circle with features:" + list);
  // Registered before the start call so that an early readiness report isn't missed.
  sdk_.onReport([](const rt::native::StatusEvent& event) {
    if (event.code == "ready") textDebug("Gamecircle is ready to be used." + event.level);
    else if (event.code == "notReady") textDebug("Gamecircle NOT READY" + event.level);
  });
  // The features array is itself the single argument, hence the nesting.
  sdk_.call("start", NativeValue::array({features}));
}

void AmazonGameCircleService::displayScoreboard(const std::string& id) {
  sdk_.call("showLeaderboard", NativeValue::array({id}));
}

void AmazonGameCircleService::submitScore(const std::string& id, double score, const std::string&) {
  sdk_.call("submitScore", NativeValue::array({id, score}));
}

void AmazonGameCircleService::displayAchievements() { sdk_.call("showAchievements"); }

void AmazonGameCircleService::grantAchievement(const std::string& id) {
  sdk_.call("updateAchievement", NativeValue::array({id, 100}));
}

}  // namespace shell
