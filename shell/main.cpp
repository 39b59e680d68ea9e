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

#include "apis/DeviceSharedObject.h"
#include "apis/QVCoinsAPI.h"
#include "apis/QVGameDataAPI.h"
#include "assets/AssetLibrary.h"
#include "assets/FileStorage.h"
#include "bridges/amazoninsights/AmazonInsightsExtension.h"
#include "bridges/appebee/AppebeeExtension.h"
#include "bridges/pocketchange/PocketChange.h"
#include "bridges/qvnotifyservice/QVNotifyExtension.h"
#include "bridges/referral/ReferralExtension.h"
#include "bridges/xido/XIDO.h"
#include "core/AppFiles.h"
#include "core/CommandLine.h"
#include "core/Device.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/ControllerFactory.h"
#include "qvgamewrapper/CrossPromotion.h"
#include "qvgamewrapper/GameWrapper.h"
#include "qvgamewrapper/InGameAd.h"
#include "qvgamewrapper/MoreGamesShim.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "qvgamewrapper/adservices/AdAdapterFactory.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"
#include "qvgamewrapper/gameservices/GameServiceFactory.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/overlays/OverlayManager.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Stage.h"
#include "rt/loop/Clock.h"
#include "rt/loop/StopSignals.h"
#include "rt/native/DesktopExtensions.h"
#include "rt/native/Registry.h"
#include "rt/sdl/Window.h"
#include "rt/store/LocalStore.h"

namespace {

constexpr const char* PACKAGED_DESCRIPTOR = "application.xml";
constexpr const char* INSTALLED_PACKAGES_FILE = "installed-packages.txt";
constexpr const char* WINDOW_ICON_FILE = "lumvar-icon.png";
constexpr int AUTHORED_WIDTH = 1024;
constexpr int AUTHORED_HEIGHT = 600;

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
    "  --help             show this text and exit\n";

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

// Leaves nothing of the app in statics, however run() ends: destroyed after the runtime, it would
// reach for services that are gone.
struct ShellTeardown {
  rt::Runtime& runtime;
  std::shared_ptr<shell::QVGameWrapper> wrapper;

  bool done = false;

  ~ShellTeardown() { now(); }
  void now() {
    if (std::exchange(done, true)) return;
    if (wrapper) runtime.stage().removeChild(wrapper);
    wrapper.reset();
    shell::QVGameWrapper::resetStatics();
    // The overlays hold display objects and bundles of this runtime.
    shell::OverlayManager::reset();
    shell::AssetLibrary::reset();
    shell::ActionManager::reset();
    // The adapters hold display objects and native listeners of this runtime.
    shell::IntersitialAdManager::reset();
    shell::ShellServices::reset();
    shell::GameWrapper::resetGameURL();
    shell::GameWrapper::onAnyLoadFailure(nullptr);
    // However the run ended, what the stores hold reaches the disk.
    runtime.stores().flushAll();
  }
};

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
  ShellTeardown teardown{runtime, nullptr};
  rt::Stage& stage = runtime.stage();
  stage.setContentSize(AUTHORED_WIDTH, AUTHORED_HEIGHT);
  stage.setScaleMode(rt::ScaleMode::ShowAll);

  if (rt::sdl::Window* window = runtime.window()) {
    // Without its picture the window only goes without an icon.
    if (auto icon = rt::BitmapData::load(shell::AppFiles::resolve(WINDOW_ICON_FILE).string())) window->setIcon(*icon);
  }

  rt::native::DesktopExtensionOptions desktop;
  if (std::error_code ec; std::filesystem::is_regular_file(shell::AppFiles::resolve(INSTALLED_PACKAGES_FILE), ec))
    desktop.installedPackagesFile = shell::AppFiles::resolve(INSTALLED_PACKAGES_FILE);
  desktop.mousePosition = [&stage] { return std::pair<double, double>(stage.mouseX(), stage.mouseY()); };
  rt::native::registerDesktopExtensions(runtime.native(), desktop);

  // The game module: the one named on the command line, else the one this build made.
  shell::GameWrapper::setGameURL(options.game ? *options.game : std::string(LUMVAR_DEFAULT_GAME_MODULE));

  shell::ShellServices services;
  services.device = std::make_shared<shell::DesktopDevice>();
  services.controllers = std::make_shared<shell::ControllerFactory>();
  services.gameData = std::make_shared<shell::QVGameDataAPI>();
  services.deviceStore = std::make_shared<shell::DeviceStoreService>();
  services.xido = std::make_shared<shell::XIDO>();
  services.referral = std::make_shared<shell::ReferralExtension>();
  services.overlays = std::make_shared<shell::OverlayManagerService>();
  services.fileStorage = std::make_shared<shell::FileStorageService>();
  services.coins = std::make_shared<shell::QVCoinsAPI>();
  services.gameServices = std::make_shared<shell::GameServiceFactory>();
  services.notifications = std::make_shared<shell::NotifyPolling>();
  services.pocketChange = std::make_shared<shell::PocketChangeBridge>();
  services.insights = std::make_shared<shell::AmazonInsights>();
  services.crossPromotion = std::make_shared<shell::CrossPromotion>();
  services.interstitials = std::make_shared<shell::IntersitialAdService>();
  services.adAdapters = std::make_shared<shell::AdAdapterFactory>();
  services.appebee = std::make_shared<shell::AppebeeExtension>();
  services.moreGames = std::make_shared<shell::MoreGamesShimFactory>();
  services.banners = std::make_shared<shell::InGameAdFactory>();
  shell::ShellServices::install(std::move(services));

  // A game module that cannot be loaded: the shell goes on as it does on a device (the console shows
  // the error), but the run does not end as a success, and a headless run, which nobody watches,
  // ends at once.
  std::optional<std::string> gameLoadFailure;
  shell::GameWrapper::onAnyLoadFailure([&](const std::string& reason) {
    if (!gameLoadFailure) gameLoadFailure = reason;
    if (options.headless) runtime.loop().stop();
  });

  // Stopped from outside (SIGTERM, Ctrl-C): the same way out as a closed window.
  rt::StopSignals stopSignals(runtime.loop());
  runtime.loop().addSource(&stopSignals);

  if (options.frames) {
    const auto limit = static_cast<std::uint64_t>(*options.frames);
    runtime.loop().addFrameHandler(rt::FramePhase::Render, [&runtime, limit] {
      if (runtime.loop().frameCount() >= limit) runtime.loop().stop();
    });
  }

  teardown.wrapper = rt::make<shell::QVGameWrapper>(descriptor);
  stage.addChild(teardown.wrapper);
  runtime.loop().run();
  runtime.loop().removeSource(&stopSignals);
  teardown.now();
  if (gameLoadFailure) {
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
