#include "Engine/Engine.h"

#include <exception>

#include "Engine/IGameLogic.h"
#include "Engine/ISaveSystem.h"
#include "Engine/Levels/ObjectsMenu/Cursor.h"
#include "GameLogic/SoundsManager.h"
#include "qvgameapi/QVGameAPI.h"
#include "qvgameapi/events/QVGameEvent.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/events/Event.h"

namespace game {

namespace {

constexpr const char* TAG = "Engine";

// The run's objects as the rest of the game reaches them. Weak, so that the module holds nothing of
// the run once the engine is gone (the host drops it before the module is unloaded).
std::weak_ptr<IGameLogic> theGameLogic;
std::weak_ptr<ScreenManager> theScreenManager;
std::weak_ptr<ISaveSystem> theSaveSystem;

}  // namespace

Engine::Engine(EngineParts parts) : parts_(std::move(parts)) {
  setName("engine");
  addEventListener(rt::events::ADDED_TO_STAGE, [this](rt::Event&) { start(); });
}

Engine::~Engine() = default;

std::shared_ptr<IGameLogic> Engine::gameLogic() { return theGameLogic.lock(); }
std::shared_ptr<ScreenManager> Engine::screenManager() { return theScreenManager.lock(); }
std::shared_ptr<ISaveSystem> Engine::saveSystem() { return theSaveSystem.lock(); }

void Engine::start() {
  // Moving the engine on the stage again starts nothing new: the run's objects are made once.
  if (started_) return;
  if (!parts_.makeSaveSystem || !parts_.makeGameLogic)
    throw rt::Error("the engine needs a save system and a game logic");
  started_ = true;

  auto api = QVGameAPI::create(rt::Runtime::current().stagePtr(), GAME_ID);
  api->addEventListener(QVGameEvent::CONTAINER_READY, [](rt::Event&) {
    try {
      QVGameAPI::log(READY_LOG);
    } catch (const std::exception& e) {
      rt::logWarning(TAG, std::string("ready line not sent: ") + e.what());
    }
  });
  QVGameAPI::gameReady();

  // The host's pause silences the game and its resume gives the sound back; the player's own
  // switch stays as the player left it.
  std::weak_ptr<Engine> self = std::static_pointer_cast<Engine>(shared_from_this());
  QVGameAPI::addEventListener(QVGameEvent::GAME_PAUSING, [self](rt::Event&) {
    auto engine = self.lock();
    if (engine && engine->gameLogic_) engine->gameLogic_->soundsManager().pauseMute();
  });
  QVGameAPI::addEventListener(QVGameEvent::GAME_RESUMED, [self](rt::Event&) {
    auto engine = self.lock();
    if (engine && engine->gameLogic_) engine->gameLogic_->soundsManager().resumeUnmute();
  });

  // Each is reachable as soon as it exists: the game logic may look for the save system as it is made.
  saveSystem_ = parts_.makeSaveSystem();
  if (!saveSystem_) throw rt::Error("the engine's save system could not be made");
  theSaveSystem = saveSystem_;
  gameLogic_ = parts_.makeGameLogic();
  if (!gameLogic_) throw rt::Error("the engine's game logic could not be made");
  theGameLogic = gameLogic_;

  screenManager_ = ScreenManager::create({gameLogic_, saveSystem_, parts_.makeGameScreen});
  theScreenManager = screenManager_;
  addChild(screenManager_);

  addChild(Cursor::getCursor());

  addEventListener(rt::events::ENTER_FRAME, [this](rt::Event&) { tick(); });
}

void Engine::tick() {
  if (screenManager_) screenManager_->update();
}

}  // namespace game
