/*
 * Builds the main menu with its four caption buttons parked above the top edge; Show then drops
 * them into place one after another, and Hide sends them and the title out below the bottom. The
 * end of the last exit movement calls Hided, which reports the exit as finished. Clicks reach the
 * screen manager through weak pointers, so the menu never keeps its owner alive.
 */
#include "MenuSystem/Screens/MenuScreen.h"

#include "Engine/IGameLogic.h"
#include "MenuSystem/HostCalls.h"
#include "MenuSystem/MenuElements/SoundButton.h"
#include "MenuSystem/ScreenManager.h"
#include "art/ScreenArt.h"
#include "qvgameapi/QVGameAPI.h"
#include "rt/core/Error.h"

namespace game {

namespace {

constexpr double CENTRE_X = 320;
constexpr double ENTRY_TIME = 0.5;
constexpr double EXIT_TIME = 0.4;
constexpr double GONE_Y = 500 + BaseScreen::CELL_HEIGHT;  // 589.85, below the bottom edge
constexpr double TITLE_GONE_Y = 600 + BaseScreen::CELL_HEIGHT;  // 689.85
constexpr double ICON_SIZE = 30;
constexpr const char* LEVELS = "Levels";
constexpr const char* PLAY = "Play";
constexpr const char* MORE_GAMES = "More Games";
constexpr const char* CREDITS = "Credits";

}  // namespace

MenuScreen::MenuScreen(std::weak_ptr<ScreenManager> manager) : manager_(std::move(manager)) {
  setName("menuScreen");
  // The manager must already be held by a shared pointer here, as its game logic supplies the
  // sounds manager for the sound button below.
  auto owner = manager_.lock();
  if (!owner) throw rt::Error("the main menu needs its screen manager");

  title_ = art::makeTitle();
  title_->setName("title");
  title_->setPosition(CENTRE_X, 120);

  // Turns a manager method into a click action. The manager is locked at the click, so a click
  // after it has gone does nothing.
  auto request = [weak = manager_](void (ScreenManager::*change)()) {
    return [weak, change] {
      if (auto m = weak.lock()) ((*m).*change)();
    };
  };
  levels_ = rt::make<MenuButton>("levelsBtn", art::makeCaptionButton(LEVELS, art::ButtonColor::Green),
                                 request(&ScreenManager::changeToLevelsScreen));
  // Made without an action because the action needs a pointer to the button itself; that pointer
  // is weak, since a shared one would make the button own itself and never be freed.
  play_ = rt::make<MenuButton>("playBtn", art::makeCaptionButton(PLAY, art::ButtonColor::Orange));
  // Play always starts at level 1, and asks only once.
  play_->setAction([weak = manager_, play = std::weak_ptr<MenuButton>(play_)] {
    auto m = weak.lock();
    if (auto button = play.lock()) button->disable();
    if (!m) return;
    // Set before the change of screen is requested, so that whatever the change builds already
    // finds level 1.
    m->gameLogic().setCurrentLevelNumber(1);
    m->changeToGameScreen();
  });
  moreGames_ = rt::make<MenuButton>("moreGamesBtn",
                                    art::makeCaptionButton(MORE_GAMES, art::ButtonColor::Blue), [] {
                                      host::showMoreGames();
                                    });
  credits_ = rt::make<MenuButton>("creditsBtn", art::makeCaptionButton(CREDITS, art::ButtonColor::Purple),
                                  request(&ScreenManager::changeToCreditsScreen));
  for (const auto& button : {levels_, play_, moreGames_, credits_}) placeAboveTop(button, CENTRE_X);

  sound_ = rt::make<SoundButton>(owner->gameLogic().soundsManager());
  close_ = rt::make<MenuButton>("closeBtn", art::makeIconButton(art::Icon::Close), [] { host::requestQuit(); });
  for (const auto& icon : {sound_, close_}) {
    icon->setWidth(ICON_SIZE);
    icon->setHeight(ICON_SIZE);
  }
  sound_->setPosition(560, 25);
  close_->setPosition(600, 25);

  addElement(title_);
  addElement(levels_);
  addElement(play_);
  addElement(moreGames_);
  addElement(credits_);
  addElement(sound_);
  addElement(close_);
}

MenuScreen::~MenuScreen() = default;

void MenuScreen::prepareText() {
  art::prepareTitleAndCaptionText(std::string(PLAY) + " " + LEVELS + " " + MORE_GAMES + " " + CREDITS);
}

// With the host's switch on, Credits takes y 400 and More Games 450; with it off they trade
// places.
std::shared_ptr<MenuButton> MenuScreen::thirdSlot() const {
  return host::showMoreGamesButtons() ? credits_ : moreGames_;
}

std::shared_ptr<MenuButton> MenuScreen::fourthSlot() const {
  return host::showMoreGamesButtons() ? moreGames_ : credits_;
}

void MenuScreen::Show() {
  BaseScreen::Show();
  scaleToModule();
  host::reportGameState(QVGameAPI::GAMESTATE_MAIN_MENU);
  moveY(play_, 300, ENTRY_TIME, 0, "easeOutBack");
  moveY(levels_, 350, ENTRY_TIME, 0.3, "easeOutBack");
  moveY(thirdSlot(), 400, ENTRY_TIME, 0.6, "easeOutBack");
  moveY(fourthSlot(), 450, ENTRY_TIME, 0.9, "easeOutBack");
}

void MenuScreen::Hide() {
  auto weak = weakSelf<MenuScreen>();
  moveY(title_, TITLE_GONE_Y, EXIT_TIME);
  moveY(play_, GONE_Y, 0.15, 0, "easeOutBack");
  moveY(levels_, GONE_Y, EXIT_TIME, 0.3, "easeOutBack");
  moveY(thirdSlot(), GONE_Y, EXIT_TIME, 0.45, "easeOutBack");
  // The callback belongs on the movement that ends last: this one ends at 0.6 + 0.4 = 1.0 s, the
  // third slot at 0.85 s and Levels at 0.7 s. Changed timings must keep that order, or the exit is
  // reported while buttons still move.
  moveY(fourthSlot(), GONE_Y, EXIT_TIME, 0.6, "easeOutBack", [weak] {
    if (auto screen = weak.lock()) screen->Hided();
  });
}

}  // namespace game
