#pragma once
// Scores checked in with Gogamingo, and its claim-score page as the leaderboard; start-up sets the
// Gogamingo game id and the stage the page covers before initialize. Held by the game host; loop
// thread only.
#include <optional>
#include <string>

#include "qvgamewrapper/IGameServicesAPI.h"

namespace rt {
class Stage;
}

namespace shell {

class GogamingoService : public IGameServicesAPI {
public:
  std::optional<std::string> gameId;
  rt::Stage* stage = nullptr;

  // The level number a leaderboard id names: "level12" and "12" give 12; no number gives 0.
  static int levelFromId(const std::string& id);

  // Implements IGameServicesAPI.
  void initialize() override;
  std::string getName() override { return "gogamingo"; }
  void openOverlay() override {}
  void displayScoreboard(const std::string& id) override;
  void hideScoreboard() override;
  void submitScore(const std::string& id, double score, const std::string& extra = "") override;
  void displayAchievements() override {}
  void grantAchievement(const std::string&) override {}
  bool hasAchievement(const std::string&) override { return false; }
  void receiveGameState(const std::string&) override {}
};

}  // namespace shell
