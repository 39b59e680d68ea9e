#include "MenuSystem/ScreenManager.h"

#include <utility>

#include "Engine/IGameLogic.h"
#include "Engine/ISaveSystem.h"
#include "GameLogic/SoundsManager.h"
#include "MenuSystem/Screens/CongratulationsScreen.h"
#include "MenuSystem/Screens/CreditsScreen.h"
#include "MenuSystem/Screens/LevelsScreen.h"
#include "MenuSystem/Screens/MenuScreen.h"
#include "SponsorSplashScreen.h"
#include "art/ScreenArt.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/core/Log.h"

namespace game {

namespace {

constexpr const char* TAG = "ScreenManager";

// The background is 670 by 520 design units, so it overhangs the module area on every side.
constexpr double BACKGROUND_X = -22;
constexpr double BACKGROUND_Y = -43;
constexpr double BACKGROUND_WIDTH = 1072;
constexpr double BACKGROUND_HEIGHT = 650;

}  // namespace

std::shared_ptr<ScreenManager> ScreenManager::create(Services services) {
  if (!services.gameLogic || !services.saveSystem)
    throw rt::Error("ScreenManager needs the game logic and the save system");
  auto manager = rt::make<ScreenManager>(std::move(services));
  manager->changeToSponsorSplash();
  return manager;
}

ScreenManager::ScreenManager(Services services) : services_(std::move(services)) {
  setName("screenManager");
  background_ = art::makeBackground();
  background_->setName("background");
  background_->setPosition(BACKGROUND_X, BACKGROUND_Y);
  background_->setWidth(BACKGROUND_WIDTH);
  background_->setHeight(BACKGROUND_HEIGHT);
  addChild(background_);

  sponsorLogo_ = art::makeSponsorLogo();
  sponsorLogo_->setName("sponsorLogo");
  sponsorLogo_->setScaleX(BaseScreen::SCALE_X);
  sponsorLogo_->setScaleY(BaseScreen::SCALE_Y);
  addChild(sponsorLogo_);
}

ScreenManager::~ScreenManager() = default;

std::shared_ptr<ScreenManager> ScreenManager::self() {
  return std::static_pointer_cast<ScreenManager>(shared_from_this());
}

void ScreenManager::changeToSponsorSplash() {
  if (current_) {
    rt::logWarning(TAG, "the sponsor splash is only ever the first screen");
    return;
  }
  auto splash = rt::make<SponsorSplashScreen>(self());
  addChild(splash);
  current_ = splash;
  splash->Show();
  // The main menu that follows is built within the frame that ends the splash: its fonts are loaded
  // now, on the loop's next turn (after the splash's first frame), rather than in that frame.
  rt::Runtime::current().loop().post([] { MenuScreen::prepareText(); });
}

void ScreenManager::changeToMenuScreen() {
  requestChange(Target::Menu);
  // The menu music starts with the request, so it is heard over the exit of the screen before;
  // from the splash the menu is already on show by now.
  gameLogic().soundsManager().playBackMusic(SoundsManager::MENU_MUSIC);
}

void ScreenManager::changeToLevelsScreen() { requestChange(Target::Levels); }
void ScreenManager::changeToGameScreen() { requestChange(Target::Game); }
void ScreenManager::changeToCreditsScreen() { requestChange(Target::Credits); }
void ScreenManager::changeToCongratsScreen() { requestChange(Target::Congrats); }

void ScreenManager::requestChange(Target target) {
  std::shared_ptr<BaseScreen> leaving = current_;
  if (!leaving) return;
  ++pending_;
  // One hook per request, run once. A second request during the same exit adds a second hook to
  // the same screen; its exit takes over the first, "HIDED" comes once, and the hooks run in turn.
  auto hook = std::make_shared<rt::ListenerId>();
  std::weak_ptr<ScreenManager> weakManager = self();
  std::weak_ptr<BaseScreen> weakLeaving = leaving;
  *hook = leaving->addEventListener(BaseScreen::HIDED, [hook, weakManager, weakLeaving, target](rt::Event&) {
    if (auto screen = weakLeaving.lock()) screen->removeEventListener(*hook);
    auto manager = weakManager.lock();
    if (!manager) return;
    --manager->pending_;
    manager->completeChange(target);
  });
  leaving->Hide();
}

void ScreenManager::completeChange(Target target) {
  if (current_ && current_->parent() == this) removeChild(current_);
  std::shared_ptr<BaseScreen> next = target == Target::Game ? buildGameScreen() : build(target);
  const bool game = next != nullptr && target == Target::Game;
  // A build without its game screen: the player lands on the main menu rather than nowhere.
  if (!next) next = build(Target::Menu);
  addChild(next);
  current_ = next;
  if (game) gameLogic().fastChangeLevel(gameLogic().currentLevelNumber());
  next->Show();
  if (game) gameLogic().soundsManager().playBackMusic(SoundsManager::GAME_MUSIC);
}

std::shared_ptr<BaseScreen> ScreenManager::buildGameScreen() {
  std::shared_ptr<BaseScreen> screen;
  if (services_.makeGameScreen) screen = services_.makeGameScreen(self());
  if (!screen) rt::logError(TAG, "no game screen is available; showing the main menu");
  return screen;
}

std::shared_ptr<BaseScreen> ScreenManager::build(Target target) {
  auto manager = self();
  switch (target) {
    case Target::Levels: return rt::make<LevelsScreen>(manager);
    case Target::Credits: return rt::make<CreditsScreen>(manager);
    case Target::Congrats: return rt::make<CongratulationsScreen>(manager);
    case Target::Menu:
    case Target::Game: break;
  }
  return rt::make<MenuScreen>(manager);
}

void ScreenManager::update() {
  if (current_) current_->update();
}

}  // namespace game
