// The built-in levels through the real level: a picture of each after its drop-in with the element
// menu shown, and each level's recorded solution played by clicks on the menu and the cells until won.
#include <gtest/gtest.h>

#include <cstdio>

#include "Engine/Levels/XMLPar/XMLParser.h"
#include "support/LevelFixture.h"
#include "support/Solutions.h"

namespace game {
namespace {

struct BuiltInRun : testing::LevelRun {
  BuiltInRun() {
    for (int n = 1; n <= Constants::LEVELS_COUNT; ++n) levels[n] = XMLParser::readLevel(n);
  }
};

TEST(LevelPictures, everyLevelAfterItsDropInWithTheMenuShown) {
  for (int n = 1; n <= Constants::LEVELS_COUNT; ++n) {
    SCOPED_TRACE(n);
    BuiltInRun run;
    ASSERT_TRUE(run.play(n));
    run.settleMenu();
    run.harness.stage().setBackgroundColor(0x2B6FA8);
    run.harness.moveTo(420, 300);
    run.frames(1);
    char name[32];
    std::snprintf(name, sizeof name, "level-%02d.png", n);
    const std::string path = run.harness.writePng(name);
    EXPECT_FALSE(path.empty());
  }
}

TEST(LevelPictures, theMenusWhilePlacing) {
  BuiltInRun run;
  ASSERT_TRUE(run.play(7));
  run.settleMenu();
  run.harness.stage().setBackgroundColor(0x2B6FA8);
  // The arrow button's only element placed (its button faded, still "x1"), a wall picked up and held
  // under the cursor, and the back button available.
  const auto placement = solver::recordedSolutions()[6].placements[0];
  ASSERT_TRUE(run.harness.click(run.button(placement.button)));
  ASSERT_TRUE(run.harness.click(*run.cell(placement.x, placement.y)));
  ASSERT_TRUE(run.harness.click(run.button(1)));
  run.harness.moveTo(330, 250);
  run.frames(1);
  EXPECT_TRUE(run.level().startPauseMenu()->backAvailable());
  EXPECT_FALSE(run.harness.writePng("level-menus-placing.png").empty());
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
