#pragma once
// The single long-lived owner of the current level: builds each level from its description, moves on
// to the next when one is won (storing the progress at the win), hides the level when the game screen
// is left and reports when it has left the screen. Holds the run's sound manager. Made once by the
// engine after the save system; the game screen steps it once per frame. Loop thread only.
#include <functional>
#include <memory>

#include "Engine/IGameLogic.h"
#include "Engine/Levels/XMLPar/LevelDescription.h"
#include "rt/display/Container.h"

namespace game {

class Level;
class ObjectManager;
class SaveSystem;
class SoundsManager;

class GameLogic : public rt::Container, public IGameLogic {
public:
  static constexpr const char* COMPLETE = "COMPLETE";
  // Gives the description of level n (1 to 24); may throw rt::Error.
  using LevelReader = std::function<LevelDescription(int)>;

  // Sets CURRENT_LEVEL to 1 and makes the sound manager. Without a reader, levels are the built-in
  // documents (XMLParser::readLevel).
  explicit GameLogic(SaveSystem& saveSystem, LevelReader reader = {});
  ~GameLogic() override;

  void fastChangeLevel(int level) override;
  // Shows the current level (after fastChangeLevel).
  void showLevel();
  // Pauses the current level and builds it afresh; the caller shows it.
  void restart();
  void update();
  // Leaving the game screen: the level hides and "COMPLETE" follows once it has.
  void Hide();

  // The game screen's hooks: an advert is due as the next level appears (the screen asks only while
  // it is current), and the last level was won (the screen manager shows the congratulations).
  void setOnAdvertDue(std::function<void()> fn) { onAdvertDue_ = std::move(fn); }
  void setOnGameFinished(std::function<void()> fn) { onGameFinished_ = std::move(fn); }

  const std::shared_ptr<Level>& currentLevel() const { return currentLevel_; }
  ObjectManager* objectsManager() const;
  bool leaving() const { return leaving_; }

  // Implements IGameLogic.
  SoundsManager& soundsManager() override { return *soundsManager_; }
  int currentLevelNumber() const override;
  void setCurrentLevelNumber(int level) override;

private:
  void onLevelComplete();
  void onLevelWon(int number);

  SaveSystem& saveSystem_;
  LevelReader reader_;
  std::unique_ptr<SoundsManager> soundsManager_;
  std::shared_ptr<Level> currentLevel_;
  bool leaving_ = false;
  std::function<void()> onAdvertDue_;
  std::function<void()> onGameFinished_;
};

}  // namespace game
