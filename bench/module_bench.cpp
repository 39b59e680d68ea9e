// Load/unload cycles of the real game module (game.so; the fixture module where this tree builds no
// game): each cycle maps a fresh copy (memfd, dlopen), makes its root, runs a frame, unloads it and
// waits for the unmapping. Targets: a median cycle of at most 5 ms and under 1 MiB of resident growth
// over 200 cycles (nothing of an unloaded module is kept).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "rt/core/Runtime.h"
#include "rt/display/Container.h"
#include "rt/display/Stage.h"
#include "rt/module/Module.h"
#include "rt/module/ModuleLoader.h"

namespace {

constexpr int CYCLES = 200;
constexpr int WARM_UP_CYCLES = 5;

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// One cycle; false when the module did not load or was not unmapped.
bool cycle(rt::Runtime& runtime, const std::shared_ptr<rt::Container>& parent) {
  rt::ModuleLoader loader(runtime);
  loader.load(LUMVAR_BENCH_MODULE, {parent, {}});
  runtime.loop().advanceBy(0);
  auto module = loader.module();
  if (!module || !module->loaded()) return false;
  runtime.loop().advanceFrames(1);
  loader.unload();
  for (int turn = 0; turn < 8 && module->state() == rt::Module::State::Unloading; ++turn) runtime.loop().advanceBy(0);
  return module->state() == rt::Module::State::Closed;
}

void BM_ModuleLoadUnloadCycle(benchmark::State& state) {
  char pattern[] = "/tmp/lumvar-module-bench-XXXXXX";
  const char* dataDirectory = mkdtemp(pattern);
  rt::RuntimeOptions options;
  options.clock = std::make_shared<rt::ManualClock>();
  options.renderFrames = false;
  if (dataDirectory) options.dataDirectory = dataDirectory;
  {
    rt::Runtime runtime(options);
    runtime.setLogSink([](rt::LogLevel level, std::string_view tag, std::string_view text) {
      if (level >= rt::LogLevel::Warning)
        std::fprintf(stderr, "[%s] %.*s: %.*s\n", rt::logLevelName(level), static_cast<int>(tag.size()), tag.data(),
                     static_cast<int>(text.size()), text.data());
    });
    auto parent = rt::make<rt::Container>();
    runtime.stage().addChild(parent);

    for (auto _ : state) {
      for (int i = 0; i < WARM_UP_CYCLES; ++i) cycle(runtime, parent);
      long before = residentBytes();
      std::vector<double> times;
      times.reserve(CYCLES);
      for (int i = 0; i < CYCLES; ++i) {
        auto start = std::chrono::steady_clock::now();
        bool ok = cycle(runtime, parent);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!ok) {
          state.SkipWithError("the module did not load or was not unmapped");
          break;
        }
      }
      long growth = residentBytes() - before;
      std::sort(times.begin(), times.end());
      state.counters["median_cycle_ms"] = times.empty() ? 0 : times[times.size() / 2];
      state.counters["max_cycle_ms"] = times.empty() ? 0 : times.back();
      state.counters["rss_growth_KiB"] = static_cast<double>(growth) / 1024.0;
      state.counters["cycles"] = static_cast<double>(times.size());
    }
  }
  std::error_code ec;
  if (dataDirectory) std::filesystem::remove_all(dataDirectory, ec);
}

BENCHMARK(BM_ModuleLoadUnloadCycle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
