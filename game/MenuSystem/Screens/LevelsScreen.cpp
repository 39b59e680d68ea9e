/*
 * Runs the level selection as a chain of tweens in which the end of one stage starts the next.
 * Show drops the tiles, the last tile's landing calls entryEnded, and that makes the open tiles
 * clickable and brings Back in. Leaving goes the other way through exit, which both Hide and a
 * clicked tile use with their own end action. Positions are relative to the screen's origin, so a
 * design y is the value here plus 240.
 */
#include "MenuSystem/Screens/LevelsScreen.h"

#include "Engine/IGameLogic.h"
#include "Engine/ISaveSystem.h"
#include "MenuSystem/HostCalls.h"
#include "MenuSystem/MenuElements/SoundButton.h"
#include "MenuSystem/ScreenManager.h"
#include "art/ScreenArt.h"
#include "qvgameapi/QVGameAPI.h"
#include "rt/core/Error.h"
#include "rt/events/Event.h"

namespace game {

namespace {

constexpr int LEVELS = 24;
constexpr double CENTRE_X = 512;
constexpr double CENTRE_Y = 300;
constexpr double TILE_START_Y = -305;
constexpr double FIRST_COLUMN_X = -162;
constexpr double COLUMN_STEP = 65;
constexpr double FIRST_ROW_Y = -129.5;
constexpr double ROW_STEP = 65;
constexpr double TILE_ENTRY_TIME = 0.5;
constexpr double BACK_SHOWN_Y = 210;  // design 450
constexpr double BACK_SHOW_TIME = 0.5;
constexpr double BACK_GONE_Y = 280;  // design 520, below the bottom edge
constexpr double BACK_EXIT_TIME = 0.3;
constexpr double TILE_GONE_Y = 300 + BaseScreen::CELL_HEIGHT;  // design 629.85
constexpr double TILE_EXIT_TIME = 0.5;
constexpr double ICON_SIZE = 30;

}  // namespace

// Levels count from 1 and fill the grid row by row. Level 8 gives (8 - 1) % 6 = 1, so x = -162 +
// 65 = -97; its row is 7 / 6 = 1, so y = -129.5 + 65 = -64.5.
double LevelsScreen::columnX(int level) { return FIRST_COLUMN_X + COLUMN_STEP * ((level - 1) % COLUMNS); }

double LevelsScreen::rowY(int level) { return FIRST_ROW_Y + ROW_STEP * ((level - 1) / COLUMNS); }

LevelsScreen::LevelsScreen(std::weak_ptr<ScreenManager> manager) : manager_(std::move(manager)) {
  setName("levelsScreen");
  auto owner = manager_.lock();
  if (!owner) throw rt::Error("the level selection needs its screen manager");
  setPosition(CENTRE_X, CENTRE_Y);

  back_ = rt::make<MenuButton>("backButton", art::makeCaptionButton("Back", art::ButtonColor::Pink), [weak = manager_] {
    if (auto m = weak.lock()) m->changeToMenuScreen();
  });
  back_->setPosition(0, -320 - back_->height());
  addElement(back_);

  const ISaveSystem& save = owner->saveSystem();
  for (int level = 1; level <= LEVELS; ++level) {
    auto tile = rt::make<LevelSelection>(level, save.isOpen(level));
    // A tile starts in its final column, so the entry only has to move it down.
    tile->setPosition(columnX(level), TILE_START_Y);
    tiles_.push_back(tile);
    addElement(tile);
  }

  sound_ = rt::make<SoundButton>(owner->gameLogic().soundsManager());
  moreGames_ = rt::make<MenuButton>("moreGamesBtn", art::makeIconButton(art::Icon::MoreGames),
                                    [] { host::showMoreGames(); });
  for (const auto& icon : {sound_, moreGames_}) {
    icon->setWidth(ICON_SIZE);
    icon->setHeight(ICON_SIZE);
  }
  // The icons are placed here but not attached: Show adds them as children and the end of Hide
  // takes them out again.
  sound_->setPosition(280, -215);
  moreGames_->setPosition(240, -215);
}

LevelsScreen::~LevelsScreen() = default;

void LevelsScreen::Show() {
  BaseScreen::Show();
  scaleToModule();
  host::reportGameState(QVGameAPI::GAMESTATE_LEVEL_SELECT);
  addChild(sound_);
  addChild(moreGames_);
  auto weak = weakSelf<LevelsScreen>();
  for (const auto& tile : tiles_) {
    // The tiles all move for the same time, so the last one's landing stands for the whole grid.
    const bool last = tile == tiles_.back();
    moveY(tile, rowY(tile->levelNum()), TILE_ENTRY_TIME, 0, "easeOutBack", last ? std::function<void()>([weak] {
      if (auto screen = weak.lock()) screen->entryEnded();
    }) : std::function<void()>());
  }
}

void LevelsScreen::entryEnded() {
  tilesListening_ = true;
  auto weak = weakSelf<LevelsScreen>();
  for (const auto& tile : tiles_) {
    // Locked tiles get neither a listener nor their controls, so a click on one starts nothing.
    if (!tile->isOpen()) continue;
    const int level = tile->levelNum();
    tile->addEventListener(rt::events::CLICK, [weak, level](rt::Event&) {
      if (auto screen = weak.lock()) screen->tileClicked(level);
    });
    tile->controllsOn();
  }
  moveY(back_, BACK_SHOWN_Y, BACK_SHOW_TIME);
}

void LevelsScreen::exit(std::function<void()> endAction) {
  auto weak = weakSelf<LevelsScreen>();
  // Back takes 0.3 s and the tiles then 0.5 s, so endAction runs after about 0.8 s. If the screen
  // is released in between, endAction is not run.
  moveY(back_, BACK_GONE_Y, BACK_EXIT_TIME, 0, "", [weak, endAction = std::move(endAction)] {
    auto screen = weak.lock();
    if (!screen) return;
    for (const auto& tile : screen->tiles_) tile->controllsOff();
    for (const auto& tile : screen->tiles_) {
      const bool last = tile == screen->tiles_.back();
      moveY(tile, TILE_GONE_Y, TILE_EXIT_TIME, 0, "", last ? endAction : std::function<void()>());
    }
  });
}

void LevelsScreen::Hide() {
  auto weak = weakSelf<LevelsScreen>();
  exit([weak] {
    // The shared pointer holds the screen until the icons are removed, even if Hided leads to its
    // release.
    auto screen = weak.lock();
    if (!screen) return;
    screen->Hided();
    for (const auto& icon : {screen->sound_, screen->moreGames_})
      if (icon->parent() == screen.get()) screen->removeChild(icon);
  });
}

void LevelsScreen::tileClicked(int level) {
  std::weak_ptr<ScreenManager> weakManager = manager_;
  exit([weakManager, level] {
    auto manager = weakManager.lock();
    if (!manager) return;
    // The number has to be set before the change, because the game screen shows the game logic's
    // current level when it appears.
    manager->gameLogic().setCurrentLevelNumber(level);
    manager->changeToGameScreen();
  });
}

}  // namespace game
