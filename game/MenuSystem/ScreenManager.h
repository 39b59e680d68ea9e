#pragma once
// Keeps exactly one current screen above the fixed background and sponsor logo, and changes
// screens one way only: the current screen plays its exit and, once it has raised "HIDED", the
// requested screen is built afresh, attached on top and shown. Made once by the engine at start-up
// (create shows the sponsor splash at once) and owned by it for the run. Loop thread only; a
// request returns at once and the change completes when the exit ends.
#include <functional>
#include <memory>

#include "MenuSystem/Screens/BaseScreen.h"
#include "rt/display/Container.h"

namespace game {

class IGameLogic;
class ISaveSystem;
class ScreenManager;

// Builds the game screen; the game screen's own code plugs in here.
using GameScreenFactory = std::function<std::shared_ptr<BaseScreen>(const std::shared_ptr<ScreenManager>&)>;

class ScreenManager : public rt::Container {
public:
  struct Services {
    std::shared_ptr<IGameLogic> gameLogic;
    std::shared_ptr<ISaveSystem> saveSystem;
    GameScreenFactory makeGameScreen;
  };

  // The background (at (-22, -43), sized 1072 by 650) and the sponsor logo; then the sponsor
  // splash as the first screen. Throws rt::Error without a game logic or a save system.
  static std::shared_ptr<ScreenManager> create(Services services);

  // Use create: the constructor only lays out the background and the logo.
  explicit ScreenManager(Services services);
  ~ScreenManager() override;

  void changeToMenuScreen();
  void changeToLevelsScreen();
  void changeToGameScreen();
  void changeToCreditsScreen();
  void changeToCongratsScreen();
  // The first screen, shown without an exit before it; create calls it once.
  void changeToSponsorSplash();

  const std::shared_ptr<BaseScreen>& currentScreen() const { return current_; }
  // The current screen's per-frame step.
  void update();
  // True from a request until its change has completed. The game screen's restart consults it:
  // a level rebuilt under a pending change would never raise the end that the change waits for.
  bool changePending() const { return pending_ > 0; }

  IGameLogic& gameLogic() const { return *services_.gameLogic; }
  ISaveSystem& saveSystem() const { return *services_.saveSystem; }
  const std::shared_ptr<rt::DisplayObject>& background() const { return background_; }
  const std::shared_ptr<rt::DisplayObject>& sponsorLogo() const { return sponsorLogo_; }

private:
  enum class Target { Menu, Levels, Game, Credits, Congrats };

  void requestChange(Target target);
  void completeChange(Target target);
  std::shared_ptr<BaseScreen> build(Target target);
  std::shared_ptr<BaseScreen> buildGameScreen();
  std::shared_ptr<ScreenManager> self();

  Services services_;
  std::shared_ptr<rt::DisplayObject> background_;
  std::shared_ptr<rt::DisplayObject> sponsorLogo_;
  std::shared_ptr<BaseScreen> current_;
  int pending_ = 0;
};

}  // namespace game
