#pragma once
// What the screens and the screen manager need from the one game logic: its sound manager, the
// number of the level to play, and building that level afresh. The game logic implements it; the
// engine owns it for the run and hands it out. Loop thread only.
namespace game {

class SoundsManager;

class IGameLogic {
public:
  virtual ~IGameLogic() = default;

  // The run's one sound manager, made by the game logic.
  virtual SoundsManager& soundsManager() = 0;
  // The number of the level to play, 1 to 24: the main menu's Play sets 1, an open level tile its
  // own level, and the level flow the next one.
  virtual int currentLevelNumber() const = 0;
  virtual void setCurrentLevelNumber(int level) = 0;
  // Builds level n at once in place of the current one (the game screen shows it afterwards).
  virtual void fastChangeLevel(int level) = 0;
};

}  // namespace game
