// Tutorials: the text forms of clicks and the steps they end, the twelve clips and their frames while
// they fade in, the tutorial of levels 1 and 2 played through by real clicks on the real level (clips
// lying over the controls they point at), wrong clicks, early clicks, Show and Hide, a rebuilt level
// starting again, and a picture of all twelve clips over their levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Constants.h"
#include "Engine/Levels/CellsMap/Cell.h"
#include "Engine/Levels/CellsMap/CellProperties/ArrowCellProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/ColoredWallProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/EmptyPropertie.h"
#include "Engine/Levels/CellsMap/CellProperties/KeyProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/TransporterProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/WallPropertie.h"
#include "Engine/Levels/CellsMap/Map.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/ObjectsMenu/Cursor.h"
#include "Engine/Levels/ObjectsMenu/ObMenu.h"
#include "Engine/Levels/ObjectsMenu/StartPauseMenuMain.h"
#include "Engine/Levels/ObjectsMenu/objectBtn.h"
#include "Engine/Levels/XMLPar/XMLParser.h"
#include "Engine/Tutorial/TutorialEvent.h"
#include "Engine/Tutorial/TutorialLayout.h"
#include "Engine/Tutorial/TutorialMain.h"
#include "GameLogic/GameLogic.h"
#include "GameLogic/SaveSystem.h"
#include "art/Art.h"
#include "art/TutorialArt.h"
#include "lvlOneTutor.h"
#include "rt/anim/Fades.h"
#include "rt/display/Bitmap.h"
#include "rt/display/TextField.h"
#include "rt/testing/Harness.h"
#include "support/Solutions.h"

namespace game {
namespace {

// The frame counts below assume this rate, so a fixture that counts fades in frames also sets its
// stage to it.
constexpr int FPS = 60;
// Frames of one fade (0.5 s), and a few more for the frame it ends on.
constexpr int FADE = FPS / 2;
// 33 frames. Waiting this long after a fade starts leaves it finished, while twice this (66)
// covers one clip fading out and the next fading in.
constexpr int PAST_FADE = FADE + 3;

// With render false a harness steps its frames without drawing them, which is enough for the tests
// that only read state.
rt::RuntimeOptions options(bool render) {
  rt::RuntimeOptions o;
  o.renderFrames = render;
  return o;
}

// The built-in levels on the game's 1024 by 600 screen (design space stretched 1.6 by 1.25), with the
// tutorial factory installed, as the game screen hosts them.
class TutorialRun {
public:
  // The factory goes in before the game logic exists, so the levels that logic builds can be given
  // a tutorial. The save system comes before the logic because the logic is constructed from it.
  explicit TutorialRun(bool render = false) : harness(1024, 600, options(render)) {
    harness.stage().setFrameRate(FPS);
    Constants::reset();
    Level::setTutorialFactory(TutorialMain::factory());
    save = std::make_unique<SaveSystem>();
    logic = rt::make<GameLogic>(*save);
    screen = rt::make<rt::Container>();
    // 640 times 1.6 is 1024 and 480 times 1.25 is 600, so the design space fills the stage
    // exactly.
    screen->setScaleX(1.6);
    screen->setScaleY(1.25);
    screen->addChild(logic);
    harness.stage().addChild(screen);
    // Added after the screen, and to the stage itself, so the cursor lies above the level and is
    // not stretched with it.
    harness.stage().addChild(Cursor::getCursor());
  }
  // The factory, the cursor and the constants are shared by the whole process and outlive this
  // object, so they are put back here; otherwise the next test would start with this one's state.
  ~TutorialRun() {
    logic.reset();
    Level::setTutorialFactory({});
    Cursor::reset();
    Constants::reset();
  }

  // Builds level n and shows it; waits for its menus and for the buttons to come to rest.
  bool play(int n) {
    // Changing the level only builds it; nothing drops in until showLevel. The result is false if
    // the level has not shown itself within 3000 frames (50 seconds of stage time), so callers
    // assert on it instead of clicking controls that are not there yet.
    logic->fastChangeLevel(n);
    logic->showLevel();
    if (!harness.advanceUntil([&] { return level().showed(); }, 3000)) return false;
    frames(60);
    return true;
  }
  // Looks the level up on each call because a restart or a level change replaces it. A reference
  // kept across either would point at the old level.
  Level& level() { return *logic->currentLevel(); }
  // The unchecked downcast relies on the factory installed by the constructor being the one that
  // made the tutorial. It needs a current level that has a tutorial.
  TutorialMain& tutorial() { return *static_cast<TutorialMain*>(level().tutorial()); }
  int step() { return tutorial().currentStep(); }
  // After the last step, and on a step whose clip name is unknown, there is no current clip, which
  // reads here as "none".
  std::string clipName() { return tutorial().currentClip() ? tutorial().currentClip()->name() : "none"; }
  // The clip on display, fully shown.
  bool showing(const std::string& name) {
    // All the conditions matter: a clip can be current while it is off the display list after a
    // hide, or on the list and still fading. Comparing alpha with exactly 1 works because a
    // finished fade-in leaves it at 1.
    auto clip = tutorial().currentClip();
    return clip && clip->name() == name && clip->parent() == &tutorial() && clip->alpha() == 1;
  }
  void frames(int n) { harness.advanceFrames(n); }

  // Ids count from 1, as in the recorded solutions. The click helpers go through the harness to
  // the display object itself, so a clip that swallowed the mouse would make them fail.
  bool clickButton(int id) { return harness.click(*level().obMenu()->getBtnById(id)); }
  bool clickCell(Place p) { return harness.click(*level().grid()->getCell(p)); }
  bool clickStart() { return harness.click(*level().startPauseMenu()->startBtn()); }
  bool clickPause() { return harness.click(*level().startPauseMenu()->pauseBtn()); }
  bool pressBack() { return harness.click(*level().startPauseMenu()->backBtn()); }

  // Declared first and therefore destroyed last, after the members below have released what they
  // hold. In the same way the save system is declared before the logic that was constructed from
  // it.
  rt::testing::Harness harness;
  std::unique_ptr<SaveSystem> save;
  std::shared_ptr<GameLogic> logic;
  std::shared_ptr<rt::Container> screen;
};

// ----- terms ------------------------------------------------------------------------------------

TEST(TutorialTerms, aMenuButtonReadsAsTheKindOfElementItGivesWhateverTextTheMenuSent) {
  rt::testing::Harness harness(64, 64, options(false));
  struct Case {
    std::shared_ptr<CellPropertie> element;
    const char* text;
  };
  const Case cases[] = {
      {rt::make<WallPropertie>(0), "[object WallPropertie]"},
      {rt::make<ArrowCellProperties>(1, 0), "[object ArrowCellProperties]"},
      {rt::make<TransporterProperties>(2, 0), "[object TransporterProperties]"},
      {rt::make<ColoredWallProperties>(0, 2), "[object ColoredWallProperties]"},
      {rt::make<KeyProperties>(0, 1), "[object KeyProperties]"},
  };
  for (const Case& c : cases) {
    auto button = rt::make<objectBtn>(c.element, 1, 1);
    // All five buttons send the same text, so a text form that merely passed on the event's text
    // would fail each case. The expected text comes from the element inside the button.
    TutorialEvent click(TutorialEvent::CLICK, button, "[object objectBtn]");
    EXPECT_EQ(TutorialTerms::textForm(click), c.text);
  }
  auto cell = rt::make<Cell>(Place{2, 3});
  // With no text sent at all, the form comes from the target's own kind.
  EXPECT_EQ(TutorialTerms::textForm(TutorialEvent(TutorialEvent::CLICK, cell, "")), "[object Cell]");
  auto start = art::makeSymbol("start_btn");
  EXPECT_EQ(TutorialTerms::textForm(TutorialEvent(TutorialEvent::CLICK, start, "[object start_btn]")),
            "[object start_btn]");
  // The symbol gives the same text whether the event carried it or left it empty.
  EXPECT_EQ(TutorialTerms::textForm(TutorialEvent(TutorialEvent::CLICK, start, "")), "[object start_btn]");
}

TEST(TutorialTerms, aStepEndsOnItsTypeAndTargetOrOnAnyClickForNull) {
  const TutorialTerms wall("CLICK", "[object WallPropertie]", nullptr);
  // The target is the four-letter text null, as a level document writes it, not a null pointer. It
  // stands for any target.
  const TutorialTerms any("CLICK", "null", nullptr);
  const TutorialTerms never("CLICK", "[object Nothing]", nullptr);
  const TutorialTerms pressed("PRESS", "null", nullptr);
  EXPECT_TRUE(wall.matches("CLICK", "[object WallPropertie]"));
  EXPECT_FALSE(wall.matches("CLICK", "[object Cell]"));
  EXPECT_FALSE(wall.matches("CLICK", "[object ArrowCellProperties]"));
  for (const char* text : {"[object Cell]", "[object start_btn]", "[object backBtn]", "[object WallPropertie]"})
    EXPECT_TRUE(any.matches("CLICK", text)) << text;
  EXPECT_FALSE(never.matches("CLICK", "[object Cell]"));
  // A null target widens only the target. The type must still agree, so a PRESS step is not ended
  // by a CLICK.
  EXPECT_FALSE(pressed.matches("CLICK", "[object Cell]"));
}

TEST(TutorialTerms, stepsFromADocumentGetNewClipsAndAnUnknownClipLeavesItsStepWithoutAPicture) {
  rt::testing::Harness harness(64, 64, options(false));
  // One set of descriptions is turned into steps twice, so that the two results can be compared
  // clip by clip.
  const auto steps = XMLParser::getTutor(1);
  const auto first = TutorialTerms::fromDescriptions(steps);
  const auto second = TutorialTerms::fromDescriptions(steps);
  ASSERT_EQ(first.size(), 3u);
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].type(), "CLICK");
    EXPECT_EQ(first[i].target(), steps[i].target);
    ASSERT_TRUE(first[i].clip());
    EXPECT_EQ(first[i].clip()->name(), steps[i].clip);
    // A clip is a display object with one parent, one alpha and one current frame. Sharing it
    // between two builds of a level would let the old tutorial's fade act on the new one.
    EXPECT_NE(first[i].clip(), second[i].clip());
  }
  // The step survives with its type and target and only the picture is missing, so a bad clip name
  // cannot block the tutorial. The name is logged to make the mistake findable.
  const auto odd = TutorialTerms::fromDescription({"CLICK", "noSuchTutor", "null"});
  EXPECT_EQ(odd.clip(), nullptr);
  EXPECT_EQ(odd.target(), "null");
  EXPECT_TRUE(harness.logged("noSuchTutor"));
}

// ----- clips ------------------------------------------------------------------------------------

struct ClipCase {
  const char* name;
  // Whether the clip runs during its fade-in or waits on frame 1 until the fade is over.
  TutorialClip::Frames frames;
  // True when the clip has a child movie clip named "arrow", which has to play along with it.
  bool carriesArrow;
};

// One row for each clip class: ten play as drawn, the last two hold their first frame, and three
// carry an arrow.
const ClipCase CLIPS[] = {
    {"lvlOneTutor", TutorialClip::Frames::PlaysAsDrawn, true},
    {"lvlOneTutor2", TutorialClip::Frames::PlaysAsDrawn, false},
    {"lvlOneTutor3", TutorialClip::Frames::PlaysAsDrawn, false},
    {"lvl24TutorTwo", TutorialClip::Frames::PlaysAsDrawn, false},
    {"lvl24TutorThree", TutorialClip::Frames::PlaysAsDrawn, false},
    {"lvl24TutoFour", TutorialClip::Frames::PlaysAsDrawn, false},
    {"lvl4Tutor", TutorialClip::Frames::PlaysAsDrawn, false},
    {"lvl5Tutor", TutorialClip::Frames::PlaysAsDrawn, false},
    {"lvlTwoTutor", TutorialClip::Frames::PlaysAsDrawn, true},
    {"lvlThreeTutor", TutorialClip::Frames::PlaysAsDrawn, true},
    {"lvl15Tutor", TutorialClip::Frames::HoldsFirstFrame, false},
    {"lvl20Tutor", TutorialClip::Frames::HoldsFirstFrame, false},
};

TEST(TutorialClips, everyClassIsMadeByNameIgnoresThePointerAndCarriesItsArrow) {
  rt::testing::Harness harness(64, 64, options(false));
  // A class added without a row here, or a row without its class, fails at this count.
  EXPECT_EQ(TutorialClip::classNames().size(), std::size(CLIPS));
  for (const ClipCase& c : CLIPS) {
    SCOPED_TRACE(c.name);
    auto clip = TutorialClip::create(c.name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->frames(), c.frames);
    EXPECT_GT(clip->totalFrames(), 1);
    // The clips lie over the very buttons and cells they point at. With the mouse enabled on a
    // clip or its children, the click it asks for would land on the clip and the step could not
    // end.
    EXPECT_FALSE(clip->mouseEnabled());
    EXPECT_FALSE(clip->mouseChildren());
    auto arrow = clip->childAs<rt::MovieClip>("arrow");
    // Checks both ways: the arrow must be found where the table says so and be absent elsewhere.
    EXPECT_EQ(arrow != nullptr, c.carriesArrow);
    // The same art through the symbol table, stopped on frame 1.
    auto symbol = art::makeSymbol(c.name);
    EXPECT_EQ(symbol->totalFrames(), clip->totalFrames());
    EXPECT_FALSE(symbol->isPlaying());
    EXPECT_TRUE(art::hasSymbol(c.name));
  }
  // An unknown name gives a null pointer, which is what leaves a step without a picture.
  EXPECT_EQ(TutorialClip::create("lvlNineTutor"), nullptr);
  EXPECT_TRUE(art::hasSymbol("tutorArrow_mc"));
  EXPECT_EQ(std::dynamic_pointer_cast<lvlOneTutor>(TutorialClip::create("lvlOneTutor"))->arrow()->name(), "arrow");
}

TEST(TutorialClips, heldClipsStayOnFrameOneWhileFadingInThenPlayFromFrameOne) {
  rt::testing::Harness harness(640, 480, options(false));
  harness.stage().setFrameRate(FPS);
  for (const ClipCase& c : CLIPS) {
    SCOPED_TRACE(c.name);
    auto clip = TutorialClip::create(c.name);
    harness.stage().addChild(clip);
    const bool held = c.frames == TutorialClip::Frames::HoldsFirstFrame;
    // Made playing as drawn, or resting on frame 1.
    EXPECT_EQ(clip->isPlaying(), !held);
    // Lets a playing clip move off its first frame before it is shown, so the next checks cannot
    // pass merely because it has just been made.
    harness.advanceFrames(7);
    clip->ShowTutor();
    // Showing drops alpha to 0 at once, before a frame has passed, so the clip does not flash up
    // fully opaque.
    EXPECT_EQ(clip->alpha(), 0);
    const int before = clip->currentFrame();
    // 26 of the 30 fade frames: well past the middle, but with the end still to come.
    harness.advanceFrames(FADE - 4);
    EXPECT_GT(clip->alpha(), 0.5);
    EXPECT_LT(clip->alpha(), 1);
    if (held) {
      EXPECT_EQ(clip->currentFrame(), 1);
      EXPECT_FALSE(clip->isPlaying());
    } else {
      // This relies on 26 frames not being a whole number of rounds of a looping clip, which would
      // bring it back to where it was.
      EXPECT_NE(clip->currentFrame(), before);
      if (c.carriesArrow) EXPECT_TRUE(clip->childAs<rt::MovieClip>("arrow")->isPlaying());
    }
    // 26 and 5 make 31 frames, just beyond the fade's 30.
    harness.advanceFrames(5);
    EXPECT_EQ(clip->alpha(), 1);
    EXPECT_TRUE(clip->isPlaying());
    // A held clip starts from frame 1 only when the fade ends, so this soon after it can have
    // moved no further than frame 3. A higher number would mean it had run unseen during the fade.
    if (held) EXPECT_LE(clip->currentFrame(), 3);
    harness.advanceFrames(10);
    // A held clip was on frame 1 or later and has had ten more frames, so it must be past 9. The
    // others may have started a new round by now, so for them any frame number will do.
    EXPECT_GT(clip->currentFrame(), held ? 9 : 0);
    harness.stage().removeChild(clip);
  }
}

TEST(TutorialClips, hidingFadesOutFromWhereTheClipIsAndCallsBackOnceAtTheEnd) {
  rt::testing::Harness harness(640, 480, options(false));
  harness.stage().setFrameRate(FPS);
  auto clip = TutorialClip::create("lvlOneTutor2");
  harness.stage().addChild(clip);
  clip->ShowTutor();
  harness.advanceFrames(PAST_FADE);
  ASSERT_EQ(clip->alpha(), 1);
  int done = 0;
  clip->HideTutor([&] { ++done; });
  // 27 frames after the call the fade is still under way and the callback must not have run; the 6
  // frames below bring it to 33, past the end.
  harness.advanceFrames(FADE - 3);
  EXPECT_EQ(done, 0);
  EXPECT_GT(clip->alpha(), 0);
  harness.advanceFrames(6);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(clip->alpha(), 0);
  // A clip called back halfway through its fade-in goes out from there, without a jump to full.
  clip->ShowTutor();
  harness.advanceFrames(3);
  const double partly = clip->alpha();
  ASSERT_LT(partly, 1);
  clip->HideTutor();
  // Read with no frame in between: hiding starts from the alpha reached after three frames of
  // fade-in instead of setting it to 1 first.
  EXPECT_EQ(clip->alpha(), partly);
}

TEST(TutorialClips, picturesPointAtTheCellsAndButtonsOfTheirLevels) {
  // The places the clips point at, computed the way the grid places its cells, agree with a real grid.
  rt::testing::Harness harness(640, 480, options(false));
  for (int n : {1, 2, 4, 5, 15, 21}) {
    SCOPED_TRACE(n);
    const TutorialLayout layout(n);
    // Only the positions matter for the offsets, so each cell gets an empty property whatever the
    // level document puts there.
    CellTable table;
    for (const auto& c : XMLParser::createCells(n)) table.push_back({{c.x, c.y}, rt::make<EmptyPropertie>(0)});
    auto grid = Map::create(table);
    // The offsets are class-wide values of Map, so they are compared while the grid just made for
    // this level is the latest one.
    EXPECT_DOUBLE_EQ(layout.offsetX(), Map::MAP_OFFSET_X);
    EXPECT_DOUBLE_EQ(layout.offsetY(), Map::MAP_OFFSET_Y);
    // Every face centre lies inside the design space, above the caption row.
    for (const auto& c : XMLParser::createCells(n)) {
      const rt::Point f = layout.cellFace({c.x, c.y});
      EXPECT_GT(f.x, 0);
      EXPECT_LT(f.x, 640);
      EXPECT_GT(f.y, 0);
      EXPECT_LT(f.y, TutorialLayout::CAPTION_Y);
    }
  }
  EXPECT_EQ(TutorialLayout::menuButton(2).x, ObMenu::restX(2));
  // In level 6 the arrow is the second menu entry and in level 10 the transporter is the first, so
  // a layout that ignored the order of the menu would fail one of the two.
  EXPECT_EQ(TutorialLayout(6).menuButtonOf(CellKind::Arrow).x, ObMenu::restX(2));
  EXPECT_EQ(TutorialLayout(10).menuButtonOf(CellKind::Transporter).x, ObMenu::restX(1));
  EXPECT_EQ(art::tutorialCaption("lvlOneTutor3"), "Press Start");
}

TEST(TutorialClips, theCellsTheHandsTapAgreeWithTheirLevelsDesign) {
  // Level 1's hand taps where the wall wins. Level 2's first hand taps a cell where the wall does not
  // win, so that the step teaching undo follows a placement worth taking back; its last hand taps
  // where the wall wins. Both winning cells are the recorded solutions.
  const auto solutions = solver::recordedSolutions();
  struct Case {
    const char* clip;
    int level;
    bool wins;
  } cases[] = {{"lvlOneTutor2", 1, true}, {"lvl24TutorTwo", 2, false}, {"lvl24TutoFour", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    const auto cell = art::tutorialCell(c.clip);
    ASSERT_TRUE(cell);
    // The solver's model plays the level without a stage, so the outcome of the pointed cell is
    // known without clicking through it.
    const solver::LevelSolver model(XMLParser::readLevel(c.level));
    const auto placeable = model.placeableCells();
    // Checked apart from the outcome: a tap on a cell that takes no element would teach a click
    // that does nothing, and a losing walk alone would not reveal it.
    EXPECT_NE(std::find(placeable.begin(), placeable.end(), solver::Spot{cell->x, cell->y}), placeable.end());
    const auto walk = model.walk({{1, cell->x, cell->y}});
    // Compared for equality, so level 2's first tap fails the test if it wins just as the other
    // two fail if they do not.
    EXPECT_EQ(walk.outcome == solver::Outcome::Won, c.wins) << solver::outcomeName(walk.outcome);
    if (c.wins) {
      // Levels count from 1 and the vector from 0, so level 2 is entry 1. Its single placement,
      // button 1 on cell 9,8, must be the cell of lvl24TutoFour.
      const auto& placed = solutions[static_cast<std::size_t>(c.level - 1)].placements;
      ASSERT_EQ(placed.size(), 1u);
      EXPECT_EQ((Place{placed[0].x, placed[0].y}), *cell);
    }
  }
  // The clip that points at the start button has no cell, and asking for one gives an empty
  // optional.
  EXPECT_FALSE(art::tutorialCell("lvlOneTutor3"));
}

// ----- the tutorial in its level -----------------------------------------------------------------

TEST(TutorialInLevel, levelOneWalksThroughWallCellAndStartWhileWrongClicksEndNoStep) {
  TutorialRun run;
  run.logic->fastChangeLevel(1);
  run.logic->showLevel();
  // Nothing shows while the cells drop in.
  ASSERT_NE(run.level().tutorial(), nullptr);
  EXPECT_EQ(run.tutorial().numChildren(), 0u);
  ASSERT_TRUE(run.harness.advanceUntil([&] { return run.level().showed(); }, 3000));
  EXPECT_EQ(run.clipName(), "lvlOneTutor");
  EXPECT_EQ(run.tutorial().numChildren(), 1u);
  // The clip is added as soon as the level reports itself shown, but it is still fading in.
  EXPECT_LT(run.tutorial().currentClip()->alpha(), 1);
  run.frames(60);
  ASSERT_TRUE(run.showing("lvlOneTutor"));

  // Start before the wall: the level starts and pauses as ever, the tutorial waits on.
  ASSERT_TRUE(run.clickStart());
  EXPECT_TRUE(run.level().started());
  ASSERT_TRUE(run.clickPause());
  EXPECT_FALSE(run.level().started());
  // A cell with nothing picked up is a cell click, not the wall.
  ASSERT_TRUE(run.clickCell({14, 6}));
  run.frames(PAST_FADE);
  // Two kinds of wrong click are behind us, the start button and a bare cell, and the fade time
  // allowed would have revealed a change of clip.
  EXPECT_EQ(run.step(), 0);
  EXPECT_TRUE(run.showing("lvlOneTutor"));

  // The wall button, under the clip's arrow.
  ASSERT_TRUE(run.clickButton(1));
  EXPECT_NE(run.level().selectedCellProperties(), nullptr);
  // The step number moves on within the click, while the clip on display stays the old one until
  // it has faded out. Code that needs the step must not infer it from the clip.
  EXPECT_EQ(run.step(), 1);
  EXPECT_EQ(run.clipName(), "lvlOneTutor");
  run.frames(FADE / 2);
  EXPECT_LT(run.tutorial().currentClip()->alpha(), 1);
  // 15 and 17 make 32 frames since the click, so the 30-frame fade-out is over and the next clip
  // has taken the old one's place.
  run.frames(FADE / 2 + 2);
  EXPECT_EQ(run.clipName(), "lvlOneTutor2");
  // The old clip is removed when the new one is added, so the two are not stacked.
  EXPECT_EQ(run.tutorial().numChildren(), 1u);
  run.frames(PAST_FADE);
  ASSERT_TRUE(run.showing("lvlOneTutor2"));

  // Start is not what this step waits for either.
  ASSERT_TRUE(run.clickStart());
  ASSERT_TRUE(run.clickPause());
  EXPECT_EQ(run.step(), 1);

  // The cell the hand taps, under the hand.
  ASSERT_TRUE(run.clickCell({15, 8}));
  // Placing the wall empties the hand; the next check confirms that it went into the cell and was
  // not just dropped.
  EXPECT_EQ(run.level().selectedCellProperties(), nullptr);
  EXPECT_TRUE(dynamic_cast<WallPropertie*>(run.level().grid()->getCell(15, 8)->properties().get()));
  EXPECT_EQ(run.step(), 2);
  run.frames(2 * PAST_FADE);
  ASSERT_TRUE(run.showing("lvlOneTutor3"));

  ASSERT_TRUE(run.clickStart());
  EXPECT_TRUE(run.level().started());
  // Three steps are numbered 0 to 2, so 3 means that all are done.
  EXPECT_EQ(run.step(), 3);
  run.frames(PAST_FADE);
  EXPECT_EQ(run.tutorial().currentClip(), nullptr);
  EXPECT_EQ(run.tutorial().numChildren(), 0u);
  // Past the last step nothing more is shown, whatever is clicked.
  ASSERT_TRUE(run.clickPause());
  run.frames(PAST_FADE);
  EXPECT_EQ(run.tutorial().numChildren(), 0u);
  EXPECT_EQ(run.step(), 3);
}

TEST(TutorialInLevel, levelTwoPlayedByItsPointedClicksReachesUndoWithoutWinningFirst) {
  TutorialRun run;
  ASSERT_TRUE(run.play(2));
  run.frames(PAST_FADE);
  ASSERT_TRUE(run.showing("lvlOneTutor"));
  // Every click lands where the current picture points, through the screen's stretch.
  const TutorialLayout layout(2);
  // Takes a design-space point to the stage: 320,240 is clicked at 512,300. Unlike the fixture's
  // click helpers this aims at a place, not an object, so it also proves that the pictures point
  // correctly.
  const auto clickDesign = [&](rt::Point p) { run.harness.clickAt(p.x * 1.6, p.y * 1.25); };
  const rt::Point wallButton = layout.menuButtonOf(CellKind::Wall);
  // Dereferencing is fine for these two clips because both tap a cell; a clip without one would
  // give an empty optional.
  const Place tried = *art::tutorialCell("lvl24TutorTwo");
  const Place right = *art::tutorialCell("lvl24TutoFour");

  clickDesign(wallButton);
  EXPECT_NE(run.level().selectedCellProperties(), nullptr);
  run.frames(2 * PAST_FADE);
  ASSERT_TRUE(run.showing("lvl24TutorTwo"));
  // Clicking the menu again while holding gives the wall back and raises no click.
  clickDesign(wallButton);
  EXPECT_EQ(run.level().selectedCellProperties(), nullptr);
  EXPECT_EQ(run.step(), 1);
  // A click on the level's exit cell raises no click either.
  clickDesign(layout.cellFace(layout.cellsOf(CellKind::Exit).at(0)));
  EXPECT_EQ(run.step(), 1);
  // The earlier menu click gave the wall back, so it has to be picked up again before it can be
  // placed. The step stays where it is, since it waits for the cell.
  clickDesign(wallButton);
  EXPECT_EQ(run.step(), 1);
  clickDesign(layout.cellFace(tried));
  EXPECT_TRUE(dynamic_cast<WallPropertie*>(run.level().grid()->getCell(tried)->properties().get()));
  EXPECT_EQ(run.step(), 2);
  run.frames(2 * PAST_FADE);
  ASSERT_TRUE(run.showing("lvl24TutorThree"));

  // Started, the hero walks on without reaching its exit, and the picture waits for the back button.
  auto level = run.logic->currentLevel();
  // The fixture does not call the game logic's update itself, so without this handler the started
  // hero would stay where it is and the wait below would prove nothing.
  auto driver = run.harness.loop().addFrameHandler(rt::FramePhase::EnterFrame, [&] { run.logic->update(); });
  ASSERT_TRUE(run.clickStart());
  // 15 seconds of play, during which the hero must neither win nor cause the level to be rebuilt.
  run.frames(900);
  EXPECT_FALSE(level->won());
  EXPECT_EQ(run.logic->currentLevel(), level);
  EXPECT_TRUE(run.showing("lvl24TutorThree"));
  ASSERT_TRUE(run.level().startPauseMenu()->backAvailable());
  // Going back does two things at once: it takes the wall off the cell and stops the started
  // level, leaving it ready for another try.
  clickDesign(TutorialLayout::backButton());
  EXPECT_TRUE(dynamic_cast<EmptyPropertie*>(run.level().grid()->getCell(tried)->properties().get()));
  EXPECT_FALSE(run.level().started());
  EXPECT_EQ(run.step(), 3);
  run.frames(2 * PAST_FADE);
  ASSERT_TRUE(run.showing("lvl24TutoFour"));
  // Any click ends the last step: here the wall button.
  clickDesign(wallButton);
  // Level 2 has four steps, so 4 is past the last.
  EXPECT_EQ(run.step(), 4);
  run.frames(PAST_FADE);
  EXPECT_EQ(run.tutorial().numChildren(), 0u);
  // The wall goes where the last picture showed and the level is won.
  clickDesign(layout.cellFace(right));
  EXPECT_TRUE(dynamic_cast<WallPropertie*>(run.level().grid()->getCell(right)->properties().get()));
  ASSERT_TRUE(run.clickStart());
  EXPECT_TRUE(run.harness.advanceUntil([&] { return level->won(); }, 6000));
  // The handler captures the run by reference, so it is taken off the loop before the run goes out
  // of scope.
  run.harness.loop().removeFrameHandler(driver);
}

TEST(TutorialInLevel, lavaAndExitCellsRaiseNoClickForAStepThatTakesAnyClick) {
  TutorialRun run;
  ASSERT_TRUE(run.play(4));
  run.frames(PAST_FADE);
  ASSERT_TRUE(run.showing("lvl4Tutor"));
  // Lava and the exit are cells of the level that do not react.
  for (Place p : {Place{6, 6}, Place{7, 6}, Place{6, 0}}) {
    // The result of the click is left aside on purpose: what counts is that the step does not
    // move.
    run.harness.click(*run.level().grid()->getCell(p));
    EXPECT_EQ(run.step(), 0) << p.toString();
  }
  // The step takes any click, so an empty cell with nothing in hand is enough to end it. This also
  // shows that the clicks above failed because of their cells and not because of the tutorial.
  ASSERT_TRUE(run.clickCell({5, 3}));
  EXPECT_EQ(run.step(), 1);
  run.frames(PAST_FADE);
  EXPECT_EQ(run.tutorial().numChildren(), 0u);
}

TEST(TutorialInLevel, aClickWhileTheCellsDropInEndsNoStepAndTheFirstPictureCanStillBeDismissed) {
  TutorialRun run;
  run.logic->fastChangeLevel(4);
  run.logic->showLevel();
  int raised = 0;
  // A second listener beside the tutorial's. It proves that the early click was really raised;
  // without it the step could stay at 0 simply because no event came.
  run.level().grid()->addEventListener(TutorialEvent::CLICK, [&](rt::Event&) { ++raised; });
  // The second cell to land is an empty one; click it while the others still drop in.
  auto cell = run.level().grid()->getCell(5, 1);
  ASSERT_TRUE(run.harness.advanceUntil([&] { return !run.harness.runtime().tweens().isTweening(*cell); }, 600));
  // The case exists only while the menus are still to come. If the level were already shown, the
  // click would rightly end the step.
  ASSERT_FALSE(run.level().showed());
  ASSERT_TRUE(run.harness.click(*cell));
  ASSERT_EQ(raised, 1);
  EXPECT_EQ(run.step(), 0);
  ASSERT_TRUE(run.harness.advanceUntil([&] { return run.level().showed(); }, 3000));
  run.frames(60);
  ASSERT_TRUE(run.showing("lvl4Tutor"));
  ASSERT_TRUE(run.clickCell({5, 3}));
  // Had the early click been counted, the first picture would belong to a finished step and
  // nothing could remove it.
  EXPECT_EQ(run.step(), 1);
  run.frames(PAST_FADE);
  EXPECT_EQ(run.tutorial().numChildren(), 0u);
}

TEST(TutorialInLevel, aRestartedLevelStartsItsTutorialAgainWithNewClips) {
  TutorialRun run;
  ASSERT_TRUE(run.play(1));
  ASSERT_TRUE(run.clickButton(1));
  run.frames(2 * PAST_FADE);
  ASSERT_EQ(run.step(), 1);
  // Keeping the old clip alive also keeps its address in use, so the comparison at the end cannot
  // be fooled by a new clip made in the same place.
  auto oldClip = run.tutorial().steps()[0].clip();
  // Restarting builds the level again but does not show it, so showLevel has to follow.
  run.logic->restart();
  run.logic->showLevel();
  ASSERT_TRUE(run.harness.advanceUntil([&] { return run.level().showed(); }, 3000));
  run.frames(PAST_FADE);
  EXPECT_EQ(run.step(), 0);
  ASSERT_TRUE(run.showing("lvlOneTutor"));
  EXPECT_NE(run.tutorial().currentClip(), oldClip);
}

TEST(TutorialInLevel, hidingTheLevelFadesTheClipOutAndLevelsWithoutStepsShowNothing) {
  TutorialRun run;
  ASSERT_TRUE(run.play(5));
  run.frames(PAST_FADE);
  ASSERT_TRUE(run.showing("lvl5Tutor"));
  run.level().Hide();
  // The tutorial counts as hidden at once, although its clip remains a child until the fade-out
  // ends.
  EXPECT_FALSE(run.tutorial().shown());
  run.frames(PAST_FADE);
  EXPECT_EQ(run.tutorial().numChildren(), 0u);

  for (int n : {3, 16}) {  // no tutotial element; an empty one
    SCOPED_TRACE(n);
    ASSERT_TRUE(run.play(n));
    EXPECT_TRUE(run.tutorial().steps().empty());
    EXPECT_EQ(run.tutorial().numChildren(), 0u);
    // A tutorial without steps does not listen to any of its three sources, so such levels carry
    // no listener that has nothing to do.
    EXPECT_FALSE(run.level().grid()->hasEventListener(TutorialEvent::CLICK));
    EXPECT_FALSE(run.level().obMenu()->hasEventListener(TutorialEvent::CLICK));
    EXPECT_FALSE(run.level().startPauseMenu()->hasEventListener(TutorialEvent::CLICK));
  }
}

// ----- the tutorial driven directly ---------------------------------------------------------------

// A tutorial over real sources, fed with the clicks they raise.
class DirectTutorial {
public:
  explicit DirectTutorial(std::vector<TutorialStepDescription> steps) : harness(640, 480, options(false)) {
    harness.stage().setFrameRate(FPS);
    // The menu has no entries, and both it and the start and pause menu get an empty level
    // pointer. They serve only as places to raise events from, so no level has to be built.
    menu = rt::make<ObMenu>(std::vector<MenuEntry>{}, std::weak_ptr<ILevel>{});
    // A single empty cell at 0,0, which is the one cellClick names as its target.
    grid = Map::create({{{0, 0}, rt::make<EmptyPropertie>(0)}});
    startPause = rt::make<StartPauseMenuMain>(std::weak_ptr<Level>{});
    // Created and put on the stage but not shown: the tests call Show themselves, because the
    // state before it is part of what they check.
    tutorial = TutorialMain::create(TutorialTerms::fromDescriptions(steps), menu, grid, startPause);
    harness.stage().addChild(tutorial);
  }

  void cellClick() {
    TutorialEvent click(TutorialEvent::CLICK, grid->getCell(0, 0), "[object Cell]");
    // Raised on the grid and not on the cell, since the grid is what the tutorial listens to.
    grid->dispatchEvent(click);
  }
  void startClick() {
    TutorialEvent click(TutorialEvent::CLICK, startPause->startBtn(), "[object start_btn]");
    startPause->dispatchEvent(click);
  }
  void wallClick() {
    // The menu is empty, so a button is made for the occasion. Its wall element is what makes the
    // click read as "[object WallPropertie]" instead of the text sent with it.
    auto button = rt::make<objectBtn>(rt::make<WallPropertie>(0), 1, 1);
    TutorialEvent click(TutorialEvent::CLICK, button, "[object objectBtn]");
    menu->dispatchEvent(click);
  }
  std::size_t onDisplay() const { return tutorial->numChildren(); }
  // Needs a current clip, so it must not be asked after the last step or on a step without a
  // picture.
  double alpha() const { return tutorial->currentClip()->alpha(); }
  void frames(int n) { harness.advanceFrames(n); }

  rt::testing::Harness harness;
  std::shared_ptr<ObMenu> menu;
  std::shared_ptr<Map> grid;
  std::shared_ptr<StartPauseMenuMain> startPause;
  std::shared_ptr<TutorialMain> tutorial;
};

// The first target names the element and not the button, because that is the text form a menu
// click is matched by.
const std::vector<TutorialStepDescription> THREE_STEPS = {
    {"CLICK", "lvlOneTutor", "[object WallPropertie]"},
    {"CLICK", "lvlOneTutor2", "[object Cell]"},
    {"CLICK", "lvlOneTutor3", "[object start_btn]"},
};

TEST(TutorialMain, clicksBeforeShowAndAfterHideEndNoStep) {
  DirectTutorial t(THREE_STEPS);
  t.wallClick();
  EXPECT_EQ(t.tutorial->currentStep(), 0);
  EXPECT_EQ(t.onDisplay(), 0u);
  t.tutorial->Show();
  t.wallClick();
  EXPECT_EQ(t.tutorial->currentStep(), 1);
  t.frames(2 * PAST_FADE);
  t.tutorial->Hide();
  // This is exactly the click that step 1 waits for, so only the hide can be the reason that the
  // step stays.
  t.cellClick();
  EXPECT_EQ(t.tutorial->currentStep(), 1);
}

TEST(TutorialMain, showAndHideTwiceActOnce) {
  DirectTutorial t(THREE_STEPS);
  auto& fades = t.harness.runtime().fades();
  t.tutorial->Show();
  ASSERT_EQ(t.onDisplay(), 1u);
  t.frames(FADE / 2);
  const double half = t.alpha();
  t.tutorial->Show();
  EXPECT_EQ(t.onDisplay(), 1u);
  EXPECT_EQ(t.alpha(), half);
  // 32 frames after the first Show. Had the second one started the fade afresh, only 17 of its 30
  // frames would have passed and alpha could not be 1 yet.
  t.frames(FADE / 2 + 2);
  EXPECT_EQ(t.alpha(), 1);

  t.tutorial->Hide();
  t.frames(FADE / 2);
  const double fading = t.alpha();
  t.tutorial->Hide();
  EXPECT_EQ(t.alpha(), fading);
  t.frames(FADE / 2 + 2);
  EXPECT_EQ(t.onDisplay(), 0u);
  // The clip stays current after a hide, so it can still be asked for here even though it is off
  // the display.
  EXPECT_FALSE(fades.isFading(*t.tutorial->currentClip()));
  t.tutorial->Hide();
  EXPECT_EQ(t.onDisplay(), 0u);

  // Shown again: the same step's clip fades back in.
  t.tutorial->Show();
  t.frames(PAST_FADE);
  EXPECT_EQ(t.onDisplay(), 1u);
  EXPECT_EQ(t.alpha(), 1);
  EXPECT_EQ(t.tutorial->currentClip()->name(), "lvlOneTutor");
}

TEST(TutorialMain, aShowDuringTheHideBringsTheSameClipBack) {
  DirectTutorial t(THREE_STEPS);
  t.tutorial->Show();
  t.frames(PAST_FADE);
  t.tutorial->Hide();
  t.frames(FADE / 3);
  t.tutorial->Show();
  // The hide had 20 of its 30 frames left. Waiting 66 gives its ending time to take the clip away
  // if the new Show had failed to cancel it.
  t.frames(2 * PAST_FADE);
  EXPECT_EQ(t.onDisplay(), 1u);
  EXPECT_EQ(t.alpha(), 1);
}

TEST(TutorialMain, quickClicksDuringTheFadesMoveOnAtOnceAndShowOnlyTheNewestStep) {
  DirectTutorial t(THREE_STEPS);
  t.tutorial->Show();
  t.frames(PAST_FADE);
  // Kept because the tutorial's current clip will be another one by the time its parent is
  // checked.
  auto first = t.tutorial->currentClip();
  t.wallClick();
  t.frames(5);
  // Five frames into the fade-out the first clip is still on display and the second has not been
  // added, yet the click counts for the second step.
  t.cellClick();
  EXPECT_EQ(t.tutorial->currentStep(), 2);
  t.frames(PAST_FADE);
  EXPECT_EQ(t.tutorial->currentClip()->name(), "lvlOneTutor3");
  EXPECT_EQ(first->parent(), nullptr);
  // The second step was over before its clip had a turn, so that clip must not be left on display
  // beside the third.
  EXPECT_EQ(t.tutorial->steps()[1].clip()->parent(), nullptr);
  t.frames(PAST_FADE);
  EXPECT_EQ(t.alpha(), 1);
  // The last step's click: nothing more shows.
  t.startClick();
  EXPECT_EQ(t.tutorial->currentStep(), 3);
  t.frames(PAST_FADE);
  EXPECT_EQ(t.onDisplay(), 0u);
}

TEST(TutorialMain, aHideDuringAChangeOfStepLeavesTheNextClipForTheNextShow) {
  DirectTutorial t(THREE_STEPS);
  t.tutorial->Show();
  t.frames(PAST_FADE);
  t.wallClick();
  t.frames(5);
  // The hide arrives while the first clip is fading out for the step change, so the end of that
  // fade must not bring the second clip onto the display.
  t.tutorial->Hide();
  t.frames(PAST_FADE);
  EXPECT_EQ(t.onDisplay(), 0u);
  // The change of step is still completed out of sight: the second clip is current, ready for the
  // next Show.
  EXPECT_EQ(t.tutorial->currentClip()->name(), "lvlOneTutor2");
  t.tutorial->Show();
  t.frames(PAST_FADE);
  EXPECT_EQ(t.onDisplay(), 1u);
  EXPECT_EQ(t.alpha(), 1);
  EXPECT_EQ(t.tutorial->currentClip()->name(), "lvlOneTutor2");
}

TEST(TutorialMain, aStepWithoutAPictureStillWaitsForItsClick) {
  DirectTutorial t({{"CLICK", "noSuchTutor", "[object Cell]"}, {"CLICK", "lvl4Tutor", "null"}});
  t.tutorial->Show();
  EXPECT_EQ(t.onDisplay(), 0u);
  // The missing picture does not turn the step into one that takes any click; its target still
  // decides.
  t.startClick();
  EXPECT_EQ(t.tutorial->currentStep(), 0);
  t.cellClick();
  EXPECT_EQ(t.tutorial->currentStep(), 1);
  // There is no clip to fade out first, so the next one is on display within the click itself.
  EXPECT_EQ(t.onDisplay(), 1u);
  t.frames(PAST_FADE);
  EXPECT_EQ(t.alpha(), 1);
}

TEST(TutorialMain, aDroppedTutorialStopsListeningToItsSources) {
  DirectTutorial t(THREE_STEPS);
  EXPECT_TRUE(t.grid->hasEventListener(TutorialEvent::CLICK));
  EXPECT_TRUE(t.menu->hasEventListener(TutorialEvent::CLICK));
  EXPECT_TRUE(t.startPause->hasEventListener(TutorialEvent::CLICK));
  // The stage holds the tutorial as well, so it has to leave the display list before the reset
  // below can release the last reference. The three sources live on in the fixture and can be
  // asked about their listeners afterwards.
  t.harness.stage().removeChild(t.tutorial);
  t.tutorial.reset();
  EXPECT_FALSE(t.grid->hasEventListener(TutorialEvent::CLICK));
  EXPECT_FALSE(t.menu->hasEventListener(TutorialEvent::CLICK));
  EXPECT_FALSE(t.startPause->hasEventListener(TutorialEvent::CLICK));
}

// ----- the picture --------------------------------------------------------------------------------

struct Panel {
  int level;
  int step;  // from 1
  const char* clip;
};

// One panel for each clip. Level 2 begins at step 2 because its first step uses lvlOneTutor, which
// level 1 already shows.
const Panel PANELS[] = {
    {1, 1, "lvlOneTutor"},     {1, 2, "lvlOneTutor2"},  {1, 3, "lvlOneTutor3"},   {2, 2, "lvl24TutorTwo"},
    {2, 3, "lvl24TutorThree"}, {2, 4, "lvl24TutoFour"}, {4, 1, "lvl4Tutor"},      {5, 1, "lvl5Tutor"},
    {6, 1, "lvlTwoTutor"},     {10, 1, "lvlThreeTutor"}, {15, 1, "lvl15Tutor"},   {21, 1, "lvl20Tutor"},
};

// Plays level n up to the step by the clicks its tutorial asks for, and renders the screen.
std::shared_ptr<rt::BitmapData> panelPicture(const Panel& panel) {
  TutorialRun run;
  run.harness.stage().setBackgroundColor(0x2B6FA8);
  // Expectations and not assertions here, since a fatal assertion cannot be used in a function
  // that returns a value.
  EXPECT_TRUE(run.play(panel.level));
  // Entry 0 ends step 1, entry 1 ends step 2, and so on. Level 1 needs two clicks to reach its
  // third step and level 2 needs three to reach its fourth.
  const std::vector<std::function<bool()>> level1 = {[&] { return run.clickButton(1); },
                                                     [&] { return run.clickCell(*art::tutorialCell("lvlOneTutor2")); }};
  const std::vector<std::function<bool()>> level2 = {[&] { return run.clickButton(1); },
                                                     [&] { return run.clickCell(*art::tutorialCell("lvl24TutorTwo")); },
                                                     [&] { return run.pressBack(); }};
  // The other levels get level 2's list too, but their panels are all at step 1, so the loop below
  // does not run for them.
  const auto& clicks = panel.level == 1 ? level1 : level2;
  // For step 4 of level 2 it makes three clicks: the wall button, the cell and the back button.
  // Each is followed by time for one clip to leave and the next to arrive.
  for (int s = 1; s < panel.step; ++s) {
    EXPECT_TRUE(clicks[static_cast<std::size_t>(s - 1)]());
    run.frames(2 * PAST_FADE);
  }
  run.frames(PAST_FADE);
  EXPECT_TRUE(run.showing(panel.clip)) << panel.clip << " on level " << panel.level;
  // A moment where the hands press, the arrows are out and the sparks are on their way.
  auto clip = run.tutorial().currentClip();
  const int at = clip->frames() == TutorialClip::Frames::HoldsFirstFrame ? 40 : 14;
  // Steps frame by frame to the wanted one. The guard ends the search after 200 frames if the clip
  // does not reach it, and the check below then reports it.
  for (int guard = 0; guard < 200 && clip->currentFrame() != at; ++guard) run.frames(1);
  EXPECT_EQ(clip->currentFrame(), at);
  // Moves the pointer from the last control clicked to the upper right of the stage, and gives the
  // scene one frame to settle before the picture is written.
  run.harness.moveTo(1000, 20);
  run.frames(1);
  // The longest name, with lvl24TutorThree in it, takes 34 characters and the ending zero, so 48
  // is enough; snprintf would cut a longer one short.
  char name[48];
  std::snprintf(name, sizeof name, "tutorial-panel-%s.png", panel.clip);
  // Read back from the file, so the picture no longer depends on the run, which ends with this
  // function.
  return rt::BitmapData::load(run.harness.writePng(name));
}

TEST(TutorialPicture, allTwelveClipsOverTheirLevels) {
  std::vector<std::shared_ptr<rt::BitmapData>> pictures;
  for (const Panel& panel : PANELS) {
    SCOPED_TRACE(panel.clip);
    pictures.push_back(panelPicture(panel));
    // Stops at the first picture that could not be loaded, because the sheet below uses them all.
    ASSERT_TRUE(pictures.back());
  }
  // A cell of the sheet is 512 by 300, half the 1024 by 600 screen, which matches the 0.5 scale
  // given to each picture.
  constexpr int COLS = 3, W = 512, H = 300, GAP = 18, LABEL = 34;
  // Rounds up, so a partly filled last row still gets its space: 12 panels in 3 columns give 14 /
  // 3 = 4 rows.
  const int rows = static_cast<int>((std::size(PANELS) + COLS - 1) / COLS);
  // 3 columns with 4 gaps make 1608 pixels across, and 4 rows of 352 with the last gap make 1426
  // down.
  rt::testing::Harness sheet(COLS * W + (COLS + 1) * GAP, rows * (H + LABEL + GAP) + GAP, options(true));
  sheet.stage().setBackgroundColor(0x16324F);
  for (std::size_t i = 0; i < std::size(PANELS); ++i) {
    // Fills row by row: panel 4 is in column 1 of row 1, at x 18 + 530 = 548 and y 18 + 352 = 370.
    const double x = GAP + static_cast<double>(i % COLS) * (W + GAP);
    const double y = GAP + static_cast<double>(i / COLS) * (H + LABEL + GAP);
    auto label = rt::make<rt::TextField>();
    rt::TextFormat format;
    format.font = "MarioLuigi2Name";
    format.size = 20;
    format.color = 0xC2EAFF;
    label->setFormat(format);
    label->setFieldSize(W, LABEL);
    label->setText("Level " + std::to_string(PANELS[i].level) + ", step " + std::to_string(PANELS[i].step) + ":  " +
                   PANELS[i].clip);
    label->setPosition(x + 4, y);
    sheet.stage().addChild(label);
    auto picture = rt::make<rt::Bitmap>(pictures[i], true);
    picture->setPosition(x, y + LABEL);
    picture->setScale(0.5);
    sheet.stage().addChild(picture);
  }
  sheet.advanceFrames(1);
  // A coarse check that something was drawn, since a sheet with nothing but its background would
  // have one colour. Whether the pictures look right is left to the eye.
  EXPECT_GT(rt::testing::distinctColoursInPng(sheet.writePng("tutorial-clips.png")), 16u);
}

}  // namespace
}  // namespace game
