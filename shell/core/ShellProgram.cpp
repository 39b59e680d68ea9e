/*
 * Sets the shell up on a given runtime in the constructor, puts the entry object on the stage in
 * start(), and takes it all down in Teardown::now(). The constructor first sets the stage, window
 * and native extensions, then builds the services as a local set and installs that set in one
 * step. teardown() and the destruction of teardown_ both end in now(), so an explicit call and an
 * early exit take the same path.
 */
#include "core/ShellProgram.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "apis/DeviceSharedObject.h"
#include "apis/QVCoinsAPI.h"
#include "apis/QVGameDataAPI.h"
#include "assets/FileStorage.h"
#include "bridges/amazoninsights/AmazonInsightsExtension.h"
#include "bridges/appebee/AppebeeExtension.h"
#include "bridges/pocketchange/PocketChange.h"
#include "bridges/qvnotifyservice/QVNotifyExtension.h"
#include "bridges/referral/ReferralExtension.h"
#include "bridges/xido/XIDO.h"
#include "core/AppFiles.h"
#include "core/Device.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ControllerFactory.h"
#include "qvgamewrapper/CrossPromotion.h"
#include "qvgamewrapper/GameWrapper.h"
#include "qvgamewrapper/InGameAd.h"
#include "qvgamewrapper/MoreGamesShim.h"
#include "qvgamewrapper/adservices/AdAdapterFactory.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"
#include "qvgamewrapper/gameservices/GameServiceFactory.h"
#include "qvgamewrapper/overlays/OverlayManager.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Stage.h"
#include "rt/native/DesktopExtensions.h"
#include "rt/sdl/Window.h"
#include "rt/store/LocalStore.h"

namespace shell {

namespace {
constexpr const char* INSTALLED_PACKAGES_FILE = "installed-packages.txt";
constexpr const char* WINDOW_ICON_FILE = "lumvar-icon.png";
}  // namespace

ShellProgram::ShellProgram(rt::Runtime& runtime, const std::string& gameModule, bool headless)
    : teardown_{runtime, nullptr} {
  rt::Stage& stage = runtime.stage();
  stage.setContentSize(AUTHORED_WIDTH, AUTHORED_HEIGHT);
  stage.setScaleMode(rt::ScaleMode::ShowAll);

  if (rt::sdl::Window* window = runtime.window()) {
    // Without its picture the window only goes without an icon.
    if (auto icon = rt::BitmapData::load(AppFiles::resolve(WINDOW_ICON_FILE).string())) window->setIcon(*icon);
  }

  rt::native::DesktopExtensionOptions desktop;
  // The error_code form answers false instead of throwing when the file is missing or cannot be
  // examined; the option then keeps its default.
  if (std::error_code ec; std::filesystem::is_regular_file(AppFiles::resolve(INSTALLED_PACKAGES_FILE), ec))
    desktop.installedPackagesFile = AppFiles::resolve(INSTALLED_PACKAGES_FILE);
  // Reads the stage at each call, so the position is current. It holds the stage by reference and
  // must not be called after the stage is gone.
  desktop.mousePosition = [&stage] { return std::pair<double, double>(stage.mouseX(), stage.mouseY()); };
  rt::native::registerDesktopExtensions(runtime.native(), desktop);

  GameWrapper::setGameURL(gameModule);

  // sdks and random are not set below; install() fills them with NullOutsideSdks and
  // SystemRandomSource. Until install() runs, current() still answers the earlier set, also to the
  // constructors called here.
  ShellServices services;
  services.device = std::make_shared<DesktopDevice>();
  services.controllers = std::make_shared<ControllerFactory>();
  services.gameData = std::make_shared<QVGameDataAPI>();
  services.deviceStore = std::make_shared<DeviceStoreService>();
  services.xido = std::make_shared<XIDO>();
  services.referral = std::make_shared<ReferralExtension>();
  services.overlays = std::make_shared<OverlayManagerService>();
  services.fileStorage = std::make_shared<FileStorageService>();
  services.coins = std::make_shared<QVCoinsAPI>();
  services.gameServices = std::make_shared<GameServiceFactory>();
  services.notifications = std::make_shared<NotifyPolling>();
  services.pocketChange = std::make_shared<PocketChangeBridge>();
  services.insights = std::make_shared<AmazonInsights>();
  services.crossPromotion = std::make_shared<CrossPromotion>();
  services.interstitials = std::make_shared<IntersitialAdService>();
  services.adAdapters = std::make_shared<AdAdapterFactory>();
  services.appebee = std::make_shared<AppebeeExtension>();
  services.moreGames = std::make_shared<MoreGamesShimFactory>();
  services.banners = std::make_shared<InGameAdFactory>();
  ShellServices::install(std::move(services));

  // Keeps the first reason only, but in a headless run each failure asks the loop to stop. The
  // handler captures this, so it must not outlive the program object.
  GameWrapper::onAnyLoadFailure([this, &runtime, headless](const std::string& reason) {
    if (!gameLoadFailure_) gameLoadFailure_ = reason;
    if (headless) runtime.loop().stop();
  });
}

ShellProgram::~ShellProgram() = default;

void ShellProgram::start(ApplicationDescriptor descriptor) {
  // Stored before it goes on the stage, so now() can find it even if start-up throws inside
  // addChild().
  teardown_.wrapper = rt::make<QVGameWrapper>(std::move(descriptor));
  teardown_.runtime.stage().addChild(teardown_.wrapper);
}

void ShellProgram::teardown() { teardown_.now(); }

void ShellProgram::Teardown::now() {
  // Marked done before the work starts, so a nested call returns at once, as does the destructor's
  // call after an explicit teardown().
  if (std::exchange(done, true)) return;
  // Null when start() was never reached. The wrapper leaves the stage while the services are still
  // installed; the stores are flushed last, so what the resets write is included.
  if (wrapper) runtime.stage().removeChild(wrapper);
  wrapper.reset();
  // The same list the tests' fixtures reset: overlays, adapters and partners hold display objects and
  // native listeners of this runtime.
  ShellServices::resetAll();
  // However the run ended, what the stores hold reaches the disk.
  runtime.stores().flushAll();
}

}  // namespace shell
