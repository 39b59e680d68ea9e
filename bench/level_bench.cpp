// Building a level and showing its objects: the grid, the hero, the element menu and the start/pause
// menu made from the level's description and put on display, without waiting for any animation.
// Reports the time per level (one benchmark per built-in level) and, in BM_WorstLevel, the median of
// each level's builds with the worst of them; the target is under 0.5 ms for every level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>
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

constexpr double TARGET_MS = 0.5;

// Builds level n, shows it and its menus, and takes it down again; returns the milliseconds of the
// build and show alone.
template <class Description>
double buildAndShow(rt::Runtime& runtime, const Description& description, int n) {
  auto& stage = runtime.stage();
  const auto start = std::chrono::steady_clock::now();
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
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  stage.removeChild(level);
  runtime.tweens().removeAll();
  return ms;
}

// Every level in turn, a median of many builds each: which level is slowest, and by how much.
void BM_WorstLevel(benchmark::State& state) {
  BenchRuntime env;
  constexpr int BUILDS = 31;
  for (auto _ : state) {
    double worst = 0;
    int worstLevel = 0, over = 0;
    for (int n = 1; n <= game::Constants::LEVELS_COUNT; ++n) {
      const auto description = game::XMLParser::readLevel(n);
      std::vector<double> times;
      for (int i = 0; i < BUILDS; ++i) times.push_back(buildAndShow(*env.runtime, description, n));
      std::sort(times.begin(), times.end());
      const double median = times[times.size() / 2];
      if (median >= TARGET_MS) ++over;
      if (median > worst) worst = median, worstLevel = n;
    }
    state.counters["worst_level"] = worstLevel;
    state.counters["worst_median_ms"] = worst;
    state.counters["levels_over_target"] = over;
    std::printf("level build and show: worst level %d, median %.3f ms; %d of %d levels at or over %.1f ms (%s)\n",
                worstLevel, worst, over, game::Constants::LEVELS_COUNT, TARGET_MS, over == 0 ? "met" : "NOT met");
  }
}
BENCHMARK(BM_WorstLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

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
