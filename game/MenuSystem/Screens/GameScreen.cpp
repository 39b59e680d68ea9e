#include "MenuSystem/Screens/GameScreen.h"

#include "Engine/Levels/Level.h"
#include "GameLogic/GameLogic.h"
#include "MenuSystem/HostCalls.h"
#include "qvgameapi/QVGameAPI.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/events/Event.h"

namespace game {

namespace {

constexpr const char* TAG = "GameScreen";
constexpr const char* AD_LOCATION = "playing";

}  // namespace

GameScreen::GameScreen(std::weak_ptr<ScreenManager> manager, std::shared_ptr<GameLogic> logic)
    : manager_(std::move(manager)), logic_(std::move(logic)) {
  setName("gameScreen");
  auto owner = manager_.lock();
  if (!owner) throw rt::Error("the game screen needs its screen manager");
  if (!logic_) throw rt::Error("the game screen needs the game logic");

  // The bar belongs to this screen and goes with it, so its buttons may reach the screen directly.
  GameMenu::Actions actions;
  actions.levels = [this] { onLevelsPressed(); };
  actions.restart = [this] { onRestartPressed(); };
  topBar_ = rt::make<GameMenu>(GameMenu::BAR_X, GameMenu::BAR_Y, logic_->soundsManager(), std::move(actions));
  addElement(topBar_);

  // The one game logic comes along with each game screen; the top bar, attached in Show, lies above it.
  addEventListener(rt::events::ADDED_TO_STAGE, [this](rt::Event& event) {
    if (event.target() != this) return;
    if (logic_->parent() != this) addChildAt(logic_, 0);
  });
}

GameScreen::~GameScreen() = default;

GameScreenFactory GameScreen::factory(std::weak_ptr<GameLogic> logic) {
  return [logic](const std::shared_ptr<ScreenManager>& manager) -> std::shared_ptr<BaseScreen> {
    auto owned = logic.lock();
    if (!owned) return nullptr;
    return rt::make<GameScreen>(manager, std::move(owned));
  };
}

void GameScreen::Show() {
  if (logic_->parent() != this) addChildAt(logic_, 0);
  BaseScreen::Show();

  // The level flow's hooks now belong to this screen; an earlier game screen has been dropped.
  auto weak = weakSelf<GameScreen>();
  logic_->setOnAdvertDue([weak] {
    auto screen = weak.lock();
    if (screen && screen->isCurrent()) screen->showAd();
  });
  std::weak_ptr<ScreenManager> manager = manager_;
  logic_->setOnGameFinished([manager] {
    if (auto m = manager.lock()) m->changeToCongratsScreen();
  });

  logic_->showLevel();
  // Once per appearance: levels reached by winning inside this screen are shown by the level flow.
  host::reportGameState(QVGameAPI::GAMESTATE_PLAYING);
  scaleToModule();
}

void GameScreen::Hide() {
  // The level is already on its way out; a second request waits for the same end.
  if (exitSubscribed_ || exited_) return;
  exitSubscribed_ = true;
  auto weak = weakSelf<GameScreen>();
  exitListener_ = logic_->listen(GameLogic::COMPLETE, [weak](rt::Event&) {
    if (auto screen = weak.lock()) screen->onLogicComplete();
  });
  logic_->Hide();
}

void GameScreen::onLogicComplete() {
  if (!exitSubscribed_) return;
  exitListener_.reset();
  exitSubscribed_ = false;
  exited_ = true;
  Hided();
}

void GameScreen::update() {
  if (!exited_) logic_->update();
}

void GameScreen::showAd() { host::show3rdPartyAd(AD_LOCATION, ""); }

void GameScreen::onLevelsPressed() {
  const auto& level = logic_->currentLevel();
  if (level && level->showed()) {
    level->setPaused(true);
    topBar_->levelsButton()->disable();
  }
  if (auto m = manager_.lock()) m->changeToLevelsScreen();
}

void GameScreen::onRestartPressed() {
  auto m = manager_.lock();
  // A level built afresh under a pending change would never raise the end the change waits for.
  if (!m || m->changePending() || exitSubscribed_ || exited_) {
    rt::logInfo(TAG, "restart ignored while the screen is being left");
    return;
  }
  logic_->restart();
  logic_->showLevel();
}

bool GameScreen::isCurrent() const {
  auto m = manager_.lock();
  return m && m->currentScreen().get() == this;
}

}  // namespace game
