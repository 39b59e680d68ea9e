// The launched program: builds the runtime (a window, or headless) with the desktop's native
// extensions, puts the shell's entry object on the stage and runs the loop.
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/AppFiles.h"
#include "core/CommandLine.h"
#include "core/ShellProgram.h"
#include "qvgamewrapper/ALSettings.h"
#include "rt/core/Runtime.h"
#include "rt/loop/Clock.h"
#include "rt/loop/StopSignals.h"
#include "rt/sdl/Window.h"
#include "rt/store/LocalStore.h"

namespace {

constexpr const char* PACKAGED_DESCRIPTOR = "application.xml";
constexpr int AUTHORED_WIDTH = shell::ShellProgram::AUTHORED_WIDTH;
constexpr int AUTHORED_HEIGHT = shell::ShellProgram::AUTHORED_HEIGHT;

const char* const USAGE =
    "Usage: lumvar [options]\n"
    "Starts the Lumvar app shell with its application descriptor.\n"
    "\n"
    "Options:\n"
    "  --descriptor PATH  read the application descriptor from PATH instead of the packaged\n"
    "                     data/application.xml beside the program; data/application-debug.xml\n"
    "                     is the same with the on-screen debug panel\n"
    "  --headless         run without a window (no display needed)\n"
    "  --frames N         stop after N frames; a headless run then goes on simulated time, as fast\n"
    "                     as frames can be made\n"
    "  --game PATH        load the game module from PATH instead of the built game.so\n"
    "  --help             show this text and exit\n"
    "\n"
    "Relative paths are taken from the current folder.\n";

using Options = shell::CommandLine;

shell::ApplicationDescriptor findDescriptor(const Options& options) {
  const std::filesystem::path path =
      options.descriptor ? *options.descriptor : shell::AppFiles::resolve(PACKAGED_DESCRIPTOR);
  shell::ApplicationDescriptor descriptor;
  auto read = shell::AppFiles::readText(path);
  descriptor.text = read.text;
  descriptor.source = read.text ? path.string() : path.string() + ": " + read.error;
  return descriptor;
}

// True while run() is on. Xlib ends the process with exit() when the window system refuses a request
// or goes away; the static destructors would then tear the app's windows down over a dead connection
// and hang there for ever. Such an exit saves what the stores hold and ends the process at once.
std::atomic<bool> running{false};

void endWithoutTeardown() {
  if (!running.exchange(false)) return;
  std::fputs("lumvar: the run was ended from inside a library (most likely the window system's connection "
             "failed); stopping now\n",
             stderr);
  try {
    if (rt::Runtime* runtime = rt::Runtime::currentOrNull()) runtime->stores().flushAll();
  } catch (...) {
  }
  std::fflush(nullptr);
  std::_Exit(1);
}

int run(const Options& options) {
  rt::RuntimeOptions runtimeOptions;
  runtimeOptions.viewportWidth = AUTHORED_WIDTH;
  runtimeOptions.viewportHeight = AUTHORED_HEIGHT;
  runtimeOptions.window = !options.headless;
  runtimeOptions.audio = !options.headless;
  // The data folder is the descriptor's app's own: the hub's downloads and stores never mix with the game's.
  const shell::ApplicationDescriptor descriptor = findDescriptor(options);
  runtimeOptions.applicationId = shell::ALSettings::dataFolderOf(descriptor.text);
  // Nobody watches a bounded headless run: it need not wait for the wall clock.
  if (options.headless && options.frames) runtimeOptions.clock = std::make_shared<rt::ManualClock>();
  running = true;
  struct Stopped {
    ~Stopped() { running = false; }
  } stopped;  // also when the runtime cannot be built
  rt::Runtime runtime(runtimeOptions);
  // The game module: the one named on the command line, else the one this build made.
  shell::ShellProgram program(runtime, options.game ? *options.game : std::string(LUMVAR_DEFAULT_GAME_MODULE),
                              options.headless);

  // Stopped from outside (SIGTERM, Ctrl-C): the same way out as a closed window.
  rt::StopSignals stopSignals(runtime.loop());
  runtime.loop().addSource(&stopSignals);

  if (options.frames) {
    const auto limit = static_cast<std::uint64_t>(*options.frames);
    runtime.loop().addFrameHandler(rt::FramePhase::Render, [&runtime, limit] {
      if (runtime.loop().frameCount() >= limit) runtime.loop().stop();
    });
  }

  program.start(descriptor);
  runtime.loop().run();
  runtime.loop().removeSource(&stopSignals);
  program.teardown();
  if (const auto& gameLoadFailure = program.gameLoadFailure()) {
    std::fprintf(stderr, "lumvar: the game could not be loaded: %s\n", gameLoadFailure->c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Registered after the static objects were built, so it runs before any of their destructors.
  std::atexit(endWithoutTeardown);
  Options options;
  if (std::string mistake = shell::parseCommandLine(argc, argv, options); !mistake.empty()) {
    std::fprintf(stderr, "lumvar: %s\n", mistake.c_str());
    std::fputs(USAGE, stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (std::string mistake = shell::checkNamedFiles(options); !mistake.empty()) {
    std::fprintf(stderr, "lumvar: %s\n", mistake.c_str());
    return 2;
  }
  if (!options.headless && !rt::sdl::Window::displayAvailable()) {
    std::fputs("lumvar: no display is available; run \"lumvar --headless\" to start without a window\n", stderr);
    return 1;
  }
  try {
    return run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumvar: %s\n", e.what());
    if (!options.headless) std::fputs("lumvar: run \"lumvar --headless\" to start without a window\n", stderr);
    return 1;
  }
}
