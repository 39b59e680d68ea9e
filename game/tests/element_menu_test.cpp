// The element menu and the start/pause menu through real clicks: picking up, giving back, placing,
// undo in order, the counts and their faded last "x1", the slide-in, the icons and the cursor.
#include <gtest/gtest.h>

#include "Engine/Levels/CellsMap/CellProperties/ArrowCellProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/ColoredWallProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/EmptyPropertie.h"
#include "Engine/Levels/CellsMap/CellProperties/KeyProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/TransporterProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/WallPropertie.h"
#include "Engine/Tutorial/TutorialEvent.h"
#include "art/Art.h"
#include "support/LevelFixture.h"

namespace game {
namespace {

using testing::LevelRun;
using testing::P;

// A level with a wall button (2), an arrow button (1, direction 3) and a key button (0 to place).
struct MenuRun : LevelRun {
  // Buttons get their ids from the order of this list: 1 is the wall, 2 the arrow, 3 the key. The
  // level has to be in place before play(1) reads it. The check is an EXPECT because gtest's fatal
  // assertions cannot be used in a constructor, so a failed start does not stop the lines after
  // it.
  explicit MenuRun(bool render = false) : LevelRun(render) {
    levels[1] = testing::longWalkLevel(1, {{P(CellKind::Wall), 2}, {P(CellKind::Arrow, 3), 1}, {P(CellKind::Key, 2), 0}});
    EXPECT_TRUE(play(1));
    settleMenu();
    for (rt::DisplayObject* source : {static_cast<rt::DisplayObject*>(level().obMenu()),
                                      static_cast<rt::DisplayObject*>(level().startPauseMenu())}) {
      // One handler listens on both menus, so clicks from either land in one list in the order
      // they happened. The cast is unchecked: whatever is raised under CLICK has to be a
      // TutorialEvent. The handler keeps this, so a MenuRun must stay where it was made.
      source->addEventListener(TutorialEvent::CLICK, [this](rt::Event& e) {
        clicks.push_back(static_cast<TutorialEvent&>(e).clickTarget);
        texts.push_back(static_cast<TutorialEvent&>(e).targetText);
      });
    }
  }
  bool clickCell(int x, int y) { return harness.click(*cell(x, y)); }
  bool pressBack() {
    rt::Point p;
    auto& back = *level().startPauseMenu()->backBtn();
    // A button that cannot be hit gives no point, and the false returned then is how the undo test
    // sees that the back button has gone.
    if (!harness.pointOn(back, p)) return false;
    harness.pressAt(p.x, p.y);
    harness.releaseAt(p.x, p.y);
    return true;
  }
  std::string label(int id) { return button(id).label()->text(); }
  // Entry i here and entry i of texts come from the same event. Clearing only one of the two lists
  // ends that pairing.
  std::vector<std::shared_ptr<rt::DisplayObject>> clicks;
  std::vector<std::string> texts;
};

TEST(ElementMenu, buttonsSlideInToTheirRowWithIdsFromOne) {
  LevelRun run;
  run.levels[1] = testing::oneStepLevel(1, {{P(CellKind::Wall), 1}, {P(CellKind::Arrow, 0), 1}, {P(CellKind::Wall), 3}});
  ASSERT_TRUE(run.play(1));
  auto& buttons = run.level().obMenu()->buttons();
  ASSERT_EQ(buttons.size(), 3u);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(buttons[i - 1]->id(), i);
    // No frame has been advanced by the test yet, so all three buttons must still stand together
    // at the starting place.
    EXPECT_DOUBLE_EQ(buttons[i - 1]->x(), ObMenu::START_X);
    EXPECT_DOUBLE_EQ(buttons[i - 1]->y(), ObMenu::ROW_Y);
  }
  run.frames(60);
  // The places are written out as numbers, 50, 120 and 190, so a change of the row's spacing shows
  // up here.
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(buttons[i - 1]->x(), 50 + 70 * (i - 1), 1e-6);
}

TEST(ElementMenu, buttonsReachTheirPlacesWhenEveryAnimationIsRemovedDuringTheSlideIn) {
  LevelRun run;
  run.levels[1] = testing::oneStepLevel(1, {{P(CellKind::Wall), 1}, {P(CellKind::Wall), 1}});
  ASSERT_TRUE(run.play(1));
  run.frames(8);
  // Eight frames in, the slide is cut off by taking away its tweens. Nothing will carry the
  // buttons on or report an end after this, so the menu has to put them at their exact places by
  // other means within two frames.
  run.harness.runtime().tweens().removeAll();
  run.frames(2);
  for (int i = 1; i <= 2; ++i) EXPECT_DOUBLE_EQ(run.button(i).x(), ObMenu::restX(i));
}

TEST(ElementMenu, pickingTakesOneFromTheButtonAndTheLastLeavesAFadedX1) {
  MenuRun run;
  EXPECT_EQ(run.label(1), "x2");
  EXPECT_DOUBLE_EQ(run.button(1).alpha(), 1);
  ASSERT_TRUE(run.harness.click(run.button(1)));
  auto held = run.level().selectedCellProperties();
  ASSERT_NE(held, nullptr);
  EXPECT_NE(dynamic_cast<WallPropertie*>(held.get()), nullptr);
  // The element carries the id of the button it was taken from, here 1.
  EXPECT_EQ(held->id(), 1);
  EXPECT_EQ(run.button(1).count(), 1);
  EXPECT_EQ(run.label(1), "x1");
  // The cursor's icon and the level's selected element go together: both are set after a pick and
  // both are null after a placement.
  EXPECT_NE(Cursor::getCursor()->propertieClip(), nullptr);
  ASSERT_TRUE(run.clickCell(1, 0));
  EXPECT_EQ(run.level().selectedCellProperties(), nullptr);
  EXPECT_EQ(Cursor::getCursor()->propertieClip(), nullptr);
  ASSERT_TRUE(run.harness.click(run.button(1)));
  // Counts 1 and 0 both read "x1", so the label cannot tell them apart; only the fade of the
  // button and its label says that none is left.
  EXPECT_EQ(run.button(1).count(), 0);
  EXPECT_EQ(run.label(1), "x1");
  EXPECT_DOUBLE_EQ(run.button(1).alpha(), objectBtn::FADED_ALPHA);
  EXPECT_DOUBLE_EQ(run.button(1).label()->alpha(), objectBtn::FADED_ALPHA);
  ASSERT_TRUE(run.clickCell(1, 1));
  // Undo of the last placement brings the button back to full opacity, still reading x1.
  ASSERT_TRUE(run.pressBack());
  // Both walls were placed and one is undone, so the count goes from 0 to 1; the wall at (1, 0)
  // stays where it is.
  EXPECT_EQ(run.button(1).count(), 1);
  EXPECT_EQ(run.label(1), "x1");
  EXPECT_DOUBLE_EQ(run.button(1).alpha(), 1);
}

TEST(ElementMenu, aClickOnAnyButtonWhileHoldingGivesTheElementBackToItsOwnButton) {
  MenuRun run;
  ASSERT_TRUE(run.harness.click(run.button(2)));
  ASSERT_EQ(run.button(2).count(), 0);
  run.clicks.clear();
  ASSERT_TRUE(run.harness.click(run.button(1)));
  // The click only gives back. Button 2 returns from 0 to 1, while button 1 keeps its 2, so
  // nothing was picked from the button that was clicked, and no tutorial click is raised either.
  EXPECT_EQ(run.level().selectedCellProperties(), nullptr);
  EXPECT_EQ(run.button(2).count(), 1);
  EXPECT_EQ(run.button(1).count(), 2);
  EXPECT_EQ(Cursor::getCursor()->propertieClip(), nullptr);
  EXPECT_TRUE(run.clicks.empty());
  // Re-picking from the same button works again.
  ASSERT_TRUE(run.harness.click(run.button(2)));
  // The arrow still has direction 3 and id 2 after being given back and picked again, so the round
  // trip loses nothing.
  auto arrow = std::dynamic_pointer_cast<ArrowCellProperties>(run.level().selectedCellProperties());
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->direction(), 3);
  EXPECT_EQ(arrow->id(), 2);
}

TEST(ElementMenu, aButtonAtZeroGivesNothingButStillRaisesItsTutorialClick) {
  MenuRun run;
  ASSERT_TRUE(run.harness.click(run.button(3)));
  EXPECT_EQ(run.level().selectedCellProperties(), nullptr);
  EXPECT_EQ(run.button(3).count(), 0);
  // The event comes from the click and not from a successful pick. Its target is the button, while
  // its text names the kind of element the button offers.
  ASSERT_EQ(run.clicks.size(), 1u);
  EXPECT_EQ(run.clicks[0].get(), &run.button(3));
  EXPECT_EQ(run.texts[0], "[object KeyProperties]");
}

TEST(ElementMenu, aClickOnAPlaceThatTakesNothingKeepsTheElementPickedUp) {
  MenuRun run;
  ASSERT_TRUE(run.harness.click(run.button(1)));
  // A true result says only that the click could be made, not that the cell took the element.
  ASSERT_TRUE(run.clickCell(0, 0));  // the hero stands there
  EXPECT_NE(run.level().selectedCellProperties(), nullptr);
  run.harness.clickAt(600, 300);  // bare stage
  EXPECT_NE(run.level().selectedCellProperties(), nullptr);
  // A refused placement must leave no changed cell and no undo step, or the back button would
  // appear with nothing to take back.
  EXPECT_TRUE(run.level().grid()->changedCells().empty());
  EXPECT_FALSE(run.level().startPauseMenu()->backAvailable());
}

TEST(ElementMenu, undoTakesPlacementsBackNewestFirstUntilNoneIsLeft) {
  MenuRun run;
  auto* spm = run.level().startPauseMenu();
  // The back button is shown and hidden by adding it to the menu and removing it, so a null parent
  // means hidden.
  EXPECT_EQ(spm->backBtn()->parent(), nullptr);
  ASSERT_TRUE(run.harness.click(run.button(1)));
  ASSERT_TRUE(run.clickCell(1, 0));
  ASSERT_TRUE(run.harness.click(run.button(2)));
  ASSERT_TRUE(run.clickCell(2, 2));
  ASSERT_TRUE(run.harness.click(run.button(1)));
  ASSERT_TRUE(run.clickCell(1, 1));
  EXPECT_TRUE(spm->backAvailable());
  // All three elements are placed, so both counts start at 0. Undoing the wall at (1, 1) gives 1
  // and 0, the arrow at (2, 2) gives 1 and 1, and the wall at (1, 0) gives 2 and 1 and leaves
  // nothing to undo.
  struct Step {
    Place emptied;
    int wallCount, arrowCount;
    bool backLeft;
  } steps[] = {{{1, 1}, 1, 0, true}, {{2, 2}, 1, 1, true}, {{1, 0}, 2, 1, false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.emptied.toString());
    ASSERT_TRUE(run.pressBack());
    // The cell's properties are fetched anew in each round because an undo puts a different object
    // into the cell.
    auto* now = run.cell(s.emptied.x, s.emptied.y)->properties().get();
    ASSERT_NE(dynamic_cast<EmptyPropertie*>(now), nullptr);
    EXPECT_EQ(now->id(), CellPropertie::UNDO_ELEMENT_ID);
    EXPECT_EQ(run.button(1).count(), s.wallCount);
    EXPECT_EQ(run.button(2).count(), s.arrowCount);
    EXPECT_EQ(spm->backAvailable(), s.backLeft);
    // The undo that takes back the last placement raises its tutorial click too, although the
    // button goes away with it.
    EXPECT_EQ(run.clicks.back().get(), spm->backBtn().get());
  }
  // Hidden and deaf now: a press there does nothing.
  EXPECT_FALSE(run.pressBack());
  EXPECT_EQ(run.button(1).count(), 2);
  // An emptied cell takes an element again.
  ASSERT_TRUE(run.harness.click(run.button(1)));
  ASSERT_TRUE(run.clickCell(1, 1));
  EXPECT_NE(dynamic_cast<WallPropertie*>(run.cell(1, 1)->properties().get()), nullptr);
}

TEST(ElementMenu, undoWhileTheHeroWalksPutsItBackAndShowsStart) {
  MenuRun run;
  run.drive();
  ASSERT_TRUE(run.harness.click(run.button(1)));
  ASSERT_TRUE(run.clickCell(1, 0));
  auto* spm = run.level().startPauseMenu();
  ASSERT_TRUE(run.harness.click(*spm->startBtn()));
  auto hero = run.level().objectsManager()->objects()[0];
  // The hero has to be away from its starting cell before the undo, or the later check that it
  // stands at (0, 0) would prove nothing.
  ASSERT_TRUE(run.until([&] { return hero->cellPosition() == Place{1, 2}; }));
  // A picked-up element stays picked up through the undo.
  ASSERT_TRUE(run.harness.click(run.button(1)));
  ASSERT_TRUE(run.pressBack());
  EXPECT_FALSE(run.level().started());
  EXPECT_EQ(hero->cellPosition(), (Place{0, 0}));
  EXPECT_EQ(spm->startBtn()->parent(), spm);
  EXPECT_EQ(spm->pauseBtn()->parent(), nullptr);
  EXPECT_NE(run.level().selectedCellProperties(), nullptr);
  // Of two walls one was placed and one is held, which leaves 0. The undo returns only the placed
  // one, giving 1; a 2 would mean that the held wall had been given back as well.
  EXPECT_EQ(run.button(1).count(), 1);
}

TEST(ElementMenu, startAndPauseTakeTurnsAndEachRaisesATutorialClick) {
  MenuRun run;
  auto* spm = run.level().startPauseMenu();
  // Each click can land only if the one before it swapped the buttons, so the three in a row also
  // test the swap.
  ASSERT_TRUE(run.harness.click(*spm->startBtn()));
  ASSERT_TRUE(run.harness.click(*spm->pauseBtn()));
  ASSERT_TRUE(run.harness.click(*spm->startBtn()));
  ASSERT_EQ(run.clicks.size(), 3u);
  EXPECT_EQ(run.clicks[0].get(), spm->startBtn().get());
  EXPECT_EQ(run.clicks[1].get(), spm->pauseBtn().get());
  EXPECT_EQ(run.texts, (std::vector<std::string>{"[object start_btn]", "[object Pause_btn]", "[object start_btn]"}));
  EXPECT_TRUE(run.level().started());
  EXPECT_EQ(spm->pauseBtn()->parent(), spm);
}

TEST(ElementMenu, propertiesAreFreshElementsOfTheTemplatesKindWithTheButtonsId) {
  rt::testing::Harness harness(640, 480, testing::quietOptions());
  // The argument order differs by kind: arrows and transporters take their direction first,
  // coloured walls and keys take their colour second.
  struct Case {
    std::shared_ptr<CellPropertie> tmpl;
    std::function<bool(CellPropertie&)> check;
  } cases[] = {
      {rt::make<WallPropertie>(0), [](CellPropertie& p) { return dynamic_cast<WallPropertie*>(&p) != nullptr; }},
      {rt::make<ArrowCellProperties>(2, 0),
       [](CellPropertie& p) { auto* a = dynamic_cast<ArrowCellProperties*>(&p); return a && a->direction() == 2; }},
      {rt::make<TransporterProperties>(1, 0),
       [](CellPropertie& p) { auto* b = dynamic_cast<TransporterProperties*>(&p); return b && b->direction() == 1; }},
      {rt::make<ColoredWallProperties>(0, 2),
       [](CellPropertie& p) { auto* d = dynamic_cast<ColoredWallProperties*>(&p); return d && d->color() == 2; }},
      {rt::make<KeyProperties>(0, 1),
       [](CellPropertie& p) { auto* k = dynamic_cast<KeyProperties*>(&p); return k && k->getColor() == 1; }},
      // Any other kind gives walls.
      {rt::make<EmptyPropertie>(0), [](CellPropertie& p) { return dynamic_cast<WallPropertie*>(&p) != nullptr; }},
  };
  int id = 1;
  for (const auto& c : cases) {
    objectBtn button(c.tmpl, 1, id);
    auto a = button.properties(), b = button.properties();
    // The pointers are compared, not the contents. Two elements from one button must be separate
    // objects, or a change to one placed element would reach the other.
    EXPECT_NE(a, b);
    EXPECT_TRUE(c.check(*a)) << id;
    EXPECT_EQ(a->id(), id);
    ++id;
  }
}

TEST(ElementMenu, iconsAreSizedAndMirroredByKind) {
  rt::testing::Harness harness(640, 480, testing::quietOptions());
  // Heights follow from a width of 75 and a ratio for each kind: about 56.8 for the wall, 47.2 for
  // the arrow and 45.5 for the transporter.
  struct Case {
    std::shared_ptr<CellPropertie> p;
    const char* art;
    double width, height;
    double signX, signY;
  } cases[] = {
      {rt::make<WallPropertie>(0), "menuWall_Btn", 75, 75 / 1.32, 1, 1},
      {rt::make<ArrowCellProperties>(0, 0), "arrowMenu_Btn", 75, 75 / 1.59, 1, 1},
      {rt::make<ArrowCellProperties>(1, 0), "arrowMenu_Btn", 75, 75 / 1.59, -1, 1},
      {rt::make<TransporterProperties>(2, 0), "transporterMenuBtn", 75, 75 / 1.65, -1, -1},
      {rt::make<TransporterProperties>(3, 0), "transporterMenuBtn", 75, 75 / 1.65, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.art);
    auto icon = objectBtn::makeIcon(*c.p);
    EXPECT_EQ(icon->name(), c.art);
    EXPECT_NEAR(icon->width(), c.width, 0.5);
    EXPECT_NEAR(icon->height(), c.height, 0.5);
    // The product is positive only if the scale has the expected sign: a mirrored -0.8 times -1
    // gives 0.8. Width and height stay positive for a mirrored icon, so they cannot show this.
    EXPECT_GT(icon->scaleX() * c.signX, 0);
    EXPECT_GT(icon->scaleY() * c.signY, 0);
    EXPECT_NE(icon->getChildByName("childCLip"), nullptr);
  }
  // Doors and keys show their art enlarged by 1 / 0.9; the art is drawn so that they still come out no
  // bigger than the wall icon, which fits its button.
  struct Sized {
    std::shared_ptr<CellPropertie> p;
    const char* art;
  } sized[] = {{rt::make<ColoredWallProperties>(0, 1), "blueDoor_Btn"},
               {rt::make<ColoredWallProperties>(0, 2), "yellowDoor_Btn"},
               {rt::make<KeyProperties>(0, 1), "blueKey_Btn"},
               {rt::make<KeyProperties>(0, 2), "yellowKey_Btn"}};
  for (const auto& c : sized) {
    SCOPED_TRACE(c.art);
    auto art = art::makeSymbol(c.art);
    auto icon = objectBtn::makeIcon(*c.p);
    EXPECT_EQ(icon->name(), c.art);
    EXPECT_NEAR(icon->width(), art->width() / 0.9, 0.5);
    EXPECT_NEAR(icon->height(), art->height() / 0.9, 0.5);
    // With the enlargement, the bare art may be at most about 67.5 wide and 51.1 high to stay
    // within these limits.
    EXPECT_LE(icon->width(), 75 + 0.5);
    EXPECT_LE(icon->height(), 75 / 1.32 + 0.5);
    EXPECT_NE(icon->getChildByName("childCLip"), nullptr);
  }
}

TEST(Cursor, isOneForTheRunStandsInForThePointerOverTheGameAndDrawsItsArtAboveTheIcon) {
  rt::testing::Harness harness(640, 480, testing::quietOptions());
  auto cursor = Cursor::getCursor();
  EXPECT_EQ(Cursor::getCursor(), cursor);
  // The game's layer with its backdrop, the cursor on top of it, and a panel of the shell over its
  // lower half.
  auto game = rt::make<rt::Sprite>();
  game->graphics().beginFill(0x336699);
  game->graphics().drawRect(0, 0, 640, 480);
  harness.stage().addChild(game);
  game->addChild(cursor);
  auto panel = rt::make<rt::Sprite>();
  panel->graphics().beginFill(0xFFFFFF);
  panel->graphics().drawRect(0, 240, 640, 240);
  // The panel takes no mouse input, yet the game's cursor must still give way over it: covering
  // the game is enough.
  panel->setMouseEnabled(false);
  harness.stage().addChild(panel);
  cursor->setPropertieClip(objectBtn::makeIcon(WallPropertie(0)));
  auto icon = cursor->propertieClip();
  EXPECT_FALSE(icon->mouseEnabled());
  EXPECT_FALSE(icon->getChildByName("childCLip")->mouseEnabled());
  // A lower child index is drawn first, so the icon lies beneath the cursor's own art.
  EXPECT_LT(cursor->getChildIndex(icon.get()), cursor->getChildIndex(cursor->cursorArt().get()));
  harness.moveTo(200, 150);
  harness.advanceFrames(1);
  EXPECT_DOUBLE_EQ(cursor->x(), 200);
  EXPECT_DOUBLE_EQ(cursor->y(), 150);
  EXPECT_FALSE(harness.stage().systemPointerVisible());
  EXPECT_TRUE(cursor->visible());
  // It never takes the pointer's clicks.
  EXPECT_EQ(harness.stage().objectUnder(200, 150), game);

  // Over the shell's panel, the system pointer and not the game's.
  harness.moveTo(200, 300);
  harness.advanceFrames(1);
  EXPECT_TRUE(harness.stage().systemPointerVisible());
  EXPECT_FALSE(cursor->visible());
  harness.moveTo(200, 100);
  harness.advanceFrames(1);
  EXPECT_FALSE(harness.stage().systemPointerVisible());
  EXPECT_TRUE(cursor->visible());
  // The pointer is still over the game here, so the system pointer can come back only because the
  // game's cursor is gone.
  Cursor::reset();
  harness.advanceFrames(1);
  EXPECT_TRUE(harness.stage().systemPointerVisible());
}

}  // namespace
}  // namespace game
