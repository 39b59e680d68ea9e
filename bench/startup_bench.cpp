// Start-up time of the program: from starting the lumvar process (on the real clock, the splash
// skipped) to the end of the game's first drawn frame (headless) or first presented frame (in a
// window), with the steps on the way. The program marks them on standard error when
// LUMVAR_TRACE_FRAMES is set (monotonic clock, shared with this process): the runtime built, the
// window open, the game loaded and shown (its mark comes with the shell's line "API created
// successfully."), and the first frame drawn and presented after it. Runs the program repeatedly and reports medians, with
// the started program's peak resident memory at that moment.
// Usage: startup_bench [--window] [runs (default 21)] [game module (default the built one)]. With
// --window and no DISPLAY, a virtual X server is started for the runs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

#include "BenchTools.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* READY_LINE = "API created successfully.";
constexpr double TARGET_MS = 100;
constexpr double WINDOW_TARGET_MS = 150;
constexpr int GIVE_UP_SECONDS = 20;

struct Run {
  double ms = 0;
  // Milliseconds from the start to each step: runtime built, window open, game shown, first frame.
  double runtime = 0, window = 0, ready = 0;
  long peakKiB = 0;
  bool ok = false;
};

double monotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The time on a trace line "lumvar-trace <ms> <what>" whose <what> starts with the prefix, at or after `from`.
bool traceTime(const std::string& output, const std::string& prefix, std::size_t from, double& ms, std::size_t* end = nullptr) {
  const std::string mark = "lumvar-trace ";
  for (std::size_t at = output.find(mark, from); at != std::string::npos; at = output.find(mark, at + 1)) {
    const std::size_t eol = output.find('\n', at);
    if (eol == std::string::npos) return false;
    const std::string line = output.substr(at + mark.size(), eol - at - mark.size());
    const std::size_t space = line.find(' ');
    if (space == std::string::npos || line.compare(space + 1, prefix.size(), prefix) != 0) continue;
    ms = std::strtod(line.c_str(), nullptr);
    if (end) *end = eol;
    return true;
  }
  return false;
}

long peakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

Run runOnce(const std::string& descriptor, const std::string& game, bool windowed) {
  Run run;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<std::string> args{LUMVAR_PROGRAM, "--descriptor", descriptor, "--game", game};
  if (!windowed) args.insert(args.begin() + 1, "--headless");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const auto started = Clock::now();
  const double startedMs = monotonicMs();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, LUMVAR_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    std::fprintf(stderr, "startup_bench: cannot start %s: %s\n", LUMVAR_PROGRAM, std::strerror(spawned));
    return run;
  }

  std::string output;
  char buffer[4096];
  const std::string frameMark = windowed ? "presented " : "drawn ";
  double frameMs = 0;
  for (;;) {
    std::size_t readyAt = output.find(READY_LINE);
    if (readyAt != std::string::npos && traceTime(output, frameMark, readyAt, frameMs)) break;
    if (Clock::now() - started > std::chrono::seconds(GIVE_UP_SECONDS)) break;
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t readyAt = output.find(READY_LINE);
  run.ok = readyAt != std::string::npos && frameMs > 0;
  if (run.ok) {
    run.ms = frameMs - startedMs;
    double t = 0;
    if (traceTime(output, "runtime", 0, t)) run.runtime = t - startedMs;
    if (traceTime(output, "window", 0, t)) run.window = t - startedMs;
    if (traceTime(output, "game shown", 0, t)) run.ready = t - startedMs;
  }
  run.peakKiB = peakResidentKiB(pid);
  kill(pid, SIGKILL);
  close(pipeFds[0]);
  waitpid(pid, nullptr, 0);
  if (!run.ok)
    std::fprintf(stderr, "startup_bench: the game did not come up; the program wrote:\n%s\n", output.c_str());
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  bool windowed = false;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) {
      windowed = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  const int runs = !rest.empty() ? std::max(1, std::atoi(rest[0].c_str())) : 21;
  const std::string game = rest.size() > 1 ? rest[1] : LUMVAR_STARTUP_GAME;
  const double target = windowed ? WINDOW_TARGET_MS : TARGET_MS;
  bench::VirtualDisplay display(windowed);
  if (!display.ok()) {
    std::fprintf(stderr, "startup_bench: no display, and no virtual X server (Xvfb) could be started\n");
    return 1;
  }
  setenv("LUMVAR_TRACE_FRAMES", "1", 1);
  const fs::path work = fs::temp_directory_path() / ("lumvar-startup-" + std::to_string(getpid()));
  fs::create_directories(work / "xdg");
  // The runs' stores go to a scratch folder, not the user's data folder.
  setenv("XDG_DATA_HOME", (work / "xdg").c_str(), 1);

  // The packaged settings with the splash skipped; the debug lines on standard error mark the game's
  // arrival.
  std::ifstream packaged(LUMVAR_PACKAGED_DESCRIPTOR, std::ios::binary);
  std::string xml((std::istreambuf_iterator<char>(packaged)), std::istreambuf_iterator<char>());
  const auto close = xml.find("</description>");
  if (close == std::string::npos) {
    std::fprintf(stderr, "startup_bench: %s has no description\n", LUMVAR_PACKAGED_DESCRIPTOR);
    return 1;
  }
  // The packaged debug setting stays as the player has it; without one, the lines go to standard
  // error only ("logcat"), with no panel over the game.
  const bool hasDebug = xml.find("lang=\"dbg\"") != std::string::npos;
  xml.insert(close, std::string("<text lang=\"spl\">false</text>") + (hasDebug ? "" : "<text lang=\"dbg\">logcat</text>"));
  const std::string descriptor = (work / "application.xml").string();
  std::ofstream(descriptor, std::ios::binary) << xml;

  std::vector<double> times, runtimes, windows, readies;
  long peak = 0;
  int status = 0;
  for (int i = 0; i < runs; ++i) {
    const Run run = runOnce(descriptor, game, windowed);
    if (!run.ok) {
      status = 1;
      break;
    }
    times.push_back(run.ms);
    runtimes.push_back(run.runtime);
    windows.push_back(run.window);
    readies.push_back(run.ready);
    peak = std::max(peak, run.peakKiB);
  }
  fs::remove_all(work);
  if (status != 0) return status;
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const double m = bench::median(times);
  std::printf("startup to the end of the game's first %s frame (%s, no splash), %d runs of %s:\n",
              windowed ? "presented" : "drawn", windowed ? "windowed" : "headless", runs, game.c_str());
  std::printf("  median %.1f ms, min %.1f ms, max %.1f ms, first run %.1f ms (target under %.0f ms: %s)\n", m,
              sorted.front(), sorted.back(), times.front(), target, m < target ? "met" : "NOT met");
  std::printf("  steps (medians from the start): runtime built %.1f ms", bench::median(runtimes));
  if (windowed) std::printf(", window open %.1f ms", bench::median(windows));
  std::printf(", game shown %.1f ms, first frame %.1f ms\n", bench::median(readies), m);
  std::printf("  peak resident memory of the started program: %.1f MiB\n", peak / 1024.0);
  return 0;
}
