#pragma once
// Leaderboards and achievements on Amazon GameCircle, started with the features start-up switched on
// from setting agc; ids go to GameCircle unmapped. Its readiness is only logged. Held by the game
// host; loop thread only.
#include <string>

#include "core/SdkChannel.h"
#include "qvgamewrapper/IGameServicesAPI.h"

namespace shell {

class AmazonGameCircleService : public IGameServicesAPI {
public:
  static constexpr const char* SDK_NAME = "gamecircle";

  AmazonGameCircleService();

  bool hasAchievements = true;
  bool hasLeaderboards = true;
  bool hasWhispersync = false;

  // Implements IGameServicesAPI.
  void initialize() override;
  std::string getName() override { return "amazongamecircle"; }
  void openOverlay() override {}
  void displayScoreboard(const std::string& id) override;
  void hideScoreboard() override {}
  void submitScore(const std::string& id, double score, const std::string& extra = "") override;
  void displayAchievements() override;
  void grantAchievement(const std::string& id) override;
  bool hasAchievement(const std::string&) override { return false; }
  void receiveGameState(const std::string&) override {}

private:
  SdkChannel sdk_;
};

}  // namespace shell
