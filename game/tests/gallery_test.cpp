/*
 * Checks by machine only that the pictures are not blank: the two drawing tests each write a PNG
 * and ask for more than 16 distinct colours, which leaves the looks to whoever opens the file. The
 * first builds its scene through Map, its cells and Hero on a FakeLevel, the second directly from
 * art::makeSymbol. The third writes no picture and tests the table of symbols: each listed name
 * must make a stopped clip on frame 1 that bears this name, and an unknown name must throw.
 */
#include <algorithm>
// Renders the art headlessly for a look: every cell type on a grid with the hero in each direction,
// and a sheet of the hero's clips frame by frame.
#include <gtest/gtest.h>


#include "GameFixture.h"
#include "art/Art.h"
#include "rt/core/Error.h"
#include "rt/testing/Harness.h"

namespace game {
namespace {

using namespace game::testing;

TEST(Gallery, everyCellTypeAndTheHeroInEachDirectionStandOnOneGrid) {
  rt::testing::Harness harness(1200, 760);
  harness.stage().setFrameRate(60);
  harness.stage().setBackgroundColor(0x9ED8F0);
  auto level = std::make_shared<FakeLevel>();
  auto holder = rt::make<rt::Container>();
  holder->setScale(1.25);
  // Puts the holder's point (320, 240) at the centre of the stage: scaled by 1.25 it is (400,
  // 300), so the holder goes to (200, 80).
  holder->setPosition(600 - 320 * 1.25, 380 - 240 * 1.25);
  harness.stage().addChild(holder);

  CellTable cells = {
      E(0, 0), W(1, 0), Door(2, 0, 1), Door(3, 0, 2), Key(4, 0, 1),
      Locked(0, 1), L(1, 1), Exit(2, 1), Key(3, 1, 2), E(4, 1),
      Arrow(0, 2, 0), Arrow(1, 2, 1), Arrow(2, 2, 2), Arrow(3, 2, 3), Portal(4, 2, 1, 1),
      Belt(0, 3, 0), Belt(1, 3, 1), Belt(2, 3, 2), Belt(3, 3, 3), Portal(4, 3, 1, 2),
      E(0, 4), E(1, 4), E(2, 4), E(3, 4), Door(4, 4, 1),
      E(0, 5), Key(1, 5, 2), Door(2, 5, 2), W(3, 5), E(4, 5),
  };
  level->grid = Map::create(cells, level);
  holder->addChild(level->grid);
  ASSERT_TRUE(harness.advanceUntil([&] { return !harness.runtime().tweens().isTweening(*level->grid->getCell(4, 5)); }, 2000));
  // One opened wall with its key pressed, the other pair closed.
  auto key = std::dynamic_pointer_cast<KeyProperties>(level->grid->getCell(1, 5)->properties());
  // Has to come before the next line. Colour 2 has walls at (3, 0) and (2, 5); a new closed one is
  // then set at (3, 0), so the picture shows both states.
  key->openWalls(*level->grid);
  level->grid->getCell(3, 0)->setProperties(rt::make<ColoredWallProperties>(0, 2));
  std::vector<std::shared_ptr<Hero>> heroes;
  const Place spots[] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}};
  // The same index picks the cell and the direction, so the heroes stand from left to right in
  // directions 0 to 3.
  for (int d = 0; d < 4; ++d) {
    auto hero = Hero::create(spots[d].x, spots[d].y, d, 1);
    hero->setLevel(level);
    holder->addChild(hero);
    hero->Show();
    heroes.push_back(hero);
  }
  harness.advanceFrames(90);
  EXPECT_GT(rt::testing::distinctColoursInPng(harness.writePng("grid-gallery.png")), 16u);
}

TEST(Gallery, theHeroClipsLaidOutFrameByFrame) {
  rt::testing::Harness harness(1500, 1000);
  harness.stage().setBackgroundColor(0xEAF4E4);
  const std::vector<std::string> rows = {"Hero_jump_s", "Hero_jump_w", "Hero_jump_n", "Hero_jump_e",
                                         "Hero_death_s", "Hero_Teleport_s_blue", "Hero_teleportBack_e_orange",
                                         "Hero_Teleport_n"};
  double y = 75;
  for (const auto& name : rows) {
    auto probe = art::makeSymbol(name);
    const int frames = probe->totalFrames();
    for (int f = 1; f <= frames; ++f) {
      // A clip shows one frame at a time, so every frame needs a clip of its own; the probe only
      // tells how many there are.
      auto clip = art::makeSymbol(name);
      clip->gotoAndStop(f);
      clip->setPosition(40 + (f - 1) * 72, y + 40);
      clip->setScale(1.2);
      harness.stage().addChild(clip);
    }
    y += 115;
  }
  EXPECT_GT(rt::testing::distinctColoursInPng(harness.writePng("hero-sheet.png")), 16u);
}

TEST(Gallery, everySymbolCanBeMadeByName) {
  rt::testing::Harness harness(64, 64, logicOnly());
  for (const auto& name : art::symbolNames()) {
    auto clip = art::makeSymbol(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->currentFrame(), 1) << name;
    EXPECT_FALSE(clip->isPlaying()) << name;
  }
  // The grid's own 20 element symbols and 32 hero clips are all there (menus and tutorials add more).
  auto names = art::symbolNames();
  // The count is exact, so adding or removing a symbol whose name starts with "Hero_" means
  // changing it here.
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("Hero_"); }), 32)
      << "hero clips";
  for (const char* element : {"brickNew", "wall", "notchange", "spikesOb", "Finish", "portal_blue", "portal_orange",
                              "button_purple", "button_yellow", "wall_purpul", "wall_yellow"})
    EXPECT_TRUE(art::hasSymbol(element)) << element;
  EXPECT_THROW(art::makeSymbol("arrow_x"), rt::Error);
}

}  // namespace
}  // namespace game
