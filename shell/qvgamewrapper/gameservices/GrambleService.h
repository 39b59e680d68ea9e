#pragma once
// Scores sent to the Gramble scores SDK; the Gramble button overlay authenticates the game, and
// Gramble shows no leaderboard of its own. Held by the game host; loop thread only.
#include <string>

#include "core/SdkChannel.h"
#include "qvgamewrapper/IGameServicesAPI.h"

namespace shell {

class GrambleService : public IGameServicesAPI {
public:
  static constexpr const char* SDK_NAME = "gramble";

  GrambleService();

  // Implements IGameServicesAPI.
  void initialize() override {}
  std::string getName() override { return "gramble"; }
  void openOverlay() override {}
  void displayScoreboard(const std::string& id) override;
  void hideScoreboard() override {}
  void submitScore(const std::string& id, double score, const std::string& extra = "") override;
  void displayAchievements() override {}
  void grantAchievement(const std::string&) override {}
  bool hasAchievement(const std::string&) override { return false; }
  void receiveGameState(const std::string&) override {}

private:
  SdkChannel sdk_;
};

// The Gramble social layer: leaderboards, achievements and a social bar shown at the main menu and
// the end of the game, authenticated with the sub-settings id and key of grs. Held by the game host;
// loop thread only.
class GrambleSocial : public IGameServicesAPI {
public:
  static constexpr const char* SDK_NAME = "gramble";

  GrambleSocial();

  // The key as Gramble takes it: its first "#AMPERSAND#" stands for "&".
  static std::string unescapeKey(std::string key);

  // Implements IGameServicesAPI. initialize throws rt::Error when grs has no key.
  void initialize() override;
  std::string getName() override { return "GrambleNov2013"; }
  void openOverlay() override {}
  void displayScoreboard(const std::string& id) override;
  void hideScoreboard() override {}
  void submitScore(const std::string& id, double score, const std::string& extra = "") override;
  void displayAchievements() override;
  void grantAchievement(const std::string& id) override;
  bool hasAchievement(const std::string&) override { return false; }
  void receiveGameState(const std::string& state) override;

private:
  SdkChannel sdk_;
};

}  // namespace shell
