// Building a level, showing its objects and drawing its first frame: the grid, the hero, the element
// menu and the start/pause menu made from the level's description and put on display at the screens'
// scale, without waiting for any animation, then the stage rendered once, as the frame after the
// level's build draws it. Reports the time per level (one benchmark per built-in level) and, in
// BM_WorstLevel, the median of each level's builds with the worst of them, the build and show and the
// first frame apart and together; the target is a build and show under 0.5 ms for every level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchTools.h"
#include "Constants.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/ObjectsMenu/ObMenu.h"
#include "Engine/Levels/ObjectsMenu/StartPauseMenuMain.h"
#include "Engine/Levels/XMLPar/XMLParser.h"
#include "Engine/Levels/LevelBuilder.h"
#include "MenuSystem/Screens/BaseScreen.h"
#include "ObjectManager.h"
#include "Objects/Hero.h"
#include "rt/anim/Tweens.h"
#include "rt/core/Runtime.h"
#include "rt/display/Container.h"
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
    // In play a level stands in the game screen, which scales the design space onto the stage.
    screen = rt::make<rt::Container>();
    screen->setScaleX(game::BaseScreen::SCALE_X);
    screen->setScaleY(game::BaseScreen::SCALE_Y);
    runtime->stage().addChild(screen);
  }
  ~BenchRuntime() {
    runtime.reset();
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
  }
  std::filesystem::path directory;
  std::unique_ptr<rt::Runtime> runtime;
  std::shared_ptr<rt::Container> screen;
};

constexpr double TARGET_MS = 0.5;

// Builds level n in the screen and shows it and its menus.
template <class Description>
std::shared_ptr<game::Level> buildAndShow(rt::Container& screen, const Description& description, int n) {
  auto level = game::Level::create(description, n);
  screen.addChild(level);
  level->Show();
  level->addChild(std::shared_ptr<rt::DisplayObject>(level->objectsManager()->shared_from_this()));
  level->objectsManager()->Show();
  level->addChild(std::shared_ptr<rt::DisplayObject>(level->obMenu()->shared_from_this()));
  level->obMenu()->Show();
  level->addChild(std::shared_ptr<rt::DisplayObject>(level->startPauseMenu()->shared_from_this()));
  level->startPauseMenu()->show();
  benchmark::DoNotOptimize(level.get());
  return level;
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Timing {
  double buildAndShow = 0, firstFrame = 0;
};

// Builds level n, shows it, draws its first frame and takes it down again; where it stood is
// repainted before the next build, so that each first frame draws one level.
template <class Description>
Timing buildShowAndDraw(BenchRuntime& env, const Description& description, int n) {
  Timing t;
  const auto start = std::chrono::steady_clock::now();
  auto level = buildAndShow(*env.screen, description, n);
  t.buildAndShow = msSince(start);
  const auto drawn = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(env.runtime->renderNow());
  t.firstFrame = msSince(drawn);
  env.screen->removeChild(level);
  env.runtime->tweens().removeAll();
  env.runtime->renderNow();
  return t;
}

// Every level in turn, a median of many builds each: which level is slowest, and by how much.
void BM_WorstLevel(benchmark::State& state) {
  BenchRuntime env;
  constexpr int BUILDS = 31;
  for (auto _ : state) {
    // The worst level by build and show, by first frame and by the two together.
    struct Worst {
      double ms = 0;
      int level = 0;
      void take(double m, int n) {
        if (m > ms) ms = m, level = n;
      }
    } build, frame, whole;
    int over = 0;
    for (int n = 1; n <= game::Constants::LEVELS_COUNT; ++n) {
      const auto description = game::XMLParser::readLevel(n);
      std::vector<double> builds, frames, wholes;
      for (int i = 0; i < BUILDS; ++i) {
        const Timing t = buildShowAndDraw(env, description, n);
        builds.push_back(t.buildAndShow);
        frames.push_back(t.firstFrame);
        wholes.push_back(t.buildAndShow + t.firstFrame);
      }
      if (bench::median(builds) >= TARGET_MS) ++over;
      build.take(bench::median(builds), n);
      frame.take(bench::median(frames), n);
      whole.take(bench::median(wholes), n);
    }
    state.counters["worst_level"] = build.level;
    state.counters["worst_median_ms"] = build.ms;
    state.counters["levels_over_target"] = over;
    state.counters["worst_with_frame_ms"] = whole.ms;
    std::printf("level build and show: worst level %d, median %.3f ms; %d of %d levels at or over %.1f ms (%s)\n",
                build.level, build.ms, over, game::Constants::LEVELS_COUNT, TARGET_MS, over == 0 ? "met" : "NOT met");
    std::printf("level's first drawn frame: worst level %d, median %.3f ms\n", frame.level, frame.ms);
    std::printf("level build, show and first drawn frame: worst level %d, median %.3f ms\n", whole.level, whole.ms);
  }
}
BENCHMARK(BM_WorstLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

// A level's build and show, and (with its second argument 1) its first drawn frame after them.
void BM_BuildAndShowLevel(benchmark::State& state) {
  BenchRuntime env;
  const int n = static_cast<int>(state.range(0));
  const bool draw = state.range(1) != 0;
  const auto description = game::XMLParser::readLevel(n);
  for (auto _ : state) {
    auto level = buildAndShow(*env.screen, description, n);
    if (draw) benchmark::DoNotOptimize(env.runtime->renderNow());
    state.PauseTiming();
    env.screen->removeChild(level);
    env.runtime->tweens().removeAll();
    if (draw) env.runtime->renderNow();
    level.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildAndShowLevel)
    ->ArgsProduct({benchmark::CreateDenseRange(1, game::Constants::LEVELS_COUNT, 1), {0, 1}})
    ->ArgNames({"level", "drawn"})
    ->Unit(benchmark::kMicrosecond);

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
