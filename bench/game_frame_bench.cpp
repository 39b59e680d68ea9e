// Frames of the real game: the shell (its entry object and services, as the program builds them)
// loads the real game.so, a scripted player passes the sponsor splash and the main menu and starts
// level 1's walk, and the frames mid-walk are timed one by one: logic, tweens, clips, rendering and,
// in a window, presenting. Prints median, p95 and worst wall time, CPU time of the whole process per
// frame (every thread), damaged and presented pixels per frame, then the cost of presenting an
// unchanged frame and the peak resident memory.
// Usage: game_frame_bench [--window] [frames (default 600)]. With --window and no DISPLAY, a virtual
// X server is started for the run.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/AppFiles.h"
#include "core/Device.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ControllerFactory.h"
#include "qvgamewrapper/GameWrapper.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "rt/display/MovieClip.h"
#include "rt/native/DesktopExtensions.h"
#include "rt/render/StageRenderer.h"
#include "rt/sdl/Window.h"
#include "rt/testing/Harness.h"

namespace {

namespace fs = std::filesystem;

// Both medians, wall and CPU, are held to this limit in a windowed run. A headless run is judged
// by its own numbers further down.
constexpr double FRAME_TARGET_MS = 1.2;
constexpr double UNCHANGED_PRESENT_TARGET_MS = 0.2;

// The process clock adds up the time of all threads, so a frame whose work runs in parallel can
// show more CPU time than wall time.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The steady clock does not jump when the system time is set. Its zero point is arbitrary, so only
// the difference of two readings means anything.
double wallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes its own copy to sort, which leaves the caller's samples in frame order. The rank is q
// times the count, cut to a whole number and capped at the last index: with 600 samples 0.5 gives
// index 300, 0.95 gives 570, and 1.0 gives 600, which the cap turns into 599, the largest sample.
// No samples give 0.
double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// A virtual X server for a windowed run where there is no display.
pid_t startVirtualDisplay() {
  // The pipe brings the display number back from the child, and reading it also makes the parent
  // wait until the server has reported.
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The write end stays open across the exec, and -displayfd tells Xvfb to pick a free display
    // and write its number there, so no display number has to be fixed here.
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x800x24",
           static_cast<char*>(nullptr));
    // Reached only when the exec failed. _exit leaves alone the stdio buffers and exit handlers
    // inherited from the parent, and the closing pipe ends the parent's read with an empty number.
    _exit(127);
  }
  // The parent must drop its copy of the write end, or the read below would never see end of file
  // when the child dies without writing.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return -1;
  // A reported 7 becomes ":7". It is set before run() builds the harness, whose window needs it.
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return pid;
}

std::string descriptorText() {
  // A file that cannot be opened gives an empty text. Both edits below are made only where their
  // marker is found, so the text then stays empty.
  std::ifstream packaged(LUMVAR_PACKAGED_DESCRIPTOR, std::ios::binary);
  std::string xml((std::istreambuf_iterator<char>(packaged)), std::istreambuf_iterator<char>());
  // The splash skipped and no debug text over the game.
  const std::string debug = "<text lang=\"dbg\">true</text>";
  // The true entry goes before the false one is added, so that the two do not stand side by side.
  if (auto at = xml.find(debug); at != std::string::npos) xml.replace(at, debug.size(), "");
  if (auto close = xml.find("</description>"); close != std::string::npos)
    xml.insert(close, "<text lang=\"spl\">false</text><text lang=\"dbg\">false</text>");
  return xml;
}

// Returns 1 only when the scripted player gets stuck on the way to the walk. A missed target is
// printed and still returns 0.
int run(bool windowed, int frames) {
  rt::RuntimeOptions options;
  options.window = windowed;
  options.applicationId = "com.quorvel.lumvar";
  rt::testing::Harness harness(1024, 600, options);
  rt::Stage& stage = harness.stage();
  stage.setContentSize(1024, 600);
  stage.setScaleMode(rt::ScaleMode::ShowAll);
  // The app directory, game URL and services are static state: they are in place before the
  // wrapper is made and are reset at the end of the run.
  shell::AppFiles::setAppDirectory(LUMVAR_APP_DATA);
  rt::native::registerDesktopExtensions(harness.runtime().native(), {});
  shell::GameWrapper::setGameURL(LUMVAR_GAME_MODULE);
  shell::ShellServices services;
  services.device = std::make_shared<shell::DesktopDevice>();
  services.controllers = std::make_shared<shell::ControllerFactory>();
  shell::ShellServices::install(std::move(services));

  auto wrapper = rt::make<shell::QVGameWrapper>(shell::ApplicationDescriptor{descriptorText(), "bench descriptor"});
  stage.addChild(wrapper);
  // Prints the harness's log with the reason and returns 1, so that a failed step can return its
  // result directly.
  auto fail = [&](const char* what) {
    std::fprintf(stderr, "game_frame_bench: %s\n", what);
    for (const auto& line : harness.log()) std::fprintf(stderr, "  [%s] %s\n", line.tag.c_str(), line.text.c_str());
    return 1;
  };
  // The button must exist, be a MovieClip and have stopped on frame 10. Until then the cast or the
  // checks give false and the wait goes on, up to its limit of 1200.
  if (!harness.advanceUntil(
          [&] {
            auto b = std::dynamic_pointer_cast<rt::MovieClip>(stage.findByName("playButton"));
            return b && b->currentFrame() == 10 && !b->isPlaying();
          },
          1200))
    return fail("the game's splash did not come up");
  if (!harness.click("playButton")) return fail("cannot press the splash's play button");
  if (!harness.advanceUntil([&] { return stage.findByName("menuScreen") != nullptr; }, 600))
    return fail("no main menu");
  // The wait above ends as soon as the menu can be found, so these frames give it time before the
  // click.
  harness.advanceFrames(90);
  if (!harness.click("playBtn")) return fail("cannot press Play");
  if (!harness.advanceUntil([&] { auto b = stage.findByName("objectBtn1"); return b && b->onStage(); }, 3000))
    return fail("level 1 did not come up");
  harness.advanceFrames(120);
  if (!harness.click("start_btn")) return fail("cannot press start");
  // These frames are left out of the samples, so the start of the walk does not weigh on the
  // figures.
  harness.advanceFrames(30);  // the hero is on its way

  auto& renderer = harness.runtime().renderer();
  // Null when there is no window. The presented pixels, the present timings and the choice of
  // target all hang on this pointer.
  rt::sdl::Window* window = harness.runtime().window();
  std::vector<double> wall, cpu, damaged, presented, rasterised;
  for (int i = 0; i < frames; ++i) {
    const double w0 = wallMs(), c0 = cpuMs();
    harness.advanceFrames(1);
    wall.push_back(wallMs() - w0);
    cpu.push_back(cpuMs() - c0);
    // The statistics are read after each single frame, so every entry belongs to the frame just
    // timed.
    damaged.push_back(renderer.stats().damagedArea);
    rasterised.push_back(static_cast<double>(renderer.stats().rasterised));
    if (window) presented.push_back(static_cast<double>(window->presentStats().pixels));
  }
  auto mean = [](const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
  };
  // The medians keep a few slow frames from deciding the verdict; those show in p95 and worst.
  const double median = quantile(wall, 0.5), cpuMedian = quantile(cpu, 0.5);
  std::printf("game frame mid-walk, %s, %d frames of the real shell and game.so:\n",
              windowed ? "windowed" : "headless", frames);
  std::printf("  wall: median %.3f ms, p95 %.3f ms, worst %.3f ms\n", median, quantile(wall, 0.95),
              quantile(wall, 1.0));
  std::printf("  cpu (all threads): median %.3f ms, mean %.3f ms a frame\n", cpuMedian, mean(cpu));
  std::printf("  damaged pixels a frame: mean %.0f, median %.0f; rasters rebuilt a frame: mean %.2f\n", mean(damaged),
              quantile(damaged, 0.5), mean(rasterised));
  if (window) {
    std::printf("  presented pixels a frame: mean %.0f, median %.0f\n", mean(presented), quantile(presented, 0.5));
    std::printf("  target <= %.1f ms wall and cpu: %s\n", FRAME_TARGET_MS,
                median <= FRAME_TARGET_MS && cpuMedian <= FRAME_TARGET_MS ? "met" : "NOT met");
    // Presenting a frame in which nothing changed.
    void* surface = renderer.surface();
    std::vector<double> unchanged;
    for (int i = 0; i < 200; ++i) {
      const double w0 = wallMs();
      // The empty list says that no rectangle changed, so this times the bare cost of a present
      // call.
      window->present(surface, {});
      unchanged.push_back(wallMs() - w0);
    }
    std::vector<double> whole;
    // One rectangle over the whole viewport gives the full cost for comparison; no target applies
    // to it.
    const std::vector<rt::PixelRect> all{{0, 0, stage.viewportWidth(), stage.viewportHeight()}};
    for (int i = 0; i < 50; ++i) {
      const double w0 = wallMs();
      window->present(surface, all);
      whole.push_back(wallMs() - w0);
    }
    const double unchangedMedian = quantile(unchanged, 0.5);
    std::printf("  present of an unchanged frame: median %.4f ms (target <= %.1f ms: %s); of a whole frame: "
                "median %.3f ms\n",
                unchangedMedian, UNCHANGED_PRESENT_TARGET_MS,
                unchangedMedian <= UNCHANGED_PRESENT_TARGET_MS ? "met" : "NOT met", quantile(whole, 0.5));
  } else {
    // Both limits are on wall time and both must hold: a median of 0.3 ms with a p95 of 1.2 ms
    // prints "NOT met".
    std::printf("  target median <= 0.4 ms, p95 <= 1 ms: %s\n",
                median <= 0.4 && quantile(wall, 0.95) <= 1.0 ? "met" : "NOT met");
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB, so 204800 prints as 200.0 MiB. It is the peak since the process
  // began, loading included.
  std::printf("  peak resident memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);

  // The wrapper leaves the stage and is released while the harness still lives, and only then is
  // the static state it ran on reset.
  stage.removeChild(wrapper);
  wrapper.reset();
  shell::QVGameWrapper::resetStatics();
  shell::ShellServices::reset();
  shell::GameWrapper::resetGameURL();
  shell::AppFiles::reset();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool windowed = false;
  int frames = 600;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) {
      windowed = true;
    } else {
      // atoi gives 0 for text that is no number, which becomes 1, so at least one frame is timed.
      // Of several numbers the last counts.
      frames = std::max(1, std::atoi(argv[i]));
    }
  }
  pid_t display = -1;
  if (windowed && !std::getenv("DISPLAY")) {
    display = startVirtualDisplay();
    if (display < 0) {
      std::fprintf(stderr, "game_frame_bench: no display, and no virtual X server (Xvfb) could be started\n");
      return 1;
    }
  }
  int status = run(windowed, frames);
  // Still -1 when no server was started here. The server is stopped only after run() has destroyed
  // its harness and window, and waitpid then reaps the child.
  if (display > 0) {
    kill(display, SIGTERM);
    waitpid(display, nullptr, 0);
  }
  return status;
}
