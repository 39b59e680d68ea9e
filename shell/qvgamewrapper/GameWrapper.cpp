/*
 * Carries a game from the splash to its shutdown and answers the commands it sends in between.
 * Loading runs as a chain of callbacks: loadGame shows the splash, or skips it, then
 * loadAndShowGame starts the module loader, and onGameLoaded hands the game its platform,
 * configuration and host object before making it visible. From then on the game's calls arrive in
 * onGameApiEvent, and messages go back through notifyGame. The members gameLoader_ and apiProxy
 * tell how far this has come; both are reset by shutdownGame, so code that calls into the game
 * must check apiProxy again afterwards. Callbacks hold weak pointers, so a late answer finds
 * either a living wrapper or nothing.
 */
#include "qvgamewrapper/GameWrapper.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "apis/IGameDataAPI.h"
#include "core/AppFiles.h"
#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/AppController.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "rt/bundle/Bundle.h"
#include "rt/bundle/BundleLoader.h"
#include "rt/bundle/Scene.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/core/Trace.h"
#include "rt/display/MovieClip.h"
#include "rt/display/Stage.h"
#include "rt/module/Module.h"

namespace shell {

namespace {

constexpr const char* RT_TAG = "GameWrapper";

// The static sits inside the function so that it is built on first use, whatever order the static
// initialisers of other sources run in.
std::optional<std::string>& gameURLSetting() {
  static std::optional<std::string> url;
  return url;
}

std::function<void(const std::string&)>& loadFailureListener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}

// A missing argument and a null one both read as empty text, so the command handlers need no size
// checks of their own.
std::string textArg(const rt::ValueList& args, std::size_t i) {
  if (i >= args.size() || args[i].isNull()) return "";
  return args[i].toText();
}

// Every timeline clip of the subtree stops where it is.
void stopClips(rt::DisplayObject& object) {
  if (auto* clip = dynamic_cast<rt::MovieClip*>(&object)) clip->stop();
  if (auto* container = dynamic_cast<rt::Container*>(&object))
    for (const auto& child : container->children()) stopClips(*child);
}

std::uint32_t splashColour() {
  auto text = ALSettings::getSetting("bgc");
  if (!text) return 0;
  auto value = ALSettings::parseColour(*text);
  // The range is tested before the cast because converting a negative or too large double to an
  // unsigned integer is undefined. A colour that fails a test gives 0, which is black.
  if (!value || !std::isfinite(*value) || *value < 0 || *value > 0xFFFFFF) return 0;
  return static_cast<std::uint32_t>(*value);
}

// An unset setting compares unequal to the text, so the hub has to be asked for explicitly.
bool hubMode() { return ALSettings::getSetting("mod") == "multi"; }

}  // namespace

std::string GameWrapper::gameURL() {
  if (gameURLSetting()) return *gameURLSetting();
  return AppFiles::resolve(GAME_URL).string();
}

void GameWrapper::setGameURL(std::string path) { gameURLSetting() = std::move(path); }

void GameWrapper::resetGameURL() { gameURLSetting().reset(); }

void GameWrapper::onAnyLoadFailure(std::function<void(const std::string&)> listener) {
  loadFailureListener() = std::move(listener);
}

// The module to load and who hears its failures are the program's, set for one run.
const ShellServices::Registration resetRegistered{"GameWrapper", ShellServices::ResetStage::Settings, [] {
  GameWrapper::resetGameURL();
  GameWrapper::onAnyLoadFailure(nullptr);
}};

// Only two families of stage size keep the game unscaled; other sizes ask for an exact fit and
// leave the offsets alone. For a stage of 1024 by 600 and a game of 800 by 480 without alignTop, x
// is 112 and y is 60.
GamePlacement GameWrapper::placeGame(double W, double H, double w, double h, bool alignTop) {
  GamePlacement placement;
  const bool nearLandscape = W == 1024 && H >= 580 && H <= 600;
  const bool nearPortrait = W == 600 && H >= 1004 && H <= 1024;
  if (!nearLandscape && !nearPortrait) {
    placement.exactFit = true;
    return placement;
  }
  placement.x = (W - w) / 2;
  placement.y = alignTop ? H - h : (H - h) / 2;
  // Cuts towards zero, also when the game is taller than the stage: a height of 601 on 580 gives y
  // = -10.5 and yOffset = -10.
  placement.yOffset = static_cast<int>(std::trunc(placement.y));
  return placement;
}

// A null context is accepted; the URL handler is then null as well, and later uses of the context
// test it first.
GameWrapper::GameWrapper(rt::Stage& stage, const rt::Rect& screenRect, std::shared_ptr<AppContext> context,
                         AppController& appController)
    : stage_(stage),
      screenRect_(screenRect),
      context_(std::move(context)),
      urlHandler_(context_ ? context_->urlHandler : nullptr),
      appController_(appController),
      script_(rt::ScriptObject::create("GameWrapper")) {
  fallbackPackages_.push_back("empty");
  defineCalls();
  textDebug("Game Wrapper Created.");
}

// Tears down without telling the game that it is quitting; that notice belongs to shutdownGame.
// The loader's listeners go before the unload, so nothing it reports on the way out reaches a
// half-destroyed wrapper.
GameWrapper::~GameWrapper() {
  removeSplash();
  splashTimer_.reset();
  if (banner_) banner_->shutdownAd();
  if (gameLoader_) {
    gameLoader_->removeListeners();
    gameLoader_->unloadAndStop();
    gameLoader_->removeFromParent();
  }
  // A game that kept the host object gets nothing more from it.
  for (const std::string& name : script_->memberNames()) script_->removeMember(name);
}

void GameWrapper::loadGame(const std::string& path) {
  textDebug("Loading game:" + path);
  // Remembered here because the splash ends in a later turn of the loop, where onSplashComplete
  // has no path argument and reads this member.
  gameURL_ = path;
  if (context_ && context_->skipSplash) {
    loadAndShowGame(path);
  } else {
    showSplash();
  }
}

// --- Splash.

void GameWrapper::showSplash() {
  showingSplash_ = true;
  log("Init Container.");
  splashBackground_ = rt::make<rt::Shape>();
  splashBackground_->setName("splashBackground");
  splashBackground_->graphics().beginFill(splashColour(), 1);
  // Covers the stage at its size of this moment; the shape is not redrawn if the stage changes
  // later.
  splashBackground_->graphics().drawRect(0, 0, stage_.stageWidth(), stage_.stageHeight());
  splashBackground_->graphics().endFill();
  stage_.addChild(splashBackground_);
  splashLoader_ = rt::make<rt::Container>();
  splashLoader_->setName("splashLoader");
  // Added after the background so that the splash is drawn above it.
  stage_.addChild(splashLoader_);

  // Renewed before the watch is taken, so the token belongs to this splash alone. onSplashComplete
  // and shutdownGame renew again, and a load that answers after that finds its token spent and
  // does nothing.
  splashGuard_.renew();
  rt::LifeGuard::Watch token = splashGuard_.watch();
  std::weak_ptr<GameWrapper> weak = weak_from_this();
  rt::BundleCallbacks callbacks;
  callbacks.onLoaded = [weak, token](std::shared_ptr<const rt::Bundle> bundle) {
    auto self = weak.lock();
    if (self && token) self->onSplashLoaded(bundle);
  };
  callbacks.onError = [weak, token](const std::string& message) {
    auto self = weak.lock();
    if (!self || !token) return;
    // Nothing to show is a splash that has been shown: the game must not wait for it forever.
    rt::logWarning(RT_TAG, message + "; going on without the splash");
    self->log("[ERROR] could not load the splash: " + message, 2);
    // Takes the same path as a splash whose time has run out, so the game load starts from one
    // place.
    self->onSplashComplete();
  };
  rt::Runtime::current().bundles().load(AppFiles::resolve(SPLASH_URL), std::move(callbacks));
}

// Runs the timer even when the bundle yields no scene; width and height then stay 0 and the empty
// splash still lasts SPLASH_DURATION.
void GameWrapper::onSplashLoaded(const std::shared_ptr<const rt::Bundle>& bundle) {
  double width = 0, height = 0;
  if (auto content = bundle->buildScene()) {
    splashLoader_->addChild(content);
    width = bundle->scene()->width();
    height = bundle->scene()->height();
  }
  std::weak_ptr<GameWrapper> weak = weak_from_this();
  splashTimer_ = rt::Runtime::current().loop().scopedTimeout(SPLASH_DURATION, [weak] {
    if (auto self = weak.lock()) {
      // The timer has already fired, so its handle is let go before the next step begins.
      self->splashTimer_.release();
      self->onSplashComplete();
    }
  });
  // Centres by the scene's own size: a scene 400 wide on a stage of 1024 is placed at x = 312.
  splashLoader_->setPosition(stage_.stageWidth() / 2 - width / 2, stage_.stageHeight() / 2 - height / 2);
}

void GameWrapper::onSplashComplete() {
  textDebug(std::string(LOG_TAG) + "onSplashComplete::");
  removeSplash();
  // Cuts off callbacks still tied to this splash, so the game load cannot be started a second time
  // by a late one.
  splashGuard_.renew();
  showingSplash_ = false;
  // The fallback to the static address matters only when no path is held, as after shutdownGame
  // has cleared it.
  loadAndShowGame(gameURL_.value_or(gameURL()));
}

// Can be called repeatedly: both pointers are null after the first call, and the destructor,
// shutdownGame and onSplashComplete all rely on that.
void GameWrapper::removeSplash() {
  if (splashLoader_ && splashLoader_->onStage()) {
    splashLoader_->removeFromParent();
    if (splashBackground_) splashBackground_->removeFromParent();
    try {
      stopClips(*splashLoader_);
    } catch (const std::exception&) {
      // A splash that cannot be stopped is dropped all the same.
    }
  }
  splashLoader_.reset();
  splashBackground_.reset();
}

// --- Game load.

void GameWrapper::loadAndShowGame(const std::string& path) {
  log("Load game...");
  // A loader left from an earlier game is silenced before it is unloaded, so its events are not
  // taken for those of the new one.
  if (gameLoader_) {
    gameLoader_->removeListeners();
    gameLoader_->unloadAndStop();
    gameLoader_->removeFromParent();
  }
  gameLoader_ = rt::make<LocalLoader>();
  gameURL_ = path;

  const auto stg = ALSettings::getSetting("stg");
  // Either of these two values skips placement entirely, leaving the loader's position and the
  // stage's scale mode as they are. An unset setting equals neither, so placement is the default.
  if (stg != "noScaleBottomAlign" && stg != "noScaleForced") {
    const rt::Rect& authored = QVGameWrapper::originalScreenRect;
    GamePlacement placement = placeGame(stage_.stageWidth(), stage_.stageHeight(), authored.width, authored.height,
                                        ALSettings::getSetting("aln") == "top");
    if (placement.exactFit) {
      // Leaves a note for onGameLoaded, which applies the exact fit once more after the module has
      // started.
      if (QVGameWrapper::instance) QVGameWrapper::instance->useExactScale = true;
      stage_.setScaleMode(rt::ScaleMode::ExactFit);
    } else {
      gameLoader_->setPosition(placement.x, placement.y);
      if (context_) context_->yOffset = placement.yOffset;
      textDebug("Y offset to center content:" + rt::numberToText(placement.y));
    }
  }

  // The wrapper owns the loader and the loader holds these callbacks; a strong pointer in them
  // would form a cycle and neither would be freed.
  std::weak_ptr<GameWrapper> weak = weak_from_this();
  gameLoader_->onComplete([weak](const std::shared_ptr<rt::Module>& module) {
    if (auto self = weak.lock()) self->onGameLoaded(module);
  });
  gameLoader_->onIoError([weak](const std::string& text) {
    if (auto self = weak.lock()) self->onLoadError(text);
  });
  // The display takes the module's own rate before the module's first frame: what the module reads
  // there (the sponsor splash saves it to give it back) is its own rate, not the shell's.
  gameLoader_->onFrameRate([weak](double frameRate) {
    if (auto self = weak.lock(); self && frameRate > 0) self->stage_.setFrameRate(frameRate);
  });
  // Index 0 puts the game beneath whatever else is on the stage.
  stage_.addChildAt(gameLoader_, 0);
  // Stays hidden until onGameLoaded has finished the introduction, so a module that is not a
  // hostable game never appears.
  gameLoader_->setVisible(false);
  textDebug("begin loading '" + path + "'");
  gameLoader_->onUncaughtError([weak](const std::exception_ptr& error) {
    if (auto self = weak.lock()) self->onUncaughtError(error);
  });
  // Comes last, with the listeners in place, so that neither an early failure nor the first frame
  // rate is missed.
  gameLoader_->load(path);
}

void GameWrapper::onLoadError(const std::string& text) {
  rt::logError(RT_TAG, "could not load the game module: " + text);
  log("[ERROR] could not load game:" + text, 2);
  // Calls a copy of the listener, so the listener may replace or clear the registered one while it
  // runs.
  if (auto listener = loadFailureListener()) listener(text);
}

// Rethrows the pointer to learn the error's type. The catch for rt::Error stands first because the
// general one would lose its id and stack. Other errors keep id 0: a std::runtime_error with the
// text "boom" gives a line starting "0 Error #0: boom".
void GameWrapper::onUncaughtError(const std::exception_ptr& error) {
  int errorId = 0;
  std::string message, stack;
  try {
    std::rethrow_exception(error);
  } catch (const rt::Error& e) {
    errorId = e.errorId();
    message = e.what();
    stack = e.stackTrace();
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "an error of unknown type";
  }
  const std::string id = std::to_string(errorId);
  const std::string line = id + " Error #" + id + ": " + message + " [UncaughtErrorEvent type=\"uncaughtError\" errorID=" +
                           id + "]";
  rt::logError(RT_TAG, "uncaught error in the game module: " + line + "\n--->stack:" + stack);
  textDebug(line);
  textDebug("--->stack:" + stack);
  log(line, 2);
  log("--->stack:" + stack, 2);
}

// Turns a refused write into false instead of an exception, because games differ in which static
// members they have and the caller decides whether a missing one matters.
bool GameWrapper::writeStatic(const std::string& name, const rt::Value& value) {
  if (!apiProxy) return false;
  try {
    apiProxy->apiClass()->set(name, value);
    return true;
  } catch (const std::exception& e) {
    return false;
  }
}

void GameWrapper::onGameLoaded(const std::shared_ptr<rt::Module>& module) {
  textDebug("Game Loaded successfully.");
  auto apiClass = module->findClass(API_CLASS_NAME);
  if (!apiClass) {
    const std::string text = std::string("[ERROR] the game module has no class ") + API_CLASS_NAME +
                             "; it is not a hostable game and stays hidden";
    rt::logError(RT_TAG, text);
    log(text, 2);
    return;
  }
  std::weak_ptr<GameWrapper> weak = weak_from_this();
  // The game calls with a command, its game id and a list of arguments. A third value that is
  // absent or not a list becomes an empty list, so onGameApiEvent always gets one.
  rt::Callback handler([weak](const rt::ValueList& args) {
    auto self = weak.lock();
    if (!self) return;
    const rt::ValueList none;
    self->onGameApiEvent(textArg(args, 0), textArg(args, 1),
                         args.size() > 2 && args[2].isList() ? args[2].asList() : none);
  });
  // Must exist before the writes below, since writeStatic fails without it.
  apiProxy = std::make_shared<ApiProxy>(apiClass, std::move(handler));
  const std::string platformName = context_ ? context_->getPlatformName() : "unknown";
  if (!writeStatic("platform", platformName) || !writeStatic("playerName", "Guest"))
    log("could not write the platform and player name into the game's API class", 2);
  // A game without this member is still hosted; it only cannot reach the host object.
  if (!writeStatic("wrapperAPI", script_)) log("Outdated Client API used");
  writeConfig();

  try {
    // Sent after the static members and the configuration are written, so the game finds them
    // filled when it starts to act on this call.
    apiProxy->tellGameAPIReady();
  } catch (...) {
    onUncaughtError(std::current_exception());
  }
  // The game may have quit from inside its first commands.
  if (!apiProxy) return;
  try {
    sendPlatformToGame(context_);
  } catch (...) {
    onUncaughtError(std::current_exception());
  }
  // Checked again because the platform message also runs game code, which may have led to
  // shutdownGame; the loader used below would then be null.
  if (!apiProxy) return;
  textDebug("API created successfully.");
  rt::traceMark("game shown");
  gameLoader_->setVisible(true);
  ShellServices& services = ShellServices::current();
  services.gameData->logStat(IGameDataAPI::STAT_GAME_PLAY);
  QVGameWrapper* shell = QVGameWrapper::instance;
  if (shell && shell->showGameStartAd) showAdvertisement("gameStart");
  if (shell && shell->pocketChangeActive && shell->pocketChangeRewardOnGameStart) services.pocketChange->showRewards();
  // Applied again here so that exact fit holds over a scale mode the module may have set while
  // starting.
  if (shell && shell->useExactScale) stage_.setScaleMode(rt::ScaleMode::ExactFit);
}

// Writes the defaults first and lets a variable change them only by its exact text:
// showQuitButtons set to "false" hides the buttons, while "0" or "no" leaves them shown. An
// exception on the way ends in log lines, and the game load goes on.
void GameWrapper::writeConfig() {
  try {
    rt::Value config = apiProxy->apiClass()->get("config");
    const std::shared_ptr<rt::ScriptObject>& switches = config.asObject();
    switches->set("showQuitButtons", true);
    switches->set("showMoreGamesButtons", true);
    switches->set("showLeaderboardButtons", false);
    if (GameConfig::get("showQuitButtons") == "false") switches->set("showQuitButtons", false);
    if (GameConfig::get("showMoreGamesButtons") == "false") switches->set("showMoreGamesButtons", false);
    if (GameConfig::get("showLeaderboardButtons") == "true") switches->set("showLeaderboardButtons", true);
  } catch (const std::exception&) {
    log("This game is not using API v.2 or newer.  Configuration variables are not supported.");
    log("You may also get this error if you are not calling QVGAmeAPI.create within your games constructor class.");
    log("Please see documentation for example.");
    textDebug("This game is not using API v.02 or newer.  Configuration variables are not supported.");
    textDebug("You may also get this error if you are not calling QVGAmeAPI.create within your games constructor "
              "class. Please see documentation for example.");
  }
}

void GameWrapper::sendPlatformToGame(std::shared_ptr<AppContext> context) {
  // Unlike notifyGame, which quietly does nothing without a proxy, this throws; onGameLoaded
  // catches it and logs it as an uncaught error.
  if (!apiProxy) throw rt::Error("apiProxy is null");
  // The parameter is a copy, so passing context_ itself, as onGameLoaded does, is harmless.
  context_ = std::move(context);
  const std::string platformName = context_ ? context_->getPlatformName() : "unknown";
  log("Sending platform to game:" + platformName);
  writeStatic("platform", platformName);
  notifyGame(SET_PLATFORM);
}

void GameWrapper::notifyGame(const std::string& message) {
  // Held: the game's handling may shut it down.
  auto proxy = apiProxy;
  if (!proxy) return;
  try {
    // Errors thrown by the game's handler stop here and are logged, so callers such as
    // shutdownGame carry on with their remaining steps.
    proxy->notifyGame(message);
  } catch (...) {
    onUncaughtError(std::current_exception());
  }
}

// --- Commands.

void GameWrapper::onGameApiEvent(const std::string& command, const std::string& sentGameId, const rt::ValueList& args) {
  // The first command of any kind supplies the id, as sent; GAME_READY later replaces it with the
  // cleaned form.
  if (!gameId) gameId = sentGameId;
  if (command == CUSTOM_COMMAND) {
    onCustomCommand(textArg(args, 0));
  } else if (command == LOG) {
    textDebug("Log From API:" + textArg(args, 0));
    log("API log:" + textArg(args, 0));
  } else if (command == CHANGE_PROFILE) {
    log("onChangeProfile function");
  } else if (command == SHOW_LEADERBOARD) {
    const std::string id = textArg(args, 0);
    log("Show leaderboard command received for stat: " + id);
    if (gameServicesAPI) gameServicesAPI->displayScoreboard(id);
  } else if (command == OPEN_APP_PURCHASE_PAGE) {
    const std::string id = textArg(args, 0);
    log("openAppPurchasePage:" + id);
    onOpenAppPurchasePage(id);
  } else if (command == SHOW_AD) {
    auto whole = [&](std::size_t i) {
      // Limits the value before narrowing it, so 5000000 becomes 1000000 and the later sum with
      // the module's position stays within an int. A missing argument counts as 0.
      return static_cast<int>(std::clamp<std::int64_t>(i < args.size() ? args[i].toInteger() : 0, -1000000, 1000000));
    };
    showBanner(whole(0), whole(1));
  } else if (command == REMOVE_AD) {
    if (banner_) {
      banner_->shutdownAd();
      banner_.reset();
    }
  } else if (command == SHOW_NEXT_AD) {
    if (banner_) banner_->showNextAd();
  } else if (command == RECEIVE_STAT) {
    log("Stat Received, Name:" + textArg(args, 0) + " value:" + textArg(args, 1) + " statType:" + textArg(args, 3));
  } else if (command == REQUEST_PAUSE_GAME) {
    // A request to pause is answered by sending the game the pausing message itself; resuming
    // works the same way.
    notifyGame(GAME_PAUSING);
  } else if (command == REQUEST_RESUME_GAME) {
    notifyGame(GAME_RESUMED);
  } else if (command == GAME_READY) {
    cleanGameId(sentGameId);
  } else if (command == REQUEST_QUIT_GAME) {
    // Only the hub's bookkeeping happens here. The game is not shut down by this branch; the
    // command still goes out through the signaller below.
    if (hubMode()) ShellServices::current().gameData->unloadComboGame();
    log("Game Quit.");
  }
  // Dispatched last, and for unknown commands too: listeners see the state already updated, and no
  // member is touched after a listener that may have shut the game down.
  signaller.dispatch(command);
}

// Lower-cases the id and drops its spaces, so "My Game" becomes "mygame"; other white space is
// kept. The hub's data service gets the id as it was sent, before cleaning.
void GameWrapper::cleanGameId(const std::string& sentId) {
  if (hubMode()) ShellServices::current().gameData->comboGameLoaded(sentId);
  std::string cleaned;
  // Read as unsigned because std::tolower is undefined for negative values, which a plain char can
  // give for bytes above 127.
  for (unsigned char c : sentId)
    if (c != ' ') cleaned += static_cast<char>(std::tolower(c));
  if (cleaned != sentId) {
    log("[ERROR] Game ID is unclean (should be lower case, no spaces)");
    log("Auto-correcting game ID to: " + cleaned);
  }
  gameId = cleaned;
  log("Game API Ready:" + cleaned);
}

void GameWrapper::onCustomCommand(const std::string& name) {
  textDebug("Log From API:Custom Command:" + name);
  log("API log:Custom Command:" + name);
  QVGameWrapper* shell = QVGameWrapper::instance;
  ShellServices& services = ShellServices::current();
  if (name == "show3rdpartyad") {
    showAdvertisement("gameEndScreen", "");
  } else if (name == "showTinyVillagePromo") {
    if (ALSettings::has("tpa")) services.crossPromotion->showTinyVillagePromo();
  } else if (name == "executeTinyVillagePromo") {
    if (ALSettings::has("tpa")) services.crossPromotion->executeTinyVillagePromo();
  } else if (name == "incrementRateBox") {
    if (shell && shell->useRateBox && shell->rateBox) shell->rateBox->incrementEventCount();
  }
  // "postOnWall", "inviteFriend" and any other name: the log lines only.
}

// --- Banner advert.

void GameWrapper::showBanner(int x, int y) {
  bannerLinkedInterstitial();
  // The old banner is shut down before its successor is made, so two are not held at once.
  if (banner_) {
    banner_->shutdownAd();
    banner_.reset();
  }
  // The id is empty text when the game has sent no command yet.
  banner_ = ShellServices::current().banners->makeInGameAd(stage_, context_, gameId.value_or(""));
  if (!banner_) return;
  textDebug("showing ad");
  banner_->setLog(log.fn);
  const double moduleX = gameLoader_ ? gameLoader_->x() : 0;
  const double moduleY = gameLoader_ ? gameLoader_->y() : 0;
  // Halves round up, as the display platform rounds.
  auto rounded = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
  // The game counts from its own corner and the banner from the stage's, so the module's position
  // is added: x = 10 in a game placed at 112 becomes 122.
  banner_->loadAndShowAd(x + rounded(moduleX), y + rounded(moduleY));

  auto pco = ALSettings::getSetting("pco");
  if (!pco) return;
  if (!pocketChangeOverlay_) {
    textDebug("Getting ready to create pc overlay");
    pocketChangeOverlay_ = ShellServices::current().crossPromotion->makePocketChangeOverlay(*this);
    // With no overlay made, the pointer stays null and the next banner tries again. Once made, the
    // overlay is kept and only shown and moved.
    if (!pocketChangeOverlay_) return;
    stage_.addChild(pocketChangeOverlay_);
  } else {
    pocketChangeOverlay_->setVisible(true);
  }
  std::vector<std::string> numbers = splitText(*pco, ',');
  auto number = [&](std::size_t i) {
    // A missing or unreadable number becomes 0, so "12" places the overlay at 12, 0.
    auto value = i < numbers.size() ? ALSettings::parseNumber(numbers[i]) : std::nullopt;
    return value.value_or(0);
  };
  pocketChangeOverlay_->setPosition(number(0), number(1));
}

void GameWrapper::bannerLinkedInterstitial() {
  QVGameWrapper* shell = QVGameWrapper::instance;
  if (!shell || !shell->show3rdPartyWithInternal) return;
  const double now = rt::Runtime::current().loop().nowMs();
  // The gap must be exceeded, not just reached. The time is stored only when an advert is
  // requested, so banners refused in between do not push the next one further away.
  if (now - lastBannerInterstitialMs_ > BANNER_INTERSTITIAL_GAP_MS) {
    showAdvertisement("synced with internall 300x250");
    lastBannerInterstitialMs_ = now;
  } else {
    textDebug("Ad already shown within the last 45 seconds.");
  }
}

// --- Shutdown.

void GameWrapper::shutdownGame() {
  if (showingSplash_ || splashLoader_) {
    removeSplash();
    showingSplash_ = false;
    splashTimer_.reset();
  }
  // Done even when no splash is showing, so that a splash load still under way cannot start a game
  // after the shutdown.
  splashGuard_.renew();
  // With no loader there is no game to end, for instance when the shutdown comes during the splash
  // or after an earlier one has finished.
  if (!gameLoader_) return;
  textDebug("shutting down game");
  if (auto proxy = apiProxy) {
    // Sent while the module is still loaded and the proxy undisposed, which is the game's last
    // chance to act on a message.
    notifyGame(GAME_QUITTING);
    try {
      proxy->dispose();
    } catch (...) {
      onUncaughtError(std::current_exception());
    }
  }
  // Kept until this step ends: the game's own call may be what brought us here.
  auto loader = gameLoader_;
  try {
    loader->unloadAndStop();
  } catch (const std::exception&) {
    // An unload that fails leaves nothing more to do here.
  }
  if (banner_) {
    banner_->shutdownAd();
    banner_.reset();
  }
  textDebug("ad is shut down");
  loader->removeListeners();
  loader->removeFromParent();
  gameLoader_.reset();
  // Cleared so that onGameLoaded, if the quit came from inside one of its calls, sees the null
  // pointer and stops.
  apiProxy.reset();
  gameURL_.reset();
  // However the hub game ended, the stats that follow are the hub's own.
  if (hubMode()) ShellServices::current().gameData->restoreMainGameId();
}

}  // namespace shell
