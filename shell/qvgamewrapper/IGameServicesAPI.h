#pragma once
// The interface of leaderboard and achievement services. The game host holds exactly one, chosen at
// start-up; the host functions and the game's leaderboard command call it on the loop thread.
#include <string>

namespace shell {

class IGameServicesAPI {
public:
  virtual ~IGameServicesAPI() = default;

  virtual void initialize() = 0;
  virtual std::string getName() = 0;
  virtual void openOverlay() = 0;
  virtual void displayScoreboard(const std::string& id) = 0;
  virtual void hideScoreboard() = 0;
  virtual void submitScore(const std::string& id, double score, const std::string& extra = "") = 0;
  virtual void displayAchievements() = 0;
  virtual void grantAchievement(const std::string& id) = 0;
  virtual bool hasAchievement(const std::string& id) = 0;
  virtual void receiveGameState(const std::string& state) = 0;
};

}  // namespace shell
