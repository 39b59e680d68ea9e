// Hub cycles through the real shell: the hub controller with a launcher bundle shows its launcher,
// each cycle starts the fixture game from it (the module mapped afresh, its handshake done), the game
// quits and the launcher is back with the module unmapped. Targets: a median cycle of at most 10 ms
// and under 1 MiB of resident growth over 200 cycles (nothing of a quit game is kept).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/AppFiles.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ControllerFactory.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "qvgamewrapper/hub/MultiAppController.h"
#include "qvgamewrapper/hub/StartGameCommand.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/module/Module.h"

namespace {

constexpr int HUB_CYCLES = 200;
// Run before the memory baseline is taken, so that what the first cycles allocate once and keep
// does not count as growth.
constexpr int HUB_WARM_UP_CYCLES = 5;

// The first two fields of statm are the total and the resident size, both in pages, hence the
// multiplication by the page size.
long hubResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// One launcher-game-launcher cycle; false when the game did not show or its module stayed mapped.
bool hubCycle(rt::Runtime& runtime, shell::MultiAppController& hub, const std::string& gamePath) {
  shell::StartGameCommand(gamePath, hub).execute();
  shell::GameWrapper& host = *hub.gameWrapper;
  // Stops at the first frame that has the proxy and a visible loader, and gives up after 20, so a
  // game that never shows cannot hang the run.
  for (int frame = 0; frame < 20 && !(host.apiProxy && host.gameLoader() && host.gameLoader()->visible()); ++frame)
    runtime.loop().advanceFrames(1);
  if (!host.apiProxy || !host.gameLoader()) return false;
  // This reference keeps the Module object alive after the loader lets go of it, so its state can
  // still be read below.
  std::shared_ptr<rt::Module> module = host.gameLoader()->module();
  host.apiProxy->apiClass()->call("send", {rt::Value("qvRequestQuitGame")});
  // Up to 8 loop turns that add no simulated time let the quit finish. A null module ends the wait
  // at once and makes the cycle fail.
  for (int turn = 0; turn < 8 && module && module->state() != rt::Module::State::Closed; ++turn)
    runtime.loop().advanceBy(0);
  return hub.launcherOnStage() && module && module->state() == rt::Module::State::Closed;
}

// Sets up one hub in a scratch folder, then times each cycle itself and publishes the median, the
// maximum and the memory growth as counters.
void BM_HubLauncherGameLauncherCycle(benchmark::State& state) {
  // mkdtemp writes the final name over the X's, so this must be a writable array, and it must
  // outlive the pointer returned into it.
  char pattern[] = "/tmp/lumvar-hub-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::filesystem::path scratch = made;
  const std::filesystem::path app = scratch / "app";
  std::filesystem::create_directories(app);
  std::filesystem::copy_file(LUMVAR_HUB_LAUNCHER, app / shell::MultiAppController::LAUNCHER_FILE);
  std::filesystem::copy_file(LUMVAR_HUB_GAME, app / "fixture.so");
  rt::RuntimeOptions options;
  // Simulated time moves only when the loop is advanced, so waiting for frames costs no real time
  // and the cycle times hold only work done.
  options.clock = std::make_shared<rt::ManualClock>();
  options.renderFrames = false;
  options.dataDirectory = scratch / "data";
  {
    // The inner scope destroys the runtime before the scratch folder, which holds its data
    // directory, is removed.
    rt::Runtime runtime(options);
    runtime.setLogSink([](rt::LogLevel level, std::string_view tag, std::string_view text) {
      if (level >= rt::LogLevel::Warning)
        std::fprintf(stderr, "[%s] %.*s: %.*s\n", rt::logLevelName(level), static_cast<int>(tag.size()), tag.data(),
                     static_cast<int>(text.size()), text.data());
    });
    runtime.stage().setContentSize(1024, 600);
    shell::AppFiles::setAppDirectory(app);
    shell::ShellServices services;
    services.controllers = std::make_shared<shell::ControllerFactory>();
    shell::ShellServices::install(std::move(services));
    auto wrapper = rt::make<shell::QVGameWrapper>(shell::ApplicationDescriptor{
        "<application><id>com.quorvel.hub</id><initialWindow><aspectRatio>landscape</aspectRatio></initialWindow>"
        "<description><text lang=\"ctx\">googleplay</text><text lang=\"mod\">multi</text>"
        "<text lang=\"spl\">false</text><text lang=\"dso\">skip</text>"
        // The launcher's news feed asks a closed loopback port: a benchmark never goes out.
        "<text lang=\"sdb\">http://127.0.0.1:9/</text></description></application>",
        "hub bench descriptor"});
    runtime.stage().addChild(wrapper);
    // A cast to a reference throws std::bad_cast if the controller is of another type, rather than
    // yielding null.
    auto& hub = dynamic_cast<shell::MultiAppController&>(*shell::QVGameWrapper::appController);
    // Waits at most 240 frames for the launcher; a missing picker is reported inside the benchmark
    // loop.
    for (int frame = 0; frame < 240 && !hub.comboPicker(); ++frame) runtime.loop().advanceFrames(1);
    const std::string gamePath = hub.gameModulePath("fixture");

    for (auto _ : state) {
      if (!hub.comboPicker()) {
        state.SkipWithError("the launcher did not load");
        break;
      }
      for (int i = 0; i < HUB_WARM_UP_CYCLES; ++i) hubCycle(runtime, hub, gamePath);
      const long before = hubResidentBytes();
      std::vector<double> times;
      times.reserve(HUB_CYCLES);
      for (int i = 0; i < HUB_CYCLES; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = hubCycle(runtime, hub, gamePath);
        // Recorded before the result is checked, so a failed cycle's time is still among the
        // samples.
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!ok) {
          state.SkipWithError("a game did not show or its module was not unmapped");
          break;
        }
      }
      // Signed, as the resident size can also shrink. A growth of 524288 bytes is reported as 512
      // KiB.
      const long growth = hubResidentBytes() - before;
      std::sort(times.begin(), times.end());
      // For 200 sorted times this is index 100, the upper of the middle two, not their average.
      state.counters["median_cycle_ms"] = times.empty() ? 0 : times[times.size() / 2];
      state.counters["max_cycle_ms"] = times.empty() ? 0 : times.back();
      state.counters["resident_growth_KiB"] = static_cast<double>(growth) / 1024.0;
    }
    // The wrapper leaves the stage and is released first, while the services and the runtime still
    // exist.
    wrapper->removeFromParent();
    wrapper.reset();
    shell::ShellServices::resetAll();
  }
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
}

}  // namespace

// One iteration is enough because the body repeats the cycle itself. The time the library prints
// therefore covers all 205 cycles, warm-up included; the counters hold the figures per cycle.
BENCHMARK(BM_HubLauncherGameLauncherCycle)->Iterations(1)->Unit(benchmark::kMillisecond);
