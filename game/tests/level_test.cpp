// Level flow: the show sequence, the win, moving on with progress stored, the advert countdown, leaving
// and restarting, and hiding at any moment.
#include <gtest/gtest.h>

#include "support/LevelFixture.h"

namespace game {
namespace {

using testing::LevelRun;
using testing::longWalkLevel;
using testing::oneStepLevel;

// The null test comes first, so a part that does not exist yet counts as not shown instead of
// being dereferenced. Only the direct parent is compared: something nested deeper inside the
// container is not its child here.
bool hasChild(const rt::Container& parent, const rt::DisplayObject* child) {
  return child && child->parent() == &parent;
}

TEST(LevelFlow, showsTheGridThenTheHeroThenTheMenusAndWaitsForStart) {
  LevelRun run;
  // Choosing the level and showing it are separate steps. The checks right after showLevel() run
  // before any frame has passed, so they see the first state of the sequence: the grid on display
  // and the objects not yet.
  run.logic->fastChangeLevel(1);
  run.logic->showLevel();
  auto& level = run.level();
  EXPECT_TRUE(hasChild(level, level.grid().get()));
  EXPECT_FALSE(hasChild(level, level.objectsManager()));
  // The stop at Appearing is needed to see the middle of the sequence. Waiting straight for
  // readiness would find the hero and the menus both present and say nothing of their order.
  ASSERT_TRUE(run.until([&] { return level.phase() == Level::Phase::Appearing; }));
  EXPECT_TRUE(hasChild(level, level.objectsManager()));
  EXPECT_FALSE(hasChild(level, level.obMenu()));
  ASSERT_TRUE(run.untilReady());
  EXPECT_TRUE(hasChild(level, level.obMenu()));
  EXPECT_TRUE(hasChild(level, level.startPauseMenu()));
  EXPECT_TRUE(hasChild(*level.startPauseMenu(), level.startPauseMenu()->startBtn().get()));
  EXPECT_FALSE(level.started());
  // Not started: the hero does not walk.
  run.drive();
  // Time really passes here, so a hero still on its first cell shows that the level waits for the
  // start, and not merely that no frame ran.
  run.frames(120);
  EXPECT_EQ(level.objectsManager()->objects()[0]->cellPosition(), (Place{0, 0}));
}

TEST(LevelFlow, aWonLevelStoresTheNextAtTheWinThenMovesOnToIt) {
  LevelRun run;
  ASSERT_TRUE(run.play(3));
  run.drive();
  // The won level is held on its own because the game logic's current level is replaced when it
  // moves on, and the old one is still asked for its phase after that.
  auto first = run.logic->currentLevel();
  ASSERT_TRUE(run.harness.click(*run.level().startPauseMenu()->startBtn()));
  EXPECT_TRUE(run.level().started());
  ASSERT_TRUE(run.until([&] { return first->won(); }));
  // These checks stand before the wait for the change of level on purpose. The next number, 3 + 1
  // = 4, must already be stored while the won level is still hiding, so leaving at that moment
  // loses nothing.
  EXPECT_EQ(run.storedLevel(), 4);
  EXPECT_EQ(Constants::levelsForAD, 4);
  EXPECT_TRUE(first->hiding());
  ASSERT_TRUE(run.until([&] { return run.logic->currentLevel() != first; }));
  EXPECT_EQ(Constants::CURRENT_LEVEL, 4);
  EXPECT_EQ(first->phase(), Level::Phase::Hidden);
  ASSERT_TRUE(run.untilReady());
  EXPECT_EQ(run.level().number(), 4);
}

TEST(LevelFlow, advertsComeAsLevelSixAppearsAndRestartsDoNotCount) {
  LevelRun run;
  int adverts = 0;
  std::vector<int> advertLevels;
  run.logic->setOnAdvertDue([&] {
    ++adverts;
    // The current level is noted at the moment of the call, so the list holding just 6 proves that
    // the logic had already moved on from level 5 when the advert fell due.
    advertLevels.push_back(Constants::CURRENT_LEVEL);
  });
  run.drive();
  ASSERT_TRUE(run.play(1));
  for (int n = 1; n <= 5; ++n) {
    if (n == 2) {
      // A restart in the middle of the run: a fresh level 2, no change to the countdown.
      run.logic->restart();
      run.logic->showLevel();
      ASSERT_TRUE(run.untilReady());
      // The win of level 1 brought the countdown to 4, and the restart of level 2 must leave it
      // there.
      EXPECT_EQ(Constants::levelsForAD, 4);
    }
    // Taken after the restart, which puts a new level object in place. A pointer taken earlier
    // would differ from the current level at once, and the wait below would end without a win.
    auto current = run.logic->currentLevel();
    ASSERT_EQ(current->number(), n);
    // Unpausing starts the level directly, without a click on the start button.
    run.level().setPaused(false);
    ASSERT_TRUE(run.until([&] { return run.logic->currentLevel() != current; })) << "level " << n;
    ASSERT_TRUE(run.untilReady()) << "level " << n + 1;
  }
  EXPECT_EQ(adverts, 1);
  EXPECT_EQ(advertLevels, (std::vector<int>{6}));
  // One win leaves 4, as checked above, and the fifth brings the countdown back to 5, ready for
  // the next round.
  EXPECT_EQ(Constants::levelsForAD, 5);
  EXPECT_EQ(run.storedLevel(), 6);
}

TEST(LevelFlow, winningTheLastLevelAsksForTheCongratulationsAndStoresNothing) {
  LevelRun run;
  // Stored beforehand so that a later reading of 24 means the win wrote nothing. The countdown is
  // likewise set to 2 so that any step or reset of it would show.
  run.save->saveLvl(24);
  Constants::levelsForAD = 2;
  int finished = 0;
  run.logic->setOnGameFinished([&] { ++finished; });
  ASSERT_TRUE(run.play(24));
  run.drive();
  run.level().setPaused(false);
  ASSERT_TRUE(run.until([&] { return run.level().won(); }));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(run.storedLevel(), 24);
  EXPECT_EQ(Constants::levelsForAD, 2);
  // Unlike a win on an earlier level, this one leaves the level standing until Hide() is called
  // from outside.
  EXPECT_FALSE(run.level().hiding());
  // The screen change then hides it through the game logic.
  bool complete = false;
  run.logic->addEventListener(GameLogic::COMPLETE, [&](rt::Event&) { complete = true; });
  run.logic->Hide();
  ASSERT_TRUE(run.until([&] { return complete; }));
  EXPECT_EQ(run.logic->currentLevel()->number(), 24);
}

TEST(LevelFlow, leavingWhileAWonLevelHidesKeepsTheWinAndDoesNotMoveOn) {
  LevelRun run;
  ASSERT_TRUE(run.play(7));
  run.drive();
  run.level().setPaused(false);
  ASSERT_TRUE(run.until([&] { return run.level().won(); }));
  bool complete = false;
  run.logic->addEventListener(GameLogic::COMPLETE, [&](rt::Event&) { complete = true; });
  // The win has already set the level hiding, so this second request arrives in the middle of it.
  // It must still end in COMPLETE, and it cancels the move to level 8 although 8 is stored.
  run.logic->Hide();
  ASSERT_TRUE(run.until([&] { return complete; }));
  EXPECT_EQ(run.storedLevel(), 8);
  EXPECT_EQ(run.logic->currentLevel()->number(), 7);
  EXPECT_EQ(run.reads, 1);
}

TEST(LevelFlow, restartingWhileAWonLevelHidesKeepsTheWin) {
  LevelRun run;
  ASSERT_TRUE(run.play(2));
  run.drive();
  run.level().setPaused(false);
  ASSERT_TRUE(run.until([&] { return run.level().won(); }));
  // A few frames put the restart inside the hide and before the move to level 3. The restart
  // therefore brings back level 2, while the stored 3 remains.
  run.frames(5);
  run.logic->restart();
  run.logic->showLevel();
  ASSERT_TRUE(run.untilReady());
  EXPECT_EQ(run.level().number(), 2);
  EXPECT_EQ(run.storedLevel(), 3);
}

TEST(LevelFlow, aLevelAskedToHideBeforeItIsShownLeavesAtOnceAndStillCompletes) {
  // With 0 the hide follows showLevel() directly; 10 and 45 fall later in the show sequence. The
  // assertion on showed() keeps all three honest: if the drop-in became shorter than 45 frames, it
  // would fail here.
  for (int framesBeforeHide : {0, 10, 45}) {
    SCOPED_TRACE(framesBeforeHide);
    LevelRun run;
    run.logic->fastChangeLevel(5);
    run.logic->showLevel();
    run.frames(framesBeforeHide);
    ASSERT_FALSE(run.level().showed());
    bool complete = false;
    run.logic->addEventListener(GameLogic::COMPLETE, [&](rt::Event&) { complete = true; });
    run.logic->Hide();
    EXPECT_TRUE(run.level().hiding());
    EXPECT_EQ(run.level().numChildren(), 0u);
    // The small limit is part of the test: a level that was not fully shown has nothing to animate
    // away, so completion must come almost immediately.
    ASSERT_TRUE(run.until([&] { return complete; }, 5));
    // The drop-in's end later does not bring it back.
    run.frames(120);
    EXPECT_FALSE(run.level().showed());
    EXPECT_EQ(run.level().numChildren(), 0u);
  }
}

TEST(LevelFlow, aHidingLevelRefusesPickingAndIgnoresCellClicksAndTheBackButton) {
  LevelRun run;
  // A stock of two leaves one wall after the placement below. The button is then not used up, so a
  // click that gives nothing is refused because of the hiding and not for want of stock.
  run.levels[1] = oneStepLevel(1, {{testing::P(CellKind::Wall), 2}});
  ASSERT_TRUE(run.play(1));
  run.settleMenu();
  run.drive();
  ASSERT_TRUE(run.harness.click(run.button(1)));
  ASSERT_TRUE(run.harness.click(*run.cell(1, 1)));
  ASSERT_TRUE(run.level().startPauseMenu()->backAvailable());
  // Measured before the win, so that the later click goes to a plain point of the stage, whatever
  // state the button is in by then.
  const rt::Rect face = run.button(1).getBounds(&run.harness.stage());
  run.level().setPaused(false);
  ASSERT_TRUE(run.until([&] { return run.level().won(); }));
  ASSERT_TRUE(run.level().hiding());
  // The menu is still on display while the hero disappears, but its buttons give nothing any more.
  ASSERT_EQ(run.level().obMenu()->parent(), &run.level());
  run.harness.clickAt(face.x + face.width / 2, face.y + face.height / 2);
  EXPECT_EQ(run.level().selectedCellProperties(), nullptr);
  EXPECT_EQ(run.button(1).count(), 1);
  EXPECT_EQ(Cursor::getCursor()->propertieClip(), nullptr);
  // Nor does a cell take what was picked up just before the win.
  run.level().setSelectedCellProperties(run.button(1).properties());
  run.harness.clickAt(run.cell(1, 2)->x() + Map::MAP_OFFSET_X, run.cell(1, 2)->y() + Map::MAP_OFFSET_Y);
  // The one changed cell is the wall placed on (1, 1) before the win.
  EXPECT_EQ(run.level().grid()->changedCells().size(), 1u);
  // The grid's own way to bring the button back reaches nothing any more.
  run.level().showBackSteps();
  EXPECT_FALSE(run.level().startPauseMenu()->backAvailable());
}

TEST(LevelFlow, restartingDuringTheDropInStartsANewDropIn) {
  LevelRun run;
  run.logic->fastChangeLevel(4);
  run.logic->showLevel();
  run.frames(20);
  auto old = run.logic->currentLevel();
  run.logic->restart();
  run.logic->showLevel();
  // The number is the same, so only the object's identity shows that the level was built anew. The
  // old one must also be off the display, or two drop-ins would run over each other.
  EXPECT_NE(run.logic->currentLevel(), old);
  EXPECT_EQ(old->parent(), nullptr);
  ASSERT_TRUE(run.untilReady());
  EXPECT_EQ(run.level().number(), 4);
}

TEST(LevelFlow, aLevelAnswersCellQueriesWithEmptyForHoles) {
  LevelRun run;
  ASSERT_TRUE(run.play(1));
  EXPECT_NE(run.level().getMapCell({0, 1}), nullptr);
  EXPECT_EQ(run.level().getMapCell({9, 9}), nullptr);
  // The two queries differ for a hole: getMapCell() gives null, while getCellProperties() gives an
  // object with id 0, which can be read without a null check.
  auto hole = run.level().getCellProperties({9, 9});
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->id(), 0);
  EXPECT_TRUE(run.level().checkCell({1, 0}));
  EXPECT_FALSE(run.level().checkCell({0, 0}));  // the hero stands there
}

TEST(LevelFlow, pausingStopsTheWalkAndStartingGoesOn) {
  LevelRun run;
  // A long walk leaves room to pause before the exit is reached.
  run.levels[1] = longWalkLevel(1);
  ASSERT_TRUE(run.play(1));
  run.drive();
  auto& menu = *run.level().startPauseMenu();
  ASSERT_TRUE(run.harness.click(*menu.startBtn()));
  EXPECT_EQ(menu.pauseBtn()->parent(), &menu);
  EXPECT_EQ(menu.startBtn()->parent(), nullptr);
  auto hero = run.level().objectsManager()->objects()[0];
  ASSERT_TRUE(run.until([&] { return hero->cellPosition() == Place{1, 2}; }));
  ASSERT_TRUE(run.harness.click(*menu.pauseBtn()));
  EXPECT_FALSE(run.level().started());
  EXPECT_EQ(menu.startBtn()->parent(), &menu);
  // Read after the click, since the hero may still have moved on from (1, 2) while the click was
  // being handled.
  const Place stoppedAt = hero->cellPosition();
  run.frames(200);
  EXPECT_EQ(hero->cellPosition(), stoppedAt);
  ASSERT_TRUE(run.harness.click(*menu.startBtn()));
  ASSERT_TRUE(run.until([&] { return run.level().won(); }));
}

// A tutorial that records what the level asks of it.
class RecordingTutorial : public LevelTutorial {
public:
  // The parent is looked at during the call, so the record tells whether the level had put the
  // tutorial on display before asking for its first step.
  void showFirstStep() override { calls.push_back(parent() ? "shown on display" : "shown off display"); }
  void fadeOut() override { calls.push_back("fadeOut"); }
  std::vector<std::string> calls;
};

TEST(LevelFlow, theTutorialIsBuiltFromTheStepsShownWithTheMenusAndFadedAtTheHide) {
  LevelRun run;
  std::shared_ptr<RecordingTutorial> tutorial;
  std::size_t stepsSeen = 0;
  bool sourcesGiven = false;
  Level::setTutorialFactory([&](const std::vector<TutorialStepDescription>& steps, const std::shared_ptr<ObMenu>& menu,
                                const std::shared_ptr<Map>& grid, const std::shared_ptr<StartPauseMenuMain>& spm) {
    stepsSeen = steps.size();
    sourcesGiven = menu && grid && spm;
    tutorial = rt::make<RecordingTutorial>();
    return tutorial;
  });
  auto d = oneStepLevel(1);
  d.tutor = {{"CLICK", "lvl1Tutor", "null"}, {"CLICK", "lvl1Tutor2", "[object Cell]"}};
  run.levels[1] = d;
  run.logic->fastChangeLevel(1);
  // The factory is static and its lambda refers to this test's locals, so it must be cleared
  // before the test ends. Doing it ahead of the first assertion means that an early return cannot
  // leave it behind for other tests.
  Level::setTutorialFactory({});
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(stepsSeen, 2u);
  EXPECT_TRUE(sourcesGiven);
  EXPECT_EQ(run.level().tutorial(), tutorial.get());
  run.logic->showLevel();
  ASSERT_TRUE(run.untilReady());
  // Comparing the whole list also proves that the first step was asked for once, and not before
  // the menus were ready.
  EXPECT_EQ(tutorial->calls, (std::vector<std::string>{"shown on display"}));
  // Drawn above everything else of the level.
  EXPECT_EQ(run.level().getChildIndex(tutorial.get()), static_cast<int>(run.level().numChildren()) - 1);
  run.logic->Hide();
  EXPECT_EQ(tutorial->calls.back(), "fadeOut");
  ASSERT_TRUE(run.until([&] { return run.level().phase() == Level::Phase::Hidden; }));
  EXPECT_EQ(tutorial->parent(), nullptr);
}

}  // namespace
}  // namespace game
