#pragma once
// The game module's root display object. Once on the stage it opens the conversation with the host,
// makes the objects that live for the whole run (save system, game logic with its sound manager,
// screen manager), puts the cursor above the screens and ticks the current screen once per display
// frame. The module entry makes it and hands it to the host, which owns it; loop thread only. The
// rest of the game reaches the run's objects through the static accessors, which answer null before
// start-up and after the engine is gone.
#include <functional>
#include <memory>

#include "MenuSystem/ScreenManager.h"
#include "rt/display/Container.h"

namespace game {

class IGameLogic;
class ISaveSystem;

// How the engine makes the run's objects; the module entry fills it with the game's own classes.
struct EngineParts {
  std::function<std::shared_ptr<ISaveSystem>()> makeSaveSystem;
  std::function<std::shared_ptr<IGameLogic>()> makeGameLogic;
  GameScreenFactory makeGameScreen;
};

class Engine : public rt::Container {
public:
  static constexpr const char* GAME_ID = "com.quorvel.lumvar";
  static constexpr const char* READY_LOG = "It is OK!";

  explicit Engine(EngineParts parts);
  ~Engine() override;

  static std::shared_ptr<IGameLogic> gameLogic();
  static std::shared_ptr<ScreenManager> screenManager();
  static std::shared_ptr<ISaveSystem> saveSystem();

  bool started() const { return started_; }

private:
  void start();
  void tick();

  EngineParts parts_;
  bool started_ = false;
  std::shared_ptr<ISaveSystem> saveSystem_;
  std::shared_ptr<IGameLogic> gameLogic_;
  std::shared_ptr<ScreenManager> screenManager_;
};

}  // namespace game
