#include "module/ModuleRoot.h"

#include "Constants.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/ObjectsMenu/Cursor.h"
#include "Engine/Tutorial/TutorialMain.h"
#include "GameLogic/GameLogic.h"
#include "GameLogic/SaveSystem.h"
#include "MenuSystem/Screens/GameScreen.h"
#include "qvgameapi/QVGameAPI.h"
#include "rt/core/Error.h"

namespace game::module {

namespace {

// The save system and game logic as the engine made them, for the next part to build on. Weak: the
// engine owns both for the run.
struct Made {
  std::weak_ptr<SaveSystem> save;
  std::weak_ptr<GameLogic> logic;
};

}  // namespace

EngineParts engineParts() {
  auto made = std::make_shared<Made>();
  EngineParts parts;
  parts.makeSaveSystem = [made]() -> std::shared_ptr<ISaveSystem> {
    auto save = std::make_shared<SaveSystem>();
    made->save = save;
    return save;
  };
  parts.makeGameLogic = [made]() -> std::shared_ptr<IGameLogic> {
    auto save = made->save.lock();
    if (!save) throw rt::Error("the game logic needs the save system first");
    // The save system outlives the game logic: the engine drops its parts in reverse order.
    auto logic = rt::make<GameLogic>(*save);
    made->logic = logic;
    return logic;
  };
  parts.makeGameScreen = [made](const std::shared_ptr<ScreenManager>& manager) -> std::shared_ptr<BaseScreen> {
    return GameScreen::factory(made->logic)(manager);
  };
  return parts;
}

std::shared_ptr<Engine> createRoot() {
  Constants::reset();
  Level::setTutorialFactory(TutorialMain::factory());
  return rt::make<Engine>(engineParts());
}

void teardown() {
  Level::setTutorialFactory({});
  Cursor::reset();
  QVGameAPI::resetClassState();
  Constants::reset();
}

}  // namespace game::module
