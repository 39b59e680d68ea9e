// The built-in levels through the real level: a picture of each on the game screen after its drop-in
// with the element menu shown (its icons inside the design space), every level's board, hero and
// placeable elements inside the design space and clear of the top bar, and each level's recorded
// solution played by clicks on the menu and the cells until won.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Engine/Levels/CellsMap/CellProperties/EmptyPropertie.h"
#include "Engine/Levels/XMLPar/XMLParser.h"
#include "MenuSystem/MenuElements/GameMenu.h"
#include "MenuSystem/Screens/BaseScreen.h"
#include "rt/display/Bitmap.h"
#include "support/LevelFixture.h"
#include "support/Solutions.h"

namespace game {
namespace {

struct BuiltInRun : testing::LevelRun {
  explicit BuiltInRun(testing::Host host = testing::Host::DesignSpace) : LevelRun(false, host) {
    for (int n = 1; n <= Constants::LEVELS_COUNT; ++n) levels[n] = XMLParser::readLevel(n);
  }
};

constexpr std::uint32_t BACKGROUND = 0x2B6FA8;

// Whether the picture's pixel at a stage point is something drawn over the stage's background.
bool drawnAt(const rt::BitmapData& picture, double x, double y) {
  const std::uint32_t p = picture.getPixel32(static_cast<int>(x), static_cast<int>(y));
  int distance = 0;
  for (int shift : {0, 8, 16}) distance += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((BACKGROUND >> shift) & 0xFF));
  return distance > 24;
}

// The share of a stage box's pixels that are drawn over the background.
double coverage(const rt::BitmapData& picture, const rt::Rect& box) {
  int drawn = 0, all = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
      if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) continue;
      ++all;
      drawn += drawnAt(picture, x, y);
    }
  return all ? static_cast<double>(drawn) / all : 0;
}

bool inside(const rt::Rect& box, double x, double y) {
  return x >= box.x && x <= box.x + box.width && y >= box.y && y <= box.y + box.height;
}

// The game screen's top bar over the hosted level, as the game screen lays it over the game logic.
std::shared_ptr<GameMenu> addTopBar(BuiltInRun& run) {
  auto bar = rt::make<GameMenu>(GameMenu::BAR_X, GameMenu::BAR_Y, run.logic->soundsManager(), GameMenu::Actions{});
  run.screen->addChild(bar);
  return bar;
}

TEST(LevelPictures, everyLevelOnTheGameScreenWithEveryMenuIconInsideTheDesignSpace) {
  for (int n = 1; n <= Constants::LEVELS_COUNT; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    BuiltInRun run(testing::Host::GameScreen);
    addTopBar(run);
    ASSERT_TRUE(run.play(n));
    run.settleMenu();
    run.harness.stage().setBackgroundColor(BACKGROUND);
    run.harness.moveTo(672, 375);
    run.frames(1);

    // Every icon lies inside the 640 by 480 design space and in its own button's column: centred on
    // the button and no wider than the widest icon the menu draws.
    const auto& buttons = run.level().obMenu()->buttons();
    ASSERT_EQ(buttons.size(), XMLParser::getElems(n).size());
    std::vector<rt::Rect> icons;
    for (std::size_t k = 0; k < buttons.size(); ++k) {
      SCOPED_TRACE("button " + std::to_string(k + 1));
      const rt::Rect icon = buttons[k]->icon()->getBounds(run.logic.get());
      EXPECT_GE(icon.x, 0);
      EXPECT_GE(icon.y, 0);
      EXPECT_LE(icon.x + icon.width, Constants::SCREEN_WIDTH);
      EXPECT_LE(icon.y + icon.height, Constants::SCREEN_HEIGHT);
      EXPECT_NEAR(icon.x + icon.width / 2, ObMenu::restX(static_cast<int>(k) + 1), 1);
      EXPECT_LE(icon.width, 75.5);
      icons.push_back(buttons[k]->icon()->getBounds(&run.harness.stage()));
    }

    char name[32];
    std::snprintf(name, sizeof name, "level-%02d.png", n);
    const auto picture = rt::BitmapData::load(run.harness.writePng(name));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 1024);
    ASSERT_EQ(picture->height(), 600);
    // What the picture shows: each icon over its button, the start button, the board; and the stage's
    // background in the corners that nothing covers.
    for (const rt::Rect& icon : icons) EXPECT_GT(coverage(*picture, icon), 0.5);
    EXPECT_TRUE(drawnAt(*picture, 320 * 1.6, 440 * 1.25));
    const rt::Rect board = run.level().grid()->getBounds(&run.harness.stage());
    EXPECT_GT(coverage(*picture, board), 0.3);
    int bare = 0;
    for (const auto& [x, y] : {std::pair{2.0, 597.0}, {1021.0, 597.0}, {1021.0, 2.0}}) {
      if (inside(board, x, y)) continue;
      ++bare;
      EXPECT_FALSE(drawnAt(*picture, x, y)) << x << "," << y;
    }
    EXPECT_GE(bare, 1);
  }
}

// One thing the board shows, named for the failure messages.
struct Shown {
  std::string what;
  std::shared_ptr<rt::DisplayObject> object;
};

std::string named(const char* what, Place p) { return std::string(what) + " " + p.toString(); }

// Whether the drawn shapes of an object reach into a stage box, tried a pixel apart.
bool reaches(const rt::DisplayObject& object, const rt::Rect& box) {
  const rt::Rect where = object.getBounds(object.stage()).intersected(box);
  if (where.empty()) return false;
  for (double y = where.y + 0.5; y < where.bottom(); y += 1)
    for (double x = where.x + 0.5; x < where.right(); x += 1)
      if (object.hitTestPoint(x, y, true)) return true;
  return false;
}

// Over a second of their animations (the exit's flag waves and its glow pulses), each thing stays
// inside the 640 by 480 design space, but for less than half a screen pixel, and none of its drawing
// lies under a button of the top bar.
void expectFramed(BuiltInRun& run, const GameMenu& bar, const std::vector<Shown>& shown) {
  constexpr double SLACK_X = 0.5 / BaseScreen::SCALE_X, SLACK_Y = 0.5 / BaseScreen::SCALE_Y;
  const std::vector<std::shared_ptr<rt::DisplayObject>> buttons = {bar.moreGamesButton(), bar.levelsButton(),
                                                                   bar.restartButton(), bar.soundButton()};
  std::vector<rt::Rect> extent(shown.size());
  std::vector<std::string> under(shown.size());
  for (int frame = 0; frame < 60; frame += 3) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
      extent[i] = extent[i].united(shown[i].object->getBounds(run.logic.get()));
      for (const auto& button : buttons)
        if (under[i].empty() && reaches(*shown[i].object, button->getBounds(&run.harness.stage())))
          under[i] = button->name();
    }
    run.frames(3);
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const rt::Rect& e = extent[i];
    EXPECT_TRUE(e.x >= -SLACK_X && e.y >= -SLACK_Y && e.right() <= Constants::SCREEN_WIDTH + SLACK_X &&
                e.bottom() <= Constants::SCREEN_HEIGHT + SLACK_Y)
        << shown[i].what << " spans x " << e.x << " to " << e.right() << ", y " << e.y << " to " << e.bottom();
    EXPECT_EQ(under[i], "") << shown[i].what << " lies under the top bar's " << under[i];
  }
}

TEST(LevelFraming, everyCellTheHeroAndEveryPlaceableElementStandInsideTheDesignSpaceClearOfTheTopBar) {
  for (int n = 1; n <= Constants::LEVELS_COUNT; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    BuiltInRun run(testing::Host::GameScreen);
    const auto bar = addTopBar(run);
    ASSERT_TRUE(run.play(n));
    run.settleMenu();

    // Each cell with its tile and the element the level gives it (the exit's flag among them), and
    // the hero on its start cell.
    std::vector<Shown> shown;
    std::vector<std::shared_ptr<Cell>> open;
    for (int y = 0; y < Map::CELLS_Y; ++y)
      for (int x = 0; x < Map::CELLS_X; ++x)
        if (auto cell = run.cell(x, y)) {
          shown.push_back({named("cell", cell->cellNum()), cell});
          if (cell->reactsToClicks() && !cell->busy()) open.push_back(cell);
        }
    for (const auto& hero : run.level().objectsManager()->objects())
      shown.push_back({named("hero on", hero->startCell()), hero});
    expectFramed(run, *bar, shown);

    // Every element the menu offers, on every cell that could take it.
    for (const auto& button : run.level().obMenu()->buttons()) {
      SCOPED_TRACE("element of button " + std::to_string(button->id()));
      std::vector<Shown> placed;
      for (const auto& cell : open) {
        cell->setProperties(button->properties());
        placed.push_back({named("element on", cell->cellNum()), cell});
      }
      expectFramed(run, *bar, placed);
      for (const auto& cell : open) cell->setProperties(rt::make<EmptyPropertie>(999));
    }
  }
}

TEST(LevelPictures, theMenusWhilePlacing) {
  BuiltInRun run;
  ASSERT_TRUE(run.play(7));
  run.settleMenu();
  run.harness.stage().setBackgroundColor(BACKGROUND);
  // The arrow button's only element placed (its button faded, still "x1"), a wall picked up and held
  // under the cursor, and the back button available.
  const auto placement = solver::recordedSolutions()[6].placements[0];
  ASSERT_TRUE(run.harness.click(run.button(placement.button)));
  ASSERT_TRUE(run.harness.click(*run.cell(placement.x, placement.y)));
  ASSERT_TRUE(run.harness.click(run.button(1)));
  run.harness.moveTo(330, 250);
  run.frames(1);
  EXPECT_TRUE(run.level().startPauseMenu()->backAvailable());
  const auto picture = rt::BitmapData::load(run.harness.writePng("level-menus-placing.png"));
  ASSERT_TRUE(picture);
  // The held wall is drawn under the pointer, and the back button beside the start button.
  auto held = Cursor::getCursor()->propertieClip();
  ASSERT_NE(held, nullptr);
  EXPECT_GT(coverage(*picture, held->getBounds(&run.harness.stage())), 0.5);
  EXPECT_TRUE(drawnAt(*picture, StartPauseMenuMain::BACK_X, StartPauseMenuMain::BUTTON_Y));
  EXPECT_TRUE(drawnAt(*picture, StartPauseMenuMain::BUTTON_X, StartPauseMenuMain::BUTTON_Y));
}

TEST(LevelSolutions, everyRecordedSolutionWinsItsLevelByClicks) {
  for (const auto& solution : solver::recordedSolutions()) {
    SCOPED_TRACE("level " + std::to_string(solution.level));
    BuiltInRun run;
    ASSERT_TRUE(run.play(solution.level));
    run.settleMenu();
    run.drive();
    for (const auto& p : solution.placements) {
      ASSERT_TRUE(run.harness.click(run.button(p.button))) << "button " << p.button;
      ASSERT_NE(run.level().selectedCellProperties(), nullptr);
      auto cell = run.cell(p.x, p.y);
      ASSERT_NE(cell, nullptr) << p.x << "," << p.y;
      ASSERT_TRUE(run.harness.click(*cell)) << p.x << "," << p.y;
      ASSERT_EQ(run.level().selectedCellProperties(), nullptr) << "not placed on " << p.x << "," << p.y;
    }
    auto won = run.logic->currentLevel();
    ASSERT_TRUE(run.harness.click(*run.level().startPauseMenu()->startBtn()));
    ASSERT_TRUE(run.until([&] { return won->won(); }, 20000));
    if (solution.level < Constants::LEVELS_COUNT) EXPECT_EQ(run.storedLevel(), solution.level + 1);
  }
}

TEST(LevelSolutions, noLevelIsWonWithoutPlacements) {
  for (int n = 1; n <= Constants::LEVELS_COUNT; ++n) {
    SCOPED_TRACE(n);
    BuiltInRun run;
    ASSERT_TRUE(run.play(n));
    run.drive();
    run.level().setPaused(false);
    run.frames(1500);
    EXPECT_FALSE(run.level().won());
  }
}

}  // namespace
}  // namespace game
