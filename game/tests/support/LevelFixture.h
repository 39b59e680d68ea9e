#pragma once
// Test helpers for levels: a headless harness at 60 frames per second with a save system and a game
// logic over a table of level descriptions, small winnable descriptions, and waits for a level's
// phases. The cursor singleton is dropped with the fixture, since each test has its own runtime.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Constants.h"
#include "Engine/Levels/CellsMap/Map.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/ObjectsMenu/Cursor.h"
#include "Engine/Levels/ObjectsMenu/ObMenu.h"
#include "Engine/Levels/ObjectsMenu/StartPauseMenuMain.h"
#include "Engine/Levels/ObjectsMenu/objectBtn.h"
#include "GameLogic/GameLogic.h"
#include "GameLogic/SaveSystem.h"
#include "ObjectManager.h"
#include "Objects/Hero.h"
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"
#include "rt/testing/Harness.h"

namespace game::testing {

inline PropertieDescription P(CellKind kind, int param = 0, int color = 0) { return {kind, param, color, 0}; }

// A hero on (0, 0) facing down-right; its first step lands on the exit at (0, 1). Extra cells and menu
// entries come from the caller.
inline LevelDescription oneStepLevel(int number, std::vector<ElementEntry> elems = {}) {
  LevelDescription d;
  d.number = number;
  d.cells = {{0, 0, P(CellKind::Empty)}, {0, 1, P(CellKind::Exit, 1)}, {1, 0, P(CellKind::Empty)},
             {1, 1, P(CellKind::Empty)}, {0, 2, P(CellKind::Empty)}, {1, 2, P(CellKind::Empty)}};
  d.objects = {{"hero", 0, 0, 0, 1}};
  d.elems = std::move(elems);
  return d;
}

// A corridor along line 0 walked to the right (direction 0 then 3 alternating is not needed: the hero
// turns clockwise at walls); used where a walk must last a while. Places (0..5, 0/1) with the exit far.
inline LevelDescription longWalkLevel(int number, std::vector<ElementEntry> elems = {}) {
  LevelDescription d;
  d.number = number;
  // A zig-zag down the left: (0,0) (0,1) (1,2) (1,3) (2,4) (2,5) (3,6) with the exit at its end.
  d.cells = {{0, 0, P(CellKind::Empty)}, {0, 1, P(CellKind::Empty)}, {1, 2, P(CellKind::Empty)},
             {1, 3, P(CellKind::Empty)}, {2, 4, P(CellKind::Empty)}, {2, 5, P(CellKind::Empty)},
             {3, 6, P(CellKind::Exit, 1)}, {1, 0, P(CellKind::Empty)}, {1, 1, P(CellKind::Empty)},
             {2, 2, P(CellKind::Empty)}, {2, 3, P(CellKind::Empty)}};
  d.objects = {{"hero", 0, 0, 0, 1}};
  d.elems = std::move(elems);
  return d;
}

inline rt::RuntimeOptions quietOptions(bool render = false) {
  rt::RuntimeOptions options;
  options.renderFrames = render;
  return options;
}

// Where the level is hosted: alone on a stage of the design size, or on the game's 1024 by 600 screen
// inside a container stretched 1.6 by 1.25, as the game screen hosts it.
enum class Host { DesignSpace, GameScreen };

class LevelRun {
public:
  explicit LevelRun(bool render = false, Host host = Host::DesignSpace)
      : harness(host == Host::GameScreen ? 1024 : 640, host == Host::GameScreen ? 600 : 480, quietOptions(render)) {
    harness.stage().setFrameRate(60);
    Constants::reset();
    save = std::make_unique<SaveSystem>();
    logic = rt::make<GameLogic>(*save, [this](int n) {
      ++reads;
      auto it = levels.find(n);
      return it != levels.end() ? it->second : oneStepLevel(n);
    });
    if (host == Host::GameScreen) {
      screen = rt::make<rt::Container>();
      screen->setScaleX(1.6);
      screen->setScaleY(1.25);
      screen->addChild(logic);
      harness.stage().addChild(screen);
    } else {
      harness.stage().addChild(logic);
    }
    harness.stage().addChild(Cursor::getCursor());
  }
  ~LevelRun() {
    logic.reset();
    Cursor::reset();
    Constants::reset();
  }

  Level& level() { return *logic->currentLevel(); }
  // Builds and shows level n, then waits until its menus are on display.
  bool play(int n) {
    logic->fastChangeLevel(n);
    logic->showLevel();
    return untilReady();
  }
  bool untilReady(int maxFrames = 2000) {
    return harness.advanceUntil([&] { return logic->currentLevel() && level().showed(); }, maxFrames);
  }
  bool until(const std::function<bool()>& pred, int maxFrames = 3000) { return harness.advanceUntil(pred, maxFrames); }
  void frames(int n) { harness.advanceFrames(n); }
  // The walk is driven by the game screen; here by a frame handler like it.
  void drive() {
    if (!driver_)
      driver_ = harness.loop().addFrameHandler(rt::FramePhase::EnterFrame, [this] { logic->update(); });
  }
  objectBtn& button(int id) { return *level().obMenu()->getBtnById(id); }
  std::shared_ptr<Cell> cell(int x, int y) { return level().grid()->getCell(x, y); }
  // Waits for the menu's slide-in to end so clicks land on resting buttons.
  void settleMenu() { frames(90); }
  int storedLevel() { return save->completedLevels(); }

  rt::testing::Harness harness;
  std::map<int, LevelDescription> levels;
  std::unique_ptr<SaveSystem> save;
  std::shared_ptr<GameLogic> logic;
  std::shared_ptr<rt::Container> screen;  // the stretched host, for Host::GameScreen
  int reads = 0;

private:
  rt::FrameHandlerId driver_;
};

}  // namespace game::testing
