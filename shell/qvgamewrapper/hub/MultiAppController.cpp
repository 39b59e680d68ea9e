/*
 * Runs the hub as a chain of loop callbacks: the start timer leads to an optional update, then to
 * a bundle load, then to a recursive walk that turns child names into actions. Slots and name
 * fields take effect during the walk itself, while buttons get commands that run on a click.
 * Whether comboPickerLoader_ is on the stage tells the launcher's state from a running game's, and
 * the back key and the news feed both depend on it. The flags showingAd_ and showingReview_
 * outlast hiding the launcher, so that showing it again can restore the ad and the feed. Callbacks
 * from the timer, the updater and the loader first check a watch from lifeGuard_.
 */
#include "qvgamewrapper/hub/MultiAppController.h"

#include <cmath>

#include "core/AppFiles.h"
#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/GameWrapper.h"
#include "qvgamewrapper/IURLHandler.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "qvgamewrapper/SimpleURL.h"
#include "qvgamewrapper/dailylevels/DailyLevelUpdater.h"
#include "qvgamewrapper/dailylevels/DownloadedFiles.h"
#include "qvgamewrapper/hub/LauncherName.h"
#include "qvgamewrapper/hub/StartGameCommand.h"
#include "rt/bundle/Bundle.h"
#include "rt/bundle/BundleLoader.h"
#include "rt/bundle/Scene.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/store/LocalStore.h"
#include "rt/text/TextUtil.h"
#include "ui/InlineCommand.h"

namespace shell {

namespace {

constexpr const char* RT_TAG = "MultiAppController";

std::string rectText(const rt::Rect& r) {
  auto n = [](double v) { return rt::numberToText(v); };
  return "(x=" + n(r.x) + ", y=" + n(r.y) + ", w=" + n(r.width) + ", h=" + n(r.height) + ")";
}

// May return null; the callers then keep the player's name in memory only.
rt::LocalStore* playerStore() { return rt::Runtime::current().stores().open(MultiAppController::PLAYER_STORE); }

}  // namespace

MultiAppController::MultiAppController(rt::Stage& stage, const rt::Rect& screenRect,
                                       std::shared_ptr<AppContext> context)
    : AppController(stage, screenRect, std::move(context)) {
  showingAd_ = false;
  showingReview_ = false;
  if (context_) urlHandler_ = context_->urlHandler;
  textDebug("starting wait timer");
  // The launcher is not loaded in the constructor: until the timer fires there is no loader
  // container, so launcherOnStage() is false and the code that uses the container must test it
  // first.
  startTimer_ = rt::Runtime::current().loop().scopedTimeout(START_DELAY_MS, [this, alive = lifeGuard_.watch()] {
    if (!alive) return;
    startTimer_.release();
    onStartTimer();
  });
}

// Renewing the guard has to come first: resetting the updater or the views could otherwise run a
// callback that still sees a live watch and works on a half-destroyed controller.
MultiAppController::~MultiAppController() {
  // What the teardown below sets off finds this controller gone already.
  lifeGuard_.renew();
  startTimer_.reset();
  updater_.reset();
  if (inGameAd_) inGameAd_->shutdownAd();
  webViewReview_.reset();
  if (comboPickerLoader_) comboPickerLoader_->removeFromParent();
}

// Without the setting the launcher loads at once. With it, loading waits for the updater's
// completion callback, so that a launcher file the update has stored can already be picked up by
// loadLauncher.
void MultiAppController::onStartTimer() {
  if (!ALSettings::has("dup")) {
    loadLauncher();
    return;
  }
  updater_ = std::make_shared<DailyLevelUpdater>(stage_, HUB_NAME, [this, alive = lifeGuard_.watch()] {
    if (!alive) return;
    // The updater is done with itself; it goes on a later turn, never inside its own call.
    rt::Runtime::current().loop().post([this, alive] {
      if (alive) updater_.reset();
    });
    loadLauncher();
  }, log.fn);
}

// Puts an empty, scaled container at the bottom of the stage before the bundle arrives. From here
// launcherOnStage() is true even though comboPicker_ is still null, and it stays so if loading
// fails.
void MultiAppController::loadLauncher() {
  comboPickerLoader_ = rt::make<rt::Container>();
  comboPickerLoader_->setName("comboPickerLoader");
  comboPickerLoader_->setScaleX(ALSettings::getNumber("cox").value_or(1));
  comboPickerLoader_->setScaleY(ALSettings::getNumber("coy").value_or(1));
  stage_.addChildAt(comboPickerLoader_, 0);
  // The storage answers with the bare file name when it has no copy of its own, so a result that
  // differs from LAUNCHER_FILE is taken as the path of a stored copy.
  const std::string stored = ShellServices::current().fileStorage->getFilePath(LAUNCHER_FILE);
  if (stored != LAUNCHER_FILE)
    loadLauncherFrom(stored, true);
  else
    loadLauncherFrom(AppFiles::resolve(LAUNCHER_FILE).string(), false);
}

// A failed stored copy is retried once with the packaged file. The retry passes storedCopy as
// false, so a second failure is only logged and the chain ends after at most two loads.
void MultiAppController::loadLauncherFrom(const std::string& path, bool storedCopy) {
  // Both callbacks may run after the destructor, so they hold a watch and test it before touching
  // any member.
  rt::LifeGuard::Watch alive = lifeGuard_.watch();
  rt::BundleCallbacks callbacks;
  callbacks.onLoaded = [this, alive](std::shared_ptr<const rt::Bundle> bundle) {
    if (alive) onLauncherLoaded(bundle);
  };
  callbacks.onError = [this, alive, storedCopy](const std::string& message) {
    if (!alive) return;
    if (storedCopy) {
      logError("The downloaded launcher could not be loaded (" + message + "); using the packaged one.");
      loadLauncherFrom(AppFiles::resolve(LAUNCHER_FILE).string(), false);
    } else {
      logError("The launcher could not be loaded (" + message + "); there are no games to choose from.");
    }
  };
  textDebug("loading launcher '" + path + "'");
  rt::Runtime::current().bundles().load(path, std::move(callbacks));
}

// The order matters: placement sets the context's yOffset, which showNewsFeed reads during the
// walk, so the walk must come last. A bundle without a scene leaves the loader empty and the scale
// mode unremembered.
void MultiAppController::onLauncherLoaded(const std::shared_ptr<const rt::Bundle>& bundle) {
  comboPicker_ = bundle->buildScene();
  if (!comboPicker_) {
    logError("The launcher has no scene to show; there are no games to choose from.");
    return;
  }
  comboPicker_->setName("comboPicker");
  comboPickerLoader_->addChild(comboPicker_);
  const rt::Rect& authored = QVGameWrapper::originalScreenRect;
  const GamePlacement placement =
      GameWrapper::placeGame(stage_.stageWidth(), stage_.stageHeight(), authored.width, authored.height, false);
  // An exact fit stretches the whole stage, so the loader keeps its position. Otherwise the loader
  // itself is moved, and the vertical offset is shared with views that are placed in stage
  // coordinates.
  if (placement.exactFit) {
    stage_.setScaleMode(rt::ScaleMode::ExactFit);
  } else {
    comboPickerLoader_->setPosition(placement.x, placement.y);
    if (context_) context_->yOffset = placement.yOffset;
  }
  // Read after the choice above, so that onGameQuit can bring back the mode the launcher was laid
  // out for, whatever a game has set since.
  launcherScaleMode_ = stage_.scaleMode();
  walk(comboPicker_);
}

// Only the first child is entered unconditionally when it is a container, and before its own name
// is handled. Other containers are entered only when handleChild finds a visible page, so nested
// content elsewhere is not wired.
void MultiAppController::walk(const std::shared_ptr<rt::Container>& container) {
  // A snapshot: what a child's handling adds to or takes from the container is not walked now.
  const std::vector<std::shared_ptr<rt::DisplayObject>> children = container->children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const std::shared_ptr<rt::DisplayObject>& child = children[i];
    textDebug("child name: " + child->name());
    if (i == 0)
      if (auto inner = std::dynamic_pointer_cast<rt::Container>(child)) walk(inner);
    setupNameFields(child);
    handleChild(child, *container);
  }
}

// Runs for every walked child, apart from the name kinds. Walking the page again hides the
// device-id field once more, until a matching name is typed or left in the name field.
void MultiAppController::setupNameFields(const std::shared_ptr<rt::DisplayObject>& child) {
  if (child->name() == "txt_playerName") {
    if (auto field = std::dynamic_pointer_cast<rt::TextField>(child)) setPlayerNameField(field);
  } else if (child->name() == "txt_deviceId") {
    if (auto field = std::dynamic_pointer_cast<rt::TextField>(child)) {
      deviceIdField_ = field;
      field->setVisible(false);
      field->setText(ShellServices::current().xido->getXIDO());
    }
  }
}

// Acts on the name during the walk. Hidden pages are skipped here and get walked when showPage
// makes them visible; if several pages are visible, the last one walked becomes currentPage_.
void MultiAppController::handleChild(const std::shared_ptr<rt::DisplayObject>& child, const rt::Container& container) {
  using Kind = LauncherName::Kind;
  const LauncherName name = LauncherName::read(child->name());
  switch (name.kind) {
    case Kind::Ignored:
      return;
    case Kind::Malformed:
      log(name.error, 2);
      return;
    case Kind::Page:
      if (auto page = std::dynamic_pointer_cast<rt::Container>(child); page && page->visible()) {
        currentPage_ = page;
        walk(page);
      }
      return;
    case Kind::ReportGameState:
      // Reported whenever the child is walked, with no click and no visibility test, so returning
      // to a page through showPage reports its state again.
      ShellServices::current().overlays->checkOverlaysWithGameLocation(name.argument);
      return;
    case Kind::BannerSlot:
      // Tests the visibility of the slot's container, not that of the slot, so a slot serves as a
      // marker for position and size and may itself be hidden.
      if (container.visible()) showBannerSlot(name.argument, *child);
      return;
    case Kind::NewsFeed:
      if (container.visible()) showNewsFeed(name.argument, *child);
      return;
    default:
      handleButton(child, name);
  }
}

void MultiAppController::handleButton(const std::shared_ptr<rt::DisplayObject>& child, const LauncherName& name) {
  using Kind = LauncherName::Kind;
  // The lambdas below that capture this by value copy the string. They need their own copy because
  // the LauncherName it belongs to lives only until handleChild returns.
  const std::string& arg = name.argument;
  auto command = [](const char* label, std::function<void()> run) {
    return std::make_shared<InlineCommand>(label, [run = std::move(run)](const rt::ValueList&) { run(); });
  };
  switch (name.kind) {
    case Kind::ShowPage:
      wire(child, command("showPageNumber", [this, arg] { showPage(arg); }));
      break;
    case Kind::ShowNextAd:
      wire(child, command("showNextAd", [this] {
             if (inGameAd_) inGameAd_->showNextAd();
           }));
      break;
    case Kind::MoreGamesCategory:
      wire(child, command("showMoreGamesCategory", [this, arg] { showMoreGamesCategory(arg); }));
      break;
    case Kind::MoreGames:
      if (!arg.empty()) gameWrapper->gameId = arg;
      wire(child, command("showMoreGames", [this] { showMoreGames(); }));
      break;
    case Kind::MorePocketChangeGames:
      if (!arg.empty()) gameWrapper->gameId = arg;
      wire(child, command("showMorePocketChangeGames", [this] { showMorePocketChangeGames(); }));
      break;
    case Kind::PocketChangeShop:
      if (!arg.empty()) gameWrapper->gameId = arg;
      wire(child, command("showPocketChangeShop", [this] { showPocketChangeShop(); }));
      break;
    case Kind::Quit:
      wire(child, command("onGameQuit", [this] { quitApp(); }));
      break;
    case Kind::OpenAppPurchasePage:
      wire(child, command("openAppPurchasePage", [this, arg] { openAppPurchasePage(arg); }));
      break;
    case Kind::LoadGame:
      // Only a button not wired yet chooses its path (and checks a downloaded copy).
      if (child->hasEventListener(rt::events::CLICK)) return;
      // A launcher may come from the daily download: it may choose among this app's own game modules,
      // never name a library elsewhere on the machine, which would run unsigned.
      if (!DownloadedFiles::isModuleName(arg)) {
        logError("Error: " + child->name() + " does not name one of the app's games ('" + arg +
                 "' is not a plain module name); the button does nothing.");
        return;
      }
      // The path is settled now and stored in the command, so later clicks start the same file.
      // For example, a button whose argument is "blocks" asks for "blocks.so".
      wire(child, std::make_shared<StartGameCommand>(gameModulePath(arg), *this));
      break;
    default:
      break;
  }
}

// An adapter that found an existing click listener is dropped, so adapters_ holds one entry per
// wired button and does not grow when a page is walked again.
void MultiAppController::wire(const std::shared_ptr<rt::DisplayObject>& button, std::shared_ptr<ICommand> command) {
  StageButtonAdapter adapter(button, std::move(command));
  if (adapter.wired()) adapters_.push_back(std::move(adapter));
}

std::string MultiAppController::gameModulePath(const std::string& moduleName) {
  return DownloadedFiles::modulePath(moduleName + MODULE_EXTENSION, log.fn);
}

// One ad exists at a time: the previous one is shut down before its replacement is made. When none
// can be made for the type, inGameAd_ becomes null although showingAd_ is true, which is why both
// are tested elsewhere.
void MultiAppController::showBannerSlot(const std::string& type, const rt::DisplayObject& slot) {
  showingAd_ = true;
  if (inGameAd_) inGameAd_->shutdownAd();
  inGameAd_ = ShellServices::current().banners->makeInGameAd(stage_, context_, type);
  if (!inGameAd_) return;
  inGameAd_->setLog(log.fn);
  // The ad takes whole pixels; lround rounds halves away from zero, so a slot at x 10.5 gives 11.
  inGameAd_->loadAndShowAd(static_cast<int>(std::lround(slot.x())), static_cast<int>(std::lround(slot.y())));
}

void MultiAppController::showNewsFeed(const std::string& feed, const rt::DisplayObject& slot) {
  const std::string platform = context_ ? context_->getPlatformName() : "unknown";
  const std::string address = DownloadedFiles::dataServerBase() + "newsfeed/" + platform + "/" + feed;
  // The bounds are in the slot's own coordinates, before its scale, so the scale is applied by
  // hand below. A slot 200 wide with scaleX 1.5 gives a view 300 wide; with y 40 and a yOffset of
  // 25 the view starts at 65.
  const rt::Rect bounds = slot.getBounds(&slot);
  const int yOffset = context_ ? context_->yOffset : 0;
  const rt::Rect rect{std::round(slot.x()), std::round(slot.y() + yOffset),
                      std::round(bounds.width * slot.scaleX()), std::round(bounds.height * slot.scaleY())};
  log("showing web view:" + rectText(rect));
  showingReview_ = true;
  // The view is built for the first slot met and kept; later slots show that same view again.
  if (!webViewReview_)
    webViewReview_ = std::make_shared<WebViewReviews>(stage_, rect, urlHandler_, address);
  else
    webViewReview_->show();
}

// Outside editing the field shows the greeting and the name; while focused it shows the bare name,
// so the greeting is not stored as part of it. With "Ann" stored it reads "Welcome Ann", on focus
// "Ann". Clearing it and leaving stores "Player" and shows "Welcome Player".
void MultiAppController::setPlayerNameField(const std::shared_ptr<rt::TextField>& field) {
  playerNameField_ = field;
  rt::LocalStore* store = playerStore();
  if (store && !store->has(PLAYER_KEY)) {
    store->set(PLAYER_KEY, DEFAULT_PLAYER_NAME);
    store->flush();
  }
  const nlohmann::json stored = store ? store->get(PLAYER_KEY) : nlohmann::json();
  // A value that is not a string, or a missing store, falls back to the default name instead of
  // throwing in get.
  playerName_ = stored.is_string() ? stored.get<std::string>() : DEFAULT_PLAYER_NAME;
  field->setText(WELCOME + playerName_);
  // A page can be walked many times; without this test each walk would add another set of
  // listeners.
  if (field->hasEventListener(rt::events::FOCUS_IN)) return;
  // The field owns these listeners, so a strong pointer captured in them would form a cycle and
  // keep the field alive.
  std::weak_ptr<rt::TextField> weak = field;
  field->addEventListener(rt::events::FOCUS_IN, [this, weak](rt::Event&) {
    if (auto f = weak.lock()) f->setText(playerName_);
  });
  field->addEventListener(rt::events::FOCUS_OUT, [this, weak](rt::Event&) {
    auto f = weak.lock();
    if (!f) return;
    storePlayerName(f->text());
    f->setText(WELCOME + playerName_);
    // Passes the stored name, not the typed text, so an emptied field is compared as the default
    // name.
    revealDeviceId(playerName_);
  });
  field->addEventListener(rt::events::CHANGE, [this, weak](rt::Event&) {
    if (auto f = weak.lock()) revealDeviceId(f->text());
  });
}

void MultiAppController::storePlayerName(const std::string& name) {
  playerName_ = name.empty() ? DEFAULT_PLAYER_NAME : name;
  if (rt::LocalStore* store = playerStore()) {
    store->set(PLAYER_KEY, playerName_);
    store->flush();
  }
}

// The comparison ignores case and runs on each change, so the id shows while the text matches and
// hides again at the next differing character. An absent or empty setting keeps it hidden.
void MultiAppController::revealDeviceId(const std::string& typed) {
  if (!deviceIdField_) return;
  const auto developer = ALSettings::getSetting(DEVELOPER_NAME_SETTING);
  deviceIdField_->setVisible(developer && !developer->empty() && rt::lowerCase(typed) == rt::lowerCase(*developer));
}

// The ad and the feed are put away before the page is looked up, so they are gone even when the
// page does not exist; the current page then stays. An argument of "2" looks for "page_2".
void MultiAppController::showPage(const std::string& page) {
  shutDownAd();
  if (showingReview_ && webViewReview_) {
    webViewReview_->hide();
    showingReview_ = false;
  }
  auto next = comboPicker_ ? comboPicker_->childAs<rt::Container>("page_" + page) : nullptr;
  if (!next) {
    log("Error: the launcher has no page named page_" + page, 2);
    return;
  }
  if (currentPage_) currentPage_->setVisible(false);
  currentPage_ = next;
  // Must come before the walk, because banner and feed slots act only in a visible container.
  // Asking for the current page hides it, shows it again and walks it anew.
  currentPage_->setVisible(true);
  walk(currentPage_);
}

void MultiAppController::shutDownAd() {
  if (inGameAd_) inGameAd_->shutdownAd();
}

// Removes the loader from the stage but keeps the pointer, so pages and wired buttons survive. The
// two flags are left as they are for showPicker to read.
void MultiAppController::hidePicker() {
  log("hiding picker");
  if (comboPickerLoader_) comboPickerLoader_->removeFromParent();
  if (showingAd_ && inGameAd_) inGameAd_->hideAd();
  if (showingReview_ && webViewReview_) webViewReview_->hide();
}

void MultiAppController::showPicker() {
  log("showing picker");
  // Index 0 puts the launcher back beneath whatever else is on the stage.
  if (comboPickerLoader_) stage_.addChildAt(comboPickerLoader_, 0);
  if (showingAd_ && inGameAd_) {
    inGameAd_->showNextAd();
    inGameAd_->showAd();
  }
  if (showingReview_ && webViewReview_) webViewReview_->show();
}

// The base class ends the game first; the scale mode is restored before the launcher returns, so
// it reappears in its own layout. The mode is empty when no launcher scene was ever loaded.
void MultiAppController::onGameQuit() {
  AppController::onGameQuit();
  if (launcherScaleMode_) stage_.setScaleMode(*launcherScaleMode_);
  QVGameWrapper* shell = QVGameWrapper::instance;
  if (shell && shell->pocketChangeActive) ShellServices::current().pocketChange->showRewards();
  showPicker();
}

// Closes the topmost thing: first the more-games view, then the game. A game with an API decides
// through gameHandlesBackButton: true notifies it, false quits to the launcher, and without that
// member the key is left alone. A game without an API is quit when the launcher is off stage. With
// the launcher showing and no game, the event passes on unconsumed.
void MultiAppController::onMainKeyDown(rt::KeyboardEvent& event) {
  if (!rt::keys::isBackKey(event.keyCode)) return;
  textDebug("Back Button Pressed:" + std::to_string(event.keyCode));
  // Stops both the default action and the remaining listeners, so one press has one effect.
  auto consume = [&] {
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  if (showingMoreGames()) {
    closeMoreGames();
    consume();
    return;
  }
  if (gameWrapper->apiProxy) {
    const auto& apiClass = gameWrapper->apiProxy->apiClass();
    if (!apiClass->hasMember("gameHandlesBackButton")) return;
    if (apiClass->get("gameHandlesBackButton").toBoolean()) {
      gameWrapper->notifyGame(GameWrapper::USER_PRESSED_BACK_BUTTON);
      consume();
    } else if (!launcherOnStage()) {
      onGameQuit();
      consume();
    }
    return;
  }
  if (comboPickerLoader_ && !launcherOnStage()) {
    onGameQuit();
    consume();
  }
}

// Both arguments are ignored here; a category goes through showMoreGamesCategory. The feed is
// hidden first, and its flag stays set so that closeMoreGames can bring it back.
void MultiAppController::showMoreGames(const std::string&, const std::string&) {
  if (showingReview_ && webViewReview_) webViewReview_->hide();
  AppController::showMoreGames();
}

void MultiAppController::showMoreGamesCategory(const std::string& category) {
  if (showingReview_ && webViewReview_) webViewReview_->hide();
  AppController::showMoreGames(category);
}

void MultiAppController::showMorePocketChangeGames() {
  if (showingReview_ && webViewReview_) webViewReview_->hide();
  auto address = ALSettings::getSetting("rmg");
  // The qualified call goes straight to the base class; a plain one would dispatch to the override
  // above, which drops the address.
  AppController::showMoreGames("", address && !address->empty() ? *address
                                                                : GameWrapper::DEFAULT_REWARDS_MORE_GAMES_URL);
}

void MultiAppController::closeMoreGames() {
  // The feed belongs to the launcher, so it returns only when the launcher is on stage and not
  // over a running game.
  if (launcherOnStage() && showingReview_ && webViewReview_) webViewReview_->show();
  AppController::closeMoreGames();
}

void MultiAppController::showPocketChangeShop() {
  QVGameWrapper* shell = QVGameWrapper::instance;
  if (shell && shell->pocketChangeActive) ShellServices::current().pocketChange->showShop();
}

// The first link with an equal package name wins, and the statistic is logged before the address
// is opened. An unknown package, or a missing context, only leaves a log line.
void MultiAppController::openAppPurchasePage(const std::string& packageId) {
  textDebug("open app purchase:" + packageId);
  if (context_) {
    for (const AppPurchasePageLinks& link : context_->directLinks) {
      if (link.packageName != packageId) continue;
      ShellServices::current().gameData->logStat(IGameDataAPI::STAT_OPEN_APP_PURCHASE_PAGE, packageId);
      if (urlHandler_) urlHandler_->handleURL(SimpleURL::parseString(link.url));
      return;
    }
  }
  log("Unable to determine link URL when trying to open app purchase page for: " + packageId);
}

void MultiAppController::logError(const std::string& text) {
  rt::logError(RT_TAG, text);
  log(text, 2);
}

}  // namespace shell
