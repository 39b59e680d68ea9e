#pragma once
// The game service that does nothing: the host's service when no other is configured.
#include "qvgamewrapper/IGameServicesAPI.h"

namespace shell {

class NullGameService : public IGameServicesAPI {
public:
  // Implements IGameServicesAPI.
  void initialize() override {}
  std::string getName() override { return "Dummy Service"; }
  void openOverlay() override {}
  void displayScoreboard(const std::string&) override {}
  void hideScoreboard() override {}
  void submitScore(const std::string&, double, const std::string&) override {}
  void displayAchievements() override {}
  void grantAchievement(const std::string&) override {}
  bool hasAchievement(const std::string&) override { return false; }
  void receiveGameState(const std::string&) override {}
};

}  // namespace shell
