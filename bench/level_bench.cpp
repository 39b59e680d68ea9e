// Building a level and showing its objects: the grid, the hero, the element menu and the start/pause
// menu made from the level's description and put on display, without waiting for any animation.
// Reports the time per level (one benchmark per built-in level); the target is under 1 ms each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Constants.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/ObjectsMenu/ObMenu.h"
#include "Engine/Levels/ObjectsMenu/StartPauseMenuMain.h"
#include "Engine/Levels/XMLPar/XMLParser.h"
#include "Engine/Levels/LevelBuilder.h"
#include "ObjectManager.h"
#include "Objects/Hero.h"
#include "rt/anim/Tweens.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/loop/Clock.h"

namespace {

struct BenchRuntime {
  BenchRuntime() {
    directory = std::filesystem::temp_directory_path() / "lumvar-level-bench";
    rt::RuntimeOptions options;
    options.clock = std::make_shared<rt::ManualClock>();
    options.renderFrames = false;
    options.dataDirectory = directory;
    runtime = std::make_unique<rt::Runtime>(options);
  }
  ~BenchRuntime() {
    runtime.reset();
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
  }
  std::filesystem::path directory;
  std::unique_ptr<rt::Runtime> runtime;
};

void BM_BuildAndShowLevel(benchmark::State& state) {
  BenchRuntime env;
  const int n = static_cast<int>(state.range(0));
  const auto description = game::XMLParser::readLevel(n);
  auto& stage = env.runtime->stage();
  for (auto _ : state) {
    auto level = game::Level::create(description, n);
    stage.addChild(level);
    level->Show();
    level->addChild(std::shared_ptr<rt::DisplayObject>(level->objectsManager()->shared_from_this()));
    level->objectsManager()->Show();
    level->addChild(std::shared_ptr<rt::DisplayObject>(level->obMenu()->shared_from_this()));
    level->obMenu()->Show();
    level->addChild(std::shared_ptr<rt::DisplayObject>(level->startPauseMenu()->shared_from_this()));
    level->startPauseMenu()->show();
    benchmark::DoNotOptimize(level.get());
    state.PauseTiming();
    stage.removeChild(level);
    env.runtime->tweens().removeAll();
    level.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildAndShowLevel)->DenseRange(1, game::Constants::LEVELS_COUNT)->Unit(benchmark::kMicrosecond);

// The parts on their own, to tell where a level's build time goes.
void BM_HeroOnly(benchmark::State& state) {
  BenchRuntime env;
  for (auto _ : state) benchmark::DoNotOptimize(game::Hero::create(1, 1, 0, 1));
}
BENCHMARK(BM_HeroOnly)->Unit(benchmark::kMicrosecond);

void BM_MenusOnly(benchmark::State& state) {
  BenchRuntime env;
  const auto description = game::XMLParser::readLevel(19);
  for (auto _ : state) {
    auto menu = rt::make<game::ObMenu>(game::LevelBuilder::menu(description.elems), std::weak_ptr<game::ILevel>());
    menu->Show();
    auto startPause = rt::make<game::StartPauseMenuMain>(std::weak_ptr<game::Level>());
    startPause->show();
    benchmark::DoNotOptimize(startPause.get());
    state.PauseTiming();
    env.runtime->tweens().removeAll();
    menu.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenusOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
