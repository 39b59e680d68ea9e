// Start-up time of the program: from starting the lumvar process (headless, on the real clock, the
// splash skipped) to the game's first visible frame, which is the shell's last load-completion line
// "API created successfully.": the game is shown within that step and drawn on the next frame.
// Runs the program repeatedly and reports the median, with the started program's peak resident
// memory at that moment. Usage: startup_bench [runs (default 21)] [game module (default the built one)].
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* READY_LINE = "API created successfully.";
constexpr double TARGET_MS = 150;
constexpr int GIVE_UP_SECONDS = 20;

struct Run {
  double ms = 0;
  long peakKiB = 0;
  bool ok = false;
};

long peakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

Run runOnce(const std::string& descriptor, const std::string& game) {
  Run run;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<std::string> args{LUMVAR_PROGRAM, "--headless", "--descriptor", descriptor, "--game", game};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const auto started = Clock::now();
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
  while (output.find(READY_LINE) == std::string::npos) {
    if (Clock::now() - started > std::chrono::seconds(GIVE_UP_SECONDS)) break;
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  const auto ready = Clock::now();
  run.ok = output.find(READY_LINE) != std::string::npos;
  run.ms = std::chrono::duration<double, std::milli>(ready - started).count();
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
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const std::string game = argc > 2 ? argv[2] : LUMVAR_STARTUP_GAME;
  const fs::path work = fs::temp_directory_path() / ("lumvar-startup-" + std::to_string(getpid()));
  fs::create_directories(work / "xdg");
  // The runs' stores go to a scratch folder, not the user's data folder.
  setenv("XDG_DATA_HOME", (work / "xdg").c_str(), 1);

  // The packaged settings with the splash skipped; the debug lines mark the game's arrival.
  std::ifstream packaged(LUMVAR_PACKAGED_DESCRIPTOR, std::ios::binary);
  std::string xml((std::istreambuf_iterator<char>(packaged)), std::istreambuf_iterator<char>());
  const auto close = xml.find("</description>");
  if (close == std::string::npos) {
    std::fprintf(stderr, "startup_bench: %s has no description\n", LUMVAR_PACKAGED_DESCRIPTOR);
    return 1;
  }
  xml.insert(close, "<text lang=\"spl\">false</text><text lang=\"dbg\">true</text>");
  const std::string descriptor = (work / "application.xml").string();
  std::ofstream(descriptor, std::ios::binary) << xml;

  std::vector<double> times;
  long peak = 0;
  for (int i = 0; i < runs; ++i) {
    const Run run = runOnce(descriptor, game);
    if (!run.ok) {
      fs::remove_all(work);
      return 1;
    }
    times.push_back(run.ms);
    peak = std::max(peak, run.peakKiB);
  }
  fs::remove_all(work);
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                          : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
  std::printf("startup to the game's first visible frame (headless, no splash), %d runs of %s:\n", runs,
              game.c_str());
  std::printf("  median %.1f ms, min %.1f ms, max %.1f ms, first run %.1f ms (target under %.0f ms: %s)\n", median,
              sorted.front(), sorted.back(), times.front(), TARGET_MS, median < TARGET_MS ? "met" : "NOT met");
  std::printf("  peak resident memory of the started program: %.1f MiB\n", peak / 1024.0);
  return 0;
}
