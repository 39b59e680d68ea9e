// Frames of the real program: the shell built as `lumvar` builds it (ShellProgram: every service, the
// packaged settings, the real game.so) runs on the program's own loop, on the wall clock in a window
// and on simulated time headless (as `lumvar --headless --frames N`). A scripted player waits through
// the shell's splash and the game's sponsor splash, presses its play button, presses Play on the main
// menu and starts level 1's walk. On the way every frame is timed from its start to the end of its
// present, and every loop turn that draws one from the turn's start:
// - the splash's fade-out (its frames after the module's frame rate returns) and the switch from the
//   splash to the main menu, CPU time of each frame;
// - whole loop turns (input, ticks, render, present) of frames in which nothing changed;
// - frames mid-walk: wall and CPU time of each frame, CPU time of the whole process from one frame's
//   end to the next (the turns between frames included), damaged and presented pixels;
// - the peak resident memory of the play.
// Each play runs in a process of its own, started afresh, so that every play starts as the program
// does; with more plays the figures are the plays' medians.
// Usage: game_frame_bench [--window] [--plays N (default 1)] [frames mid-walk (default 300)]. With
// --window and no DISPLAY, a virtual X server is started for the run. The program's own lines go to
// standard error, the figures to standard output; a play that does not reach the walk fails the run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchTools.h"
#include "core/AppFiles.h"
#include "core/ShellProgram.h"
#include "rt/core/Runtime.h"
#include "rt/display/MovieClip.h"
#include "rt/display/Stage.h"
#include "rt/loop/Clock.h"
#include "rt/render/StageRenderer.h"
#include "rt/sdl/Window.h"
#include "rt/testing/StageInput.h"

namespace {

namespace fs = std::filesystem;
using bench::cpuMs;
using bench::wallMs;

// The splash's fade-out: the frames of its clip after frame 55, where the module's frame rate returns.
constexpr int FADE_FIRST_CLIP_FRAME = 56;
// Loop time a step of the play may wait before the play fails; the splashes take about 10 s.
constexpr double STEP_BUDGET_MS = 60'000;
// Frames in which nothing changed, timed on the main menu once it has settled.
constexpr int UNCHANGED_TURNS = 60;
// The option that makes this program one play of a run, started by the run itself.
constexpr const char* PLAY_OPTION = "--play-for";
constexpr double MENU_SETTLE_MS = 3000, LEVEL_SETTLE_MS = 4000, WALK_UNDER_WAY_MS = 1000;

struct Targets {
  double frameMs, frameP95Ms, unchangedTurnMs, fadeFrameMs, firstFadeFrameMs, switchMs, peakMiB;
};
// Windowed: what a player runs. Headless: the shell without a window, on simulated time.
constexpr Targets WINDOW_TARGETS{1.2, 0, 0.2, 1.0, 4.0, 4.0, 55};
constexpr Targets HEADLESS_TARGETS{0.4, 1.0, 0, 0, 0, 0, 45};

// Room for every fade frame's figure; the splash has 35 frames of fade-out.
constexpr int MAX_FADE_FRAMES = 64;

// What one play measured, handed from its process to the one that reports.
struct PlayFigures {
  int fadeFrames = 0;
  double fadeCpu[MAX_FADE_FRAMES] = {};
  double firstFadeCpu = 0, firstFadeWall = 0, laterFadeCpuMedian = 0, laterFadeCpuWorst = 0;
  double fadePresentedMean = 0, fadeDamagedMean = 0;
  int switchFrames = 0;
  double switchCpu = 0, switchWall = 0;
  int unchangedTurns = 0;
  double unchangedTurnWall = 0, unchangedTurnCpu = 0;
  int walkFrames = 0;
  double walkFrameRate = 0;
  double walkWallMedian = 0, walkWallP95 = 0, walkWallWorst = 0, walkCpuMedian = 0, walkCpuMean = 0;
  double walkPeriodCpuMean = 0, walkDamagedMean = 0, walkPresentedMean = 0, walkRasterisedMean = 0;
  double peakMiB = 0;
};

enum class Part { Splash, Fade, Switch, Menu, Unchanged, Level, Walk };

struct FrameRecord {
  Part part = Part::Splash;
  double frameWall = 0, frameCpu = 0;  // the frame's own work, to the end of its present
  double turnWall = 0, turnCpu = 0;    // the loop turn that drew it, from the turn's start
  double periodCpu = 0;                // the whole process since the previous frame's end
  double damaged = 0, presented = 0, rasterised = 0;
};

// The play: a scripted player on the program's loop, and the marks that time each turn and frame. A
// loop source polled first in every turn marks the turn's start; a frame handler of the input phase
// marks the frame's start and plays; one kept last of the render phase marks the frame's end.
class Play : public rt::LoopSource {
public:
  Play(rt::Runtime& runtime, shell::ShellProgram& program, int walkFrames)
      : runtime_(runtime), program_(program), input_(runtime.stage()), walkFrames_(walkFrames) {
    steps_ = {
        {"the splash's play button", Part::Splash,
         [this] {
           auto b = std::dynamic_pointer_cast<rt::MovieClip>(find("playButton"));
           return b && b->currentFrame() == 10 && !b->isPlaying();
         },
         "press the splash's play button", [this] { return input_.click("playButton"); }},
        {"the main menu", Part::Splash, [this] { return find("menuScreen") != nullptr; }},
        {"the main menu to settle", Part::Menu, [this] { return waitedMs() >= MENU_SETTLE_MS; }},
        {"frames on the main menu in which nothing changes", Part::Unchanged,
         [this] { return unchangedSeen_ >= UNCHANGED_TURNS; }, "press Play",
         [this] { return input_.click("playBtn"); }},
        {"level 1", Part::Level,
         [this] {
           auto b = find("objectBtn1");
           return b && b->onStage();
         }},
        {"level 1 to settle", Part::Level, [this] { return waitedMs() >= LEVEL_SETTLE_MS; }, "press start",
         [this] { return input_.click("start_btn"); }},
        {"the walk to get under way", Part::Level, [this] { return waitedMs() >= WALK_UNDER_WAY_MS; }},
        {"the walk's frames", Part::Walk, [this] { return walkSeen_ >= walkFrames_; }},
    };
    runtime_.loop().addSourceFirst(this);
    startMark_ = runtime_.loop().addFrameHandler(rt::FramePhase::Input, [this] { frameStarted(); });
    keepEndMarkLast();
  }
  ~Play() override {
    runtime_.loop().removeSource(this);
    runtime_.loop().removeFrameHandler(startMark_);
    runtime_.loop().removeFrameHandler(endMark_);
  }

  // The turn's start.
  void poll() override {
    turnWall_ = wallMs();
    turnCpu_ = cpuMs();
  }

  bool done() const { return step_ == steps_.size(); }
  const std::string& failure() const { return failure_; }
  PlayFigures figures() const;

private:
  struct Step {
    const char* waitingFor;
    Part part;                   // what the frames are while the step waits
    std::function<bool()> ready;
    const char* action = nullptr;
    std::function<bool()> act = nullptr;  // once ready; false when the player could not do it
  };

  std::shared_ptr<rt::DisplayObject> find(const std::string& name) { return runtime_.stage().findByName(name); }
  double waitedMs() const { return runtime_.loop().nowMs() - stepStartMs_; }

  void fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    runtime_.loop().stop();
  }

  void frameStarted() {
    if (program_.gameLoadFailure()) return fail("the game could not be loaded: " + *program_.gameLoadFailure());
    while (!done() && steps_[step_].ready()) {
      if (steps_[step_].act && !steps_[step_].act()) return fail(std::string("cannot ") + steps_[step_].action);
      ++step_;
      stepStartMs_ = runtime_.loop().nowMs();
    }
    if (done()) return runtime_.loop().stop();
    // The walk's step counts frames, which always come.
    if (steps_[step_].part != Part::Walk && waitedMs() > STEP_BUDGET_MS)
      return fail(std::string("waited in vain for ") + steps_[step_].waitingFor);
    frameWall_ = wallMs();
    frameCpu_ = cpuMs();
  }

  // Handlers added later (the console window's present, among others) run after the ones before them:
  // the end mark goes back to the end of the render phase every frame.
  void keepEndMarkLast() {
    if (endMark_) runtime_.loop().removeFrameHandler(endMark_);
    endMark_ = runtime_.loop().addFrameHandler(rt::FramePhase::Render, [this] { frameEnded(); });
  }

  void frameEnded() {
    const double wall = wallMs(), cpu = cpuMs();
    // The frame that found the play over (or failed) was not marked at its start.
    if (done() || !failure_.empty()) return;
    FrameRecord r;
    r.frameWall = wall - frameWall_, r.frameCpu = cpu - frameCpu_;
    r.turnWall = wall - turnWall_, r.turnCpu = cpu - turnCpu_;
    r.periodCpu = lastEndCpu_ ? cpu - lastEndCpu_ : 0;
    lastEndCpu_ = cpu;
    const auto& stats = runtime_.renderer().stats();
    r.damaged = stats.damagedArea;
    r.rasterised = static_cast<double>(stats.rasterised);
    if (rt::sdl::Window* window = runtime_.window()) r.presented = static_cast<double>(window->presentStats().pixels);
    r.part = steps_[step_].part;
    if (r.part == Part::Splash) {
      if (find("menuScreen")) {
        r.part = Part::Switch;
      } else if (auto splash = std::dynamic_pointer_cast<rt::MovieClip>(find("pellmoorSplash"));
                 splash && splash->currentFrame() >= FADE_FIRST_CLIP_FRAME) {
        r.part = Part::Fade;
      }
    }
    if (r.part == Part::Unchanged) {
      if (r.damaged > 0) return keepEndMarkLast();
      ++unchangedSeen_;
    }
    if (r.part == Part::Walk) {
      ++walkSeen_;
      walkFrameRate_ = runtime_.loop().frameRate();
    }
    records_.push_back(r);
    keepEndMarkLast();
  }

  rt::Runtime& runtime_;
  shell::ShellProgram& program_;
  rt::testing::StageInput input_;
  const int walkFrames_;
  std::vector<Step> steps_;
  std::size_t step_ = 0;
  double stepStartMs_ = 0;
  std::string failure_;
  rt::FrameHandlerId startMark_, endMark_;
  double turnWall_ = 0, turnCpu_ = 0, frameWall_ = 0, frameCpu_ = 0, lastEndCpu_ = 0;
  int unchangedSeen_ = 0, walkSeen_ = 0;
  double walkFrameRate_ = 0;
  std::vector<FrameRecord> records_;
};

PlayFigures Play::figures() const {
  auto of = [this](Part part, double FrameRecord::*field) {
    std::vector<double> v;
    for (const auto& r : records_)
      if (r.part == part) v.push_back(r.*field);
    return v;
  };
  PlayFigures f;
  const auto fadeCpu = of(Part::Fade, &FrameRecord::frameCpu);
  f.fadeFrames = static_cast<int>(std::min<std::size_t>(fadeCpu.size(), MAX_FADE_FRAMES));
  std::copy_n(fadeCpu.begin(), f.fadeFrames, f.fadeCpu);
  if (!fadeCpu.empty()) {
    f.firstFadeCpu = fadeCpu.front();
    f.firstFadeWall = of(Part::Fade, &FrameRecord::frameWall).front();
    const std::vector<double> later(fadeCpu.begin() + 1, fadeCpu.end());
    f.laterFadeCpuMedian = bench::median(later);
    f.laterFadeCpuWorst = bench::quantile(later, 1);
    f.fadePresentedMean = bench::mean(of(Part::Fade, &FrameRecord::presented));
    f.fadeDamagedMean = bench::mean(of(Part::Fade, &FrameRecord::damaged));
  }
  if (const auto sw = of(Part::Switch, &FrameRecord::frameCpu); !sw.empty()) {
    f.switchFrames = static_cast<int>(sw.size());
    f.switchCpu = sw.front();
    f.switchWall = of(Part::Switch, &FrameRecord::frameWall).front();
  }
  const auto unchanged = of(Part::Unchanged, &FrameRecord::turnCpu);
  f.unchangedTurns = static_cast<int>(unchanged.size());
  f.unchangedTurnCpu = bench::median(unchanged);
  f.unchangedTurnWall = bench::median(of(Part::Unchanged, &FrameRecord::turnWall));
  const auto wall = of(Part::Walk, &FrameRecord::frameWall), cpu = of(Part::Walk, &FrameRecord::frameCpu);
  f.walkFrames = static_cast<int>(wall.size());
  f.walkFrameRate = walkFrameRate_;
  f.walkWallMedian = bench::median(wall);
  f.walkWallP95 = bench::quantile(wall, 0.95);
  f.walkWallWorst = bench::quantile(wall, 1);
  f.walkCpuMedian = bench::median(cpu);
  f.walkCpuMean = bench::mean(cpu);
  f.walkPeriodCpuMean = bench::mean(of(Part::Walk, &FrameRecord::periodCpu));
  f.walkDamagedMean = bench::mean(of(Part::Walk, &FrameRecord::damaged));
  f.walkPresentedMean = bench::mean(of(Part::Walk, &FrameRecord::presented));
  f.walkRasterisedMean = bench::mean(of(Part::Walk, &FrameRecord::rasterised));
  return f;
}

// The packaged descriptor, read where the program reads it.
shell::ApplicationDescriptor packagedDescriptor() {
  const fs::path path = shell::AppFiles::resolve("application.xml");
  auto read = shell::AppFiles::readText(path);
  return {read.text, read.text ? path.string() : path.string() + ": " + read.error};
}

// One play in this process; figures filled when it reached the end of its walk.
int playOnce(bool windowed, int walkFrames, PlayFigures& figures) {
  // The runtime as the program builds it for `lumvar` (windowed) or `lumvar --headless --frames N`.
  rt::RuntimeOptions options;
  options.viewportWidth = shell::ShellProgram::AUTHORED_WIDTH;
  options.viewportHeight = shell::ShellProgram::AUTHORED_HEIGHT;
  options.window = windowed;
  options.audio = windowed;
  options.applicationId = "com.quorvel.lumvar";
  if (!windowed) options.clock = std::make_shared<rt::ManualClock>();
  shell::AppFiles::setAppDirectory(LUMVAR_APP_DATA);
  std::string failure;
  try {
    rt::Runtime runtime(options);
    shell::ShellProgram program(runtime, LUMVAR_GAME_MODULE, !windowed);
    Play play(runtime, program, walkFrames);
    program.start(packagedDescriptor());
    runtime.loop().run();
    program.teardown();
    if (!play.failure().empty()) {
      failure = play.failure();
    } else if (!play.done()) {
      failure = "the play ended before the walk was measured";
    } else {
      figures = play.figures();
      if (figures.fadeFrames == 0 || figures.switchFrames == 0) failure = "no fade-out of the splash was seen";
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  shell::AppFiles::reset();
  if (failure.empty()) return 0;
  std::fprintf(stderr, "game_frame_bench: %s\n", failure.c_str());
  return 1;
}

// Runs a play in a new process of this program (started afresh, as the program is: a forked copy
// would share the libraries' pages already touched here), in a data folder of its own; the play's
// figures come back through a pipe, its peak memory from the system's accounting of the finished child.
bool playInChild(bool windowed, int walkFrames, const fs::path& dataHome, PlayFigures& figures) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  fs::create_directories(dataHome);
  std::vector<std::string> args{"/proc/self/exe", PLAY_OPTION, std::to_string(fds[1]), std::to_string(walkFrames)};
  if (windowed) args.emplace_back("--window");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return false;
  }
  const bool received = read(fds[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
  close(fds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  figures.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A play started by playInChild: figures written to the descriptor it was given.
int playForParent(int fd, bool windowed, int walkFrames) {
  // Nothing the play starts may hold the pipe open past the play's end.
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  PlayFigures figures;
  const int status = playOnce(windowed, walkFrames, figures);
  if (status == 0 && write(fd, &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) return 1;
  close(fd);
  return status;
}

// The plays' median of a figure, with their range when there are several.
std::string across(const std::vector<PlayFigures>& plays, double PlayFigures::*field, const char* format = "%.3f") {
  std::vector<double> v;
  for (const auto& p : plays) v.push_back(p.*field);
  auto text = [format](double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, x);
    return std::string(buffer);
  };
  std::string out = text(bench::median(v));
  if (v.size() > 1) out += " (" + text(bench::quantile(v, 0)) + "-" + text(bench::quantile(v, 1)) + ")";
  return out;
}

double medianOf(const std::vector<PlayFigures>& plays, double PlayFigures::*field) {
  std::vector<double> v;
  for (const auto& p : plays) v.push_back(p.*field);
  return bench::median(v);
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

void report(bool windowed, const std::vector<PlayFigures>& plays) {
  const Targets& t = windowed ? WINDOW_TARGETS : HEADLESS_TARGETS;
  const PlayFigures& first = plays.front();
  std::printf("the real program (%s, packaged settings) through the splash and the main menu into level 1's walk, "
              "%zu play%s; %s\n",
              windowed ? "windowed" : "headless, simulated time", plays.size(), plays.size() == 1 ? "" : "s",
              plays.size() == 1 ? "figures in ms" : "medians of the plays (range), in ms");
  std::printf("splash fade-out, %d frames (%s px damaged, %s px presented a frame), then the main menu:\n",
              first.fadeFrames, across(plays, &PlayFigures::fadeDamagedMean, "%.0f").c_str(),
              across(plays, &PlayFigures::fadePresentedMean, "%.0f").c_str());
  auto judged = [](double value, double target) {
    if (target <= 0) return std::string();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " (target <= %.1f ms: %s)", target, verdict(value <= target));
    return std::string(buffer);
  };
  std::printf("  first fade frame: cpu %s, wall %s%s\n", across(plays, &PlayFigures::firstFadeCpu).c_str(),
              across(plays, &PlayFigures::firstFadeWall).c_str(),
              judged(medianOf(plays, &PlayFigures::firstFadeCpu), t.firstFadeFrameMs).c_str());
  std::printf("  every later fade frame: cpu median %s, worst %s%s\n",
              across(plays, &PlayFigures::laterFadeCpuMedian).c_str(),
              across(plays, &PlayFigures::laterFadeCpuWorst).c_str(),
              judged(medianOf(plays, &PlayFigures::laterFadeCpuWorst), t.fadeFrameMs).c_str());
  std::printf("  cpu of each fade frame:");
  for (int i = 0; i < first.fadeFrames; ++i) {
    std::vector<double> v;
    for (const auto& p : plays) v.push_back(i < p.fadeFrames ? p.fadeCpu[i] : 0);
    std::printf(" %.2f", bench::median(v));
  }
  std::printf("\n");
  std::printf("  switch from the splash to the main menu: cpu %s, wall %s%s\n",
              across(plays, &PlayFigures::switchCpu).c_str(), across(plays, &PlayFigures::switchWall).c_str(),
              judged(medianOf(plays, &PlayFigures::switchCpu), t.switchMs).c_str());
  std::printf("a whole loop turn (input, ticks, render, present) of a frame in which nothing changed, median of %d "
              "on the main menu: wall %s, cpu %s%s\n",
              first.unchangedTurns, across(plays, &PlayFigures::unchangedTurnWall).c_str(),
              across(plays, &PlayFigures::unchangedTurnCpu).c_str(),
              judged(medianOf(plays, &PlayFigures::unchangedTurnWall), t.unchangedTurnMs).c_str());
  std::printf("frame mid-walk, %d frames at %.0f fps:\n", first.walkFrames, first.walkFrameRate);
  std::printf("  wall: median %s, p95 %s, worst %s\n", across(plays, &PlayFigures::walkWallMedian).c_str(),
              across(plays, &PlayFigures::walkWallP95).c_str(), across(plays, &PlayFigures::walkWallWorst).c_str());
  std::printf("  cpu of the frame (all threads): median %s, mean %s\n",
              across(plays, &PlayFigures::walkCpuMedian).c_str(), across(plays, &PlayFigures::walkCpuMean).c_str());
  std::printf("  cpu of the whole process a frame, the turns between frames included: mean %s\n",
              across(plays, &PlayFigures::walkPeriodCpuMean).c_str());
  std::printf("  damaged pixels a frame: mean %s; presented: mean %s; rasters rebuilt a frame: mean %s\n",
              across(plays, &PlayFigures::walkDamagedMean, "%.0f").c_str(),
              across(plays, &PlayFigures::walkPresentedMean, "%.0f").c_str(),
              across(plays, &PlayFigures::walkRasterisedMean, "%.2f").c_str());
  const double wall = medianOf(plays, &PlayFigures::walkWallMedian), cpu = medianOf(plays, &PlayFigures::walkCpuMedian);
  if (t.frameP95Ms > 0) {
    std::printf("  target median <= %.1f ms, p95 <= %.1f ms: %s\n", t.frameMs, t.frameP95Ms,
                verdict(wall <= t.frameMs && medianOf(plays, &PlayFigures::walkWallP95) <= t.frameP95Ms));
  } else {
    std::printf("  target median <= %.1f ms wall and cpu: %s\n", t.frameMs,
                verdict(wall <= t.frameMs && cpu <= t.frameMs));
  }
  std::printf("peak resident memory of the play: %s MiB (target < %.0f MiB: %s)\n",
              across(plays, &PlayFigures::peakMiB, "%.1f").c_str(), t.peakMiB,
              verdict(medianOf(plays, &PlayFigures::peakMiB) < t.peakMiB));
}

}  // namespace

int main(int argc, char** argv) {
  bool windowed = false;
  int walkFrames = 300, plays = 1, playFd = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) {
      windowed = true;
    } else if (std::strcmp(argv[i], PLAY_OPTION) == 0 && i + 1 < argc) {
      playFd = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--plays") == 0 && i + 1 < argc) {
      plays = std::max(1, std::atoi(argv[++i]));
    } else {
      walkFrames = std::max(1, std::atoi(argv[i]));
    }
  }
  if (playFd >= 0) return playForParent(playFd, windowed, walkFrames);
  bench::VirtualDisplay display(windowed);
  if (!display.ok()) {
    std::fprintf(stderr, "game_frame_bench: no display, and no virtual X server (Xvfb) could be started\n");
    return 1;
  }
  // The plays' stores go to a scratch folder, a new one each play, not the user's data folder.
  const fs::path work = fs::temp_directory_path() / ("lumvar-game-frame-" + std::to_string(getpid()));
  std::vector<PlayFigures> figures;
  int status = 0;
  for (int i = 0; i < plays && status == 0; ++i) {
    PlayFigures f;
    if (!playInChild(windowed, walkFrames, work / std::to_string(i), f)) {
      std::fprintf(stderr, "game_frame_bench: play %d of %d failed\n", i + 1, plays);
      status = 1;
      break;
    }
    figures.push_back(f);
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  if (status == 0) report(windowed, figures);
  return status;
}
