#pragma once
// The game as its module builds it (the real engine, save system, game logic, game screen and
// tutorials) on a headless 1024 by 600 stage at 60 frames per second, with a recording host, a
// recording sound device and a data directory of its own; and a player that wins levels by clicking
// the recorded solutions through real hit testing. Tears down like the module does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Constants.h"
#include "Engine/Levels/CellsMap/Map.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/ObjectsMenu/ObMenu.h"
#include "Engine/Levels/ObjectsMenu/StartPauseMenuMain.h"
#include "Engine/Levels/ObjectsMenu/objectBtn.h"
#include "GameLogic/GameLogic.h"
#include "GameLogic/SaveSystem.h"
#include "MenuSystem/Screens/GameScreen.h"
#include "MenuSystem/Screens/MenuScreen.h"
#include "../ScreensFixture.h"
#include "module/ModuleRoot.h"
#include "rt/store/LocalStore.h"
#include "Solutions.h"

namespace game::testing {

class ModuleWorld {
public:
  explicit ModuleWorld(bool render = false) : directory_(makeDirectory()), harness(1024, 600, options(render)) {
    QVGameAPI::resetClassState();
    Cursor::reset();
    Constants::reset();
    harness.stage().setFrameRate(60);
    auto recording = std::make_unique<rt::testing::RecordingSound>();
    sound = recording.get();
    harness.runtime().setSound(std::move(recording));
  }
  ~ModuleWorld() {
    if (engine && engine->parent()) engine->parent()->removeChild(engine);
    engine.reset();
    module::teardown();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // The module's root on the stage, and the host ready.
  void start() {
    engine = module::createRoot();
    harness.stage().addChild(engine);
    host.connect();
  }
  // Splash, then Play on the main menu, until the game screen is current (its level still dropping in).
  void enterGameScreen() {
    start();
    passSplash();
    ASSERT_TRUE(until<MenuScreen>());
    settle(90);
    ASSERT_TRUE(harness.click("playBtn"));
    ASSERT_TRUE(until<GameScreen>());
  }
  // The game screen, then the first level on display with its menus.
  void startPlaying() {
    ASSERT_NO_FATAL_FAILURE(enterGameScreen());
    ASSERT_TRUE(levelReady());
  }
  void passSplash() {
    auto splash = currentAs<SponsorSplashScreen>();
    ASSERT_TRUE(splash);
    auto button = splash->splash()->playButton();
    ASSERT_TRUE(harness.advanceUntil([&] { return button->currentFrame() == 10 && !button->isPlaying(); }, 600));
    ASSERT_TRUE(harness.click("playButton"));
    ASSERT_TRUE(harness.advanceUntil([&] { return currentAs<SponsorSplashScreen>() == nullptr; }, 600));
  }

  GameLogic& logic() { return *std::dynamic_pointer_cast<GameLogic>(Engine::gameLogic()); }
  Level& level() { return *logic().currentLevel(); }
  std::shared_ptr<BaseScreen> current() { return Engine::screenManager()->currentScreen(); }
  template <class T>
  std::shared_ptr<T> currentAs() {
    return std::dynamic_pointer_cast<T>(current());
  }
  template <class T>
  bool until(int maxFrames = 600) {
    return harness.advanceUntil([this] { return currentAs<T>() != nullptr; }, maxFrames);
  }
  // The current level has shown its menus, and they have come to rest.
  bool levelReady(int maxFrames = 2000) {
    if (!harness.advanceUntil([&] { return logic().currentLevel() && level().showed(); }, maxFrames)) return false;
    settle(90);
    return true;
  }
  void settle(int frames = 150) { harness.advanceFrames(frames); }

  // Puts down the recorded solution of the current level by clicks and presses start.
  void placeSolution() {
    const int n = Constants::CURRENT_LEVEL;
    const auto solution = solver::recordedSolutions().at(n - 1);
    ASSERT_EQ(solution.level, n);
    for (const auto& p : solution.placements) {
      ASSERT_TRUE(harness.click(*level().obMenu()->getBtnById(p.button))) << "level " << n << " button " << p.button;
      ASSERT_NE(level().selectedCellProperties(), nullptr) << "level " << n;
      auto cell = level().grid()->getCell(p.x, p.y);
      ASSERT_NE(cell, nullptr);
      ASSERT_TRUE(harness.click(*cell)) << "level " << n << " cell " << p.x << "," << p.y;
      ASSERT_EQ(level().selectedCellProperties(), nullptr) << "level " << n << " not placed on " << p.x << "," << p.y;
    }
    ASSERT_TRUE(harness.click(*level().startPauseMenu()->startBtn())) << "level " << n;
  }
  // Wins the current level; returns once the level is won.
  void winLevel() {
    placeSolution();
    if (::testing::Test::HasFatalFailure()) return;
    auto won = logic().currentLevel();
    ASSERT_TRUE(harness.advanceUntil([&] { return won->won(); }, 20000)) << "level " << won->number();
  }

  int storedLevel() {
    auto* store = rt::Runtime::current().stores().open(SaveSystem::STORE_NAME);
    return store->has(SaveSystem::KEY) ? store->get(SaveSystem::KEY).get<int>() : 0;
  }
  std::vector<std::string> adverts() const {
    std::vector<std::string> out;
    for (const auto& c : host.calls)
      if (c.rfind("ad ", 0) == 0) out.push_back(c.substr(3));
    return out;
  }

private:
  static std::filesystem::path makeDirectory() {
    char pattern[] = "/tmp/game_module_world.XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
  }
  rt::RuntimeOptions options(bool render) const {
    rt::RuntimeOptions o;
    o.renderFrames = render;
    o.dataDirectory = directory_;
    return o;
  }

  std::filesystem::path directory_;

public:
  rt::testing::Harness harness;
  rt::testing::RecordingSound* sound = nullptr;
  FakeHost host;
  std::shared_ptr<Engine> engine;
};

}  // namespace game::testing
