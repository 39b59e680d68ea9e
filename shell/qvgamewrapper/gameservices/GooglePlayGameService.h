#pragma once
// Leaderboards and achievements on Google Play games services: the game's ids are mapped to Google's
// through the sub-settings of goo. Signs in once per run, at the first "main_menu" state; until then,
// and after a failed sign-in, every call is refused in the log. Held by the game host; loop thread only.
#include <string>

#include "core/SdkChannel.h"
#include "qvgamewrapper/IGameServicesAPI.h"

namespace shell {

class GooglePlayGameService : public IGameServicesAPI {
public:
  static constexpr const char* SDK_NAME = "googleplaygames";

  GooglePlayGameService();

  bool supported() const { return supported_; }

  // Implements IGameServicesAPI.
  void initialize() override;
  std::string getName() override { return "GooglePlayGameServices"; }
  void openOverlay() override {}
  void displayScoreboard(const std::string& id) override;
  void hideScoreboard() override {}
  void submitScore(const std::string& id, double score, const std::string& extra = "") override;
  void displayAchievements() override;
  void grantAchievement(const std::string& id) override;
  bool hasAchievement(const std::string&) override { return false; }
  void receiveGameState(const std::string& state) override;

private:
  // Google's id for the game's, or empty (and a log line) when goo names none.
  std::string googleId(const std::string& id);

  SdkChannel sdk_;
  bool started_ = false;
  bool supported_ = false;
};

}  // namespace shell
