/*
 * Runs a grid and a hero inside a Harness, with FakeLevel between them and the test. Walk ties the
 * parts together: build stores the grid in the level, addHero registers the hero there, and start
 * sets the level's started flag, without which the frame driver leaves the hero alone. Each
 * finished move then adds a cell to path and sends the hero on, while the level gathers calls and
 * sounds for counting. Looking up a cell needs build first, since it goes through the level's
 * grid.
 */
#pragma once
// Test helpers for the grid and the hero: a stand-in level that records what the grid and the hero
// ask of it, builders for cell tables, and a walk driver that steps the hero like the objects layer
// (update once per frame while started, go again after every "move_complete" unless ended).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Levels/CellsMap/CellProperties/ArrowCellProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/ColoredWallProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/EmptyPropertie.h"
#include "Engine/Levels/CellsMap/CellProperties/ExitProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/KeyProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/LavaProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/PropNotChange.h"
#include "Engine/Levels/CellsMap/CellProperties/TeleportProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/TransporterProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/WallPropertie.h"
#include "Engine/Levels/CellsMap/Map.h"
#include "Engine/Levels/ILevel.h"
#include "Objects/Hero.h"
#include "rt/anim/Tweens.h"
#include "rt/core/Error.h"
#include "rt/display/Stage.h"
#include "rt/testing/Harness.h"

namespace game::testing {

class FakeLevel : public ILevel {
public:
  // Null until Walk::build or the test sets it, and map() then returns null too.
  std::shared_ptr<Map> grid;
  std::shared_ptr<CellPropertie> selected;
  std::vector<std::shared_ptr<Hero>> heroes;
  bool started = false;
  // One text per request in order of arrival, with the argument as part of the text, as in "addOne
  // 3".
  std::vector<std::string> calls;
  std::vector<std::string> sounds;

  std::shared_ptr<CellPropertie> selectedCellProperties() const override { return selected; }
  void setSelectedCellProperties(std::shared_ptr<CellPropertie> element) override { selected = std::move(element); }
  void removePropertieClip() override { calls.push_back("removePropertieClip"); }
  void addOne(int btnID) override { calls.push_back("addOne " + std::to_string(btnID)); }
  void showBackSteps() override { calls.push_back("showBackSteps"); }
  void hideBackSteps() override { calls.push_back("hideBackSteps"); }
  void hideStartPauseMenu() override { calls.push_back("hideStartPauseMenu"); }
  Map* map() override { return grid.get(); }
  void setPaused(bool paused) override {
    // Set before the heroes are told, so a hero that reacts to paused() already sees the new
    // state. Only heroes listed in heroes are told.
    started = !paused;
    calls.push_back(paused ? "setPaused true" : "setPaused false");
    for (auto& hero : heroes) hero->paused(paused);
  }
  void playobjectSound(const std::string& name) override { sounds.push_back(name); }

  int soundCount(const std::string& name) const {
    int n = 0;
    for (const auto& s : sounds) n += s == name;
    return n;
  }
  // Compares the whole text. After "addOne 3", "addOne 3" and "addOne 4", asking for "addOne 3"
  // gives 2 and asking for "addOne" gives 0.
  int callCount(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }
};

inline CellEntry E(int x, int y) { return {{x, y}, rt::make<EmptyPropertie>(0)}; }
inline CellEntry W(int x, int y) { return {{x, y}, rt::make<WallPropertie>(0)}; }
inline CellEntry L(int x, int y) { return {{x, y}, rt::make<LavaProperties>(0)}; }
inline CellEntry Locked(int x, int y) { return {{x, y}, rt::make<PropNotChange>(0)}; }
// The direction goes before the 0 here and in Belt, while Exit, Key and Door put the colour after
// it. All are plain ints, so take care not to swap them.
inline CellEntry Arrow(int x, int y, int d) { return {{x, y}, rt::make<ArrowCellProperties>(d, 0)}; }
inline CellEntry Belt(int x, int y, int d) { return {{x, y}, rt::make<TransporterProperties>(d, 0)}; }
inline CellEntry Exit(int x, int y, int color = 1) { return {{x, y}, rt::make<ExitProperties>(0, color)}; }
inline CellEntry Key(int x, int y, int color) { return {{x, y}, rt::make<KeyProperties>(0, color)}; }
inline CellEntry Door(int x, int y, int color) { return {{x, y}, rt::make<ColoredWallProperties>(0, color)}; }
inline CellEntry Portal(int x, int y, int num, int color) {
  return {{x, y}, rt::make<TeleportProperties>(num, color, 0)};
}

inline rt::RuntimeOptions logicOnly() {
  rt::RuntimeOptions options;
  options.renderFrames = false;
  return options;
}

// A harness at 60 frames per second with a level, its grid on the stage and (optionally) one hero.
class Walk {
public:
  explicit Walk(rt::RuntimeOptions options = logicOnly()) : harness(640, 480, options) {
    // Frame limits in this class count at this rate: 600 frames are 10 seconds and 3000 are 50.
    harness.stage().setFrameRate(60);
    level = std::make_shared<FakeLevel>();
  }
  ~Walk() {
    // The handler captures this, so it is removed before the members go. Without a hero no handler
    // was ever added.
    if (driver_) harness.loop().removeFrameHandler(driver_);
  }

  // Builds the grid and waits for its drop-in.
  void build(const CellTable& cells) {
    level->grid = Map::create(cells, level);
    harness.stage().addChild(level->grid);
    bool shown = false;
    auto id = level->grid->addEventListener("SHOWED", [&shown](rt::Event&) { shown = true; });
    // A timeout marks the test as failed but doesn't stop it, so later checks may fail as a
    // consequence.
    EXPECT_TRUE(harness.advanceUntil([&] { return shown; }, 2000));
    // The listener writes to the local shown, so it has to be gone before build returns.
    level->grid->removeEventListener(id);
  }

  // Adds the hero, shows it and waits for its appearance to end.
  std::shared_ptr<Hero> addHero(int x, int y, int direction, int color = 1) {
    hero = Hero::create(x, y, direction, color);
    hero->setLevel(level);
    level->heroes.push_back(hero);
    harness.stage().addChild(hero);
    hero->addEventListener(Hero::MOVE_COMPLETE, [this](rt::Event&) {
      path.push_back(hero->cellPosition());
      // This keeps the hero walking from cell to cell; a hero that has ended is not sent on again.
      if (!hero->ended()) hero->go();
    });
    hero->addEventListener(Hero::LEVEL_COMPLETED, [this](rt::Event&) { ++completions; });
    // The first go comes from here, and the later ones from the listener above.
    hero->go();
    bool shown = false;
    auto id = hero->addEventListener(Hero::SHOWED, [&shown](rt::Event&) { shown = true; });
    hero->Show();
    EXPECT_TRUE(harness.advanceUntil([&] { return shown; }, 600));
    hero->removeEventListener(id);
    // Added only after the appearance is over, so the driver can't update the hero during it, even
    // when the level is already started.
    driver_ = harness.loop().addFrameHandler(rt::FramePhase::EnterFrame, [this] {
      if (level->started && hero) hero->update();
    });
    return hero;
  }

  void start() { level->setPaused(false); }
  void pause() { level->setPaused(true); }
  void frames(int n) { harness.advanceFrames(n); }
  bool until(const std::function<bool()>& pred, int maxFrames = 3000) { return harness.advanceUntil(pred, maxFrames); }
  // Frames until the hero's move-complete count reaches n.
  bool untilMoves(std::size_t n, int maxFrames = 3000) {
    // Counts moves since the hero was added, not since this call: with 3 moves made, a value of 5
    // waits for two more.
    return until([&] { return path.size() >= n; }, maxFrames);
  }
  std::shared_ptr<Cell> cell(int x, int y) { return level->grid->getCell(x, y); }
  rt::Tweens& tweens() { return harness.runtime().tweens(); }

  // Declared first and so destroyed last, after the level and the hero that were used with its
  // stage.
  rt::testing::Harness harness;
  std::shared_ptr<FakeLevel> level;
  std::shared_ptr<Hero> hero;
  std::vector<Place> path;
  int completions = 0;

private:
  rt::FrameHandlerId driver_;
};

inline std::string describe(const std::vector<Place>& path) {
  std::string out;
  for (const auto& p : path) out += p.toString() + " ";
  return out;
}

}  // namespace game::testing
