/*
 * Connects the stage, the game wrapper and the overlays drawn above the game. Stage events come in
 * through the listeners set in the constructor and commands from the game through the wrapper's
 * signaller; they lead to notices for the game or to a change in what the stage shows.
 * isStageActive_ keeps repeated activate or deactivate events from being passed on twice, and
 * showingMoreGames_ decides who gets the back key first.
 */
#include "qvgamewrapper/AppController.h"

#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/QVGameWrapper.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/store/LocalStore.h"
#include "ui/InlineCommand.h"
#include "ui/TestHarness.h"

namespace shell {

namespace {
constexpr const char* RT_TAG = "AppController";
}  // namespace

AppController::AppController(rt::Stage& stage, const rt::Rect& screenRect, std::shared_ptr<AppContext> context)
    : stage_(stage), screenRect_(screenRect), context_(std::move(context)) {
  gameWrapper = std::make_shared<GameWrapper>(stage_, screenRect_, context_, *this);
  gameWrapper->signaller.bind([this](const std::string& command) { onGameEvent(command); });

  if (context_ && context_->testing) {
    harness_ = std::make_shared<TestHarness>();
    std::vector<std::shared_ptr<ICommand>> commands{std::make_shared<InlineCommand>(
        "Simulate Back Button", [this](const rt::ValueList&) { simulateBackButton(); })};
    harness_->createConsole(commands);
    // Both log functions hold the console weakly, so they do not keep it alive, and text logged
    // after it is gone is dropped.
    std::weak_ptr<TestHarness> console = harness_;
    LogFn consoleLog = [console](const std::string& text, int level) {
      if (auto harness = console.lock()) harness->log(text, level);
    };
    gameWrapper->log = consoleLog;
    log = consoleLog;
  }

  // Starting as active means the first deactivation pauses the game, while an activation with none
  // before it does nothing.
  isStageActive_ = true;
  activateListener_ = stage_.listen(rt::events::ACTIVATE, [this](rt::Event& e) { onActivate(e); });
  deactivateListener_ = stage_.listen(rt::events::DEACTIVATE, [this](rt::Event& e) { onDeactivate(e); });
  // Ahead of the game's own key listeners on the stage: a consumed back key never reaches them.
  keyListener_ = stage_.listen(
      rt::events::KEY_DOWN,
      [this](rt::Event& e) {
        if (auto* key = dynamic_cast<rt::KeyboardEvent*>(&e)) onMainKeyDown(*key);
      },
      false, 1000);
}

AppController::~AppController() {
  // Listeners go first, so that no stage event reaches a controller whose wrapper is being
  // dropped.
  activateListener_.reset();
  deactivateListener_.reset();
  keyListener_.reset();
  if (moreGamesShim_) moreGamesShim_->removeFromParent();
  if (resumeOverlaySprite_) resumeOverlaySprite_->removeFromParent();
  gameWrapper.reset();
}

void AppController::onMainKeyDown(rt::KeyboardEvent& event) {
  if (!rt::keys::isBackKey(event.keyCode)) return;
  textDebug("Back Button Pressed:" + std::to_string(event.keyCode));
  auto consume = [&] {
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  if (showingMoreGames_) {
    closeMoreGames();
    consume();
    return;
  }
  if (gameWrapper && gameWrapper->apiProxy) {
    const auto& apiClass = gameWrapper->apiProxy->apiClass();
    rt::Value flag = apiClass->hasMember("gameHandlesBackButton") ? apiClass->get("gameHandlesBackButton") : rt::Value();
    // Three cases: a true flag sends the notice and consumes the key; a false one leaves the key
    // to the system; an absent or null one also leaves the key, but does not touch the sleep
    // setting.
    if (!flag.isNull()) {
      if (flag.toBoolean()) {
        gameWrapper->notifyGame(GameWrapper::USER_PRESSED_BACK_BUTTON);
        consume();
      } else {
        // The system now acts on the key as for any app; the device may sleep again meanwhile.
        ShellServices::current().device->allowSleep();
      }
    }
  }
}

void AppController::simulateBackButton() {
  log("Simulating Device Back Button.  Your game must set a flag in the API in order to get this event.");
  // The event goes straight to the handler and not through the stage, so the game's own key
  // listeners do not see it.
  rt::KeyboardEvent event(rt::events::KEY_DOWN, rt::keys::BACK);
  onMainKeyDown(event);
}

void AppController::loadGame(const std::string& url) { gameWrapper->loadGame(url); }

void AppController::pauseGame() {
  gameWrapper->checkForPackages = true;
  gameWrapper->notifyGame(GameWrapper::GAME_PAUSING);
}

void AppController::quitGame() {
  textDebug("quitGame");
  gameWrapper->shutdownGame();
}

void AppController::showMoreGames(const std::string&, const std::string& baseAddress) {
  if (showingMoreGames_) return;
  const rt::Rect rect{stage_.x(), stage_.y(), stage_.stageWidth(), stage_.stageHeight()};
  auto close = std::make_shared<InlineCommand>("Close", [this](const rt::ValueList&) { closeMoreGames(); });
  auto page = ShellServices::current().moreGames->makeMoreGamesPage(rect, close, context_,
                                                                     gameWrapper->gameId.value_or(""), baseAddress);
  // Returning before any state changes keeps the back key with the game and sends it no notice of
  // a page that was not shown.
  if (!page) {
    rt::logWarning(RT_TAG, "the more-games page is not available in this build");
    log("the more-games page is not available in this build", 2);
    return;
  }
  showingMoreGames_ = true;
  moreGamesShim_ = std::move(page);
  stage_.addChild(moreGamesShim_);
  gameWrapper->notifyGame(GameWrapper::MORE_GAMES_SHOWING);
}

void AppController::closeMoreGames() {
  showingMoreGames_ = false;
  // The member is emptied before the page leaves the stage, so code run by the removal finds no
  // page there. The local pointer keeps the page alive until it is out.
  if (auto page = std::move(moreGamesShim_)) page->removeFromParent();
  gameWrapper->notifyGame(GameWrapper::MORE_GAMES_DISMISSED);
}

void AppController::quitApp() {
  QVGameWrapper* shell = QVGameWrapper::instance;
  if (shell && shell->useFlurry) ShellServices::current().sdks->stopFlurry();
  rt::Runtime& runtime = rt::Runtime::current();
  // The end comes on the next turn: the game may still be running the rest of the call that asked
  // for it, and its module is unmapped on that turn too.
  rt::DomainScope scope(runtime.systemDomain());
  // The task captures nothing and looks the runtime up again, so it does not depend on this
  // controller still existing. Stores are flushed before the loop is told to stop.
  runtime.loop().post([] {
    rt::Runtime& current = rt::Runtime::current();
    current.stores().flushAll();
    current.loop().stop();
  });
}

void AppController::notifyGame(const std::string& message) {
  if (gameWrapper) gameWrapper->notifyGame(message);
}

void AppController::onDeactivate(rt::Event&) {
  if (isStageActive_) {
    log("sending pause command to game");
    pauseGame();
  }
  isStageActive_ = false;
}

void AppController::onActivate(rt::Event&) {
  if (isStageActive_) return;
  IDevice& device = *ShellServices::current().device;
  QVGameWrapper* shell = QVGameWrapper::instance;
  // The orientation is put back before the game hears of the resume, and just when a starting one
  // was recorded and differs.
  if (device.supportsOrientationChange() && shell && shell->initialOrientation &&
      device.orientation() != *shell->initialOrientation)
    device.setOrientation(*shell->initialOrientation);
  // An absent stg also differs from "noScaleForced", so it does not hold the overlay back. While
  // the overlay is up the game has not been told to resume: activateGame sends GAME_RESUMED on the
  // click.
  if (context_ && context_->wrapperTapToResume && ALSettings::getSetting("stg") != "noScaleForced") {
    log("showing 'tap to resume' overlay");
    if (!resumeOverlaySprite_) makeResumeOverlay();
    stage_.addChild(resumeOverlaySprite_);
  } else {
    log("sending resume commmand to game");
    notifyGame(GameWrapper::GAME_RESUMED);
  }
  // Set even while the overlay waits for its click, so leaving again sends another pause.
  isStageActive_ = true;
}

void AppController::activateGame(rt::Event&) {
  log("sending resume commmand to game");
  if (resumeOverlaySprite_) resumeOverlaySprite_->removeFromParent();
  notifyGame(GameWrapper::GAME_RESUMED);
}

void AppController::makeResumeOverlay() {
  // Any other orientation text, the empty one included, gives the portrait size.
  const bool landscape = QVGameWrapper::ORIENTATION == "landscape";
  const double width = landscape ? 1024 : 600;
  const double height = landscape ? 600 : 1024;
  resumeOverlaySprite_ = rt::make<rt::Container>();
  resumeOverlaySprite_->setName("tapToResume");
  resumeOverlaySprite_->graphics().beginFill(0xFFFFFF, 0.9);
  resumeOverlaySprite_->graphics().drawRect(0, 0, width, height);
  resumeOverlaySprite_->graphics().endFill();
  resumeText_ = rt::make<rt::TextField>();
  rt::TextFormat format;
  format.font = "Arial";
  format.size = 18;
  format.align = rt::TextAlign::Center;
  resumeText_->setFormat(format);
  resumeText_->setFieldSize(150, 30);
  resumeText_->setSelectable(false);
  resumeText_->setText(TAP_TO_RESUME_TEXT);
  // Landscape puts the field at x = (1024 - 150) / 2 = 437 and y = 600 / 2 - 10 = 290; portrait
  // puts it at 225 and 502.
  resumeText_->setPosition((width - 150) / 2, height / 2 - 10);
  resumeOverlaySprite_->addChild(resumeText_);
  resumeOverlaySprite_->addEventListener(rt::events::CLICK, [this](rt::Event& e) { activateGame(e); });
}

void AppController::onGameQuit() { quitGame(); }

// Commands other than these two are ignored here.
void AppController::onGameEvent(const std::string& command) {
  if (command == GameWrapper::REQUEST_SHOW_MORE_GAMES) {
    showMoreGames();
  } else if (command == GameWrapper::REQUEST_QUIT_GAME) {
    onGameQuit();
  }
}

}  // namespace shell
