#pragma once
// The screen on which levels are played: it takes the run's one game logic in as a child when it is
// attached, shows the current level under its top bar, reports "playing" once per appearance, steps
// the game logic once per frame, asks the host for the in-game advert when the level flow says one is
// due, and leaves once the game logic has hidden its level. Built by the screen manager for each
// appearance (through factory); loop thread only.
#include <memory>

#include "MenuSystem/MenuElements/GameMenu.h"
#include "MenuSystem/ScreenManager.h"
#include "MenuSystem/Screens/BaseScreen.h"
#include "rt/events/EventDispatcher.h"

namespace game {

class GameLogic;

class GameScreen : public BaseScreen {
public:
  // Throws rt::Error without a screen manager or a game logic.
  GameScreen(std::weak_ptr<ScreenManager> manager, std::shared_ptr<GameLogic> logic);
  ~GameScreen() override;

  // What the engine is given to build game screens over the given game logic.
  static GameScreenFactory factory(std::weak_ptr<GameLogic> logic);

  // Implements BaseScreen.
  void Show() override;
  // Asks the game logic to hide its level; "HIDED" follows the game logic's "COMPLETE".
  void Hide() override;
  void update() override;

  // The in-game interstitial at location "playing".
  void showAd();

  const std::shared_ptr<GameMenu>& topBar() const { return topBar_; }
  const std::shared_ptr<GameLogic>& gameLogic() const { return logic_; }

private:
  void onLevelsPressed();
  void onRestartPressed();
  void onLogicComplete();
  bool isCurrent() const;

  std::weak_ptr<ScreenManager> manager_;
  std::shared_ptr<GameLogic> logic_;
  std::shared_ptr<GameMenu> topBar_;
  bool exitSubscribed_ = false;
  // The exit has ended: the game logic belongs to the next game screen.
  bool exited_ = false;
  rt::ScopedListener exitListener_;
};

}  // namespace game
