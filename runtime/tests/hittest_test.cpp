// Pointer hit testing against drawn shapes and the over/out/down/up/click sequences it drives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rt/display/Container.h"
#include "rt/display/Shape.h"
#include "rt/display/TextField.h"
#include "rt/events/Event.h"
#include "rt/testing/Harness.h"

namespace {

using rt::Sprite;
using rt::testing::Harness;
using Log = std::vector<std::string>;

// A 100x50 diamond tile: a sprite holding the diamond as a shape, as the game's tiles are built.
std::shared_ptr<Sprite> diamondTile(const std::string& name, double x, double y) {
  // The tile draws nothing itself, so a hit on it comes from the face inside it.
  auto tile = rt::make<Sprite>();
  tile->setName(name);
  auto face = rt::make<rt::Shape>();
  face->setName(name + "-face");
  face->graphics().beginFill(0x3366CC);
  // The corners sit at the middle of each side of the bounds, so the four corners of the 100x50
  // box are empty. Tile point (5,5) is inside the box but outside the diamond.
  face->graphics().drawPolygon({{0, 25}, {50, 0}, {100, 25}, {50, 50}});
  face->graphics().endFill();
  tile->addChild(face);
  tile->setPosition(x, y);
  return tile;
}

// Two overlapping diamonds on a board scaled by 2: "lower" at board (50,50), "upper" at (100,50).
// In stage space the lower spans x 100..300 and the upper 200..400, both over y 100..200.
struct Board {
  explicit Board(Harness& h) {
    board = rt::make<Sprite>();
    board->setName("board");
    board->setScale(2);
    lower = diamondTile("lower", 50, 50);
    upper = diamondTile("upper", 100, 50);
    // The upper is added after the lower, which puts it in front where the two overlap.
    board->addChild(lower);
    board->addChild(upper);
    h.stage().addChild(board);
  }
  std::shared_ptr<Sprite> board, lower, upper;
};

// An empty result can mean no object at all or an object without a name, such as the stage itself.
std::string targetName(Harness& h, double x, double y) {
  auto target = h.stage().objectUnder(x, y);
  return target ? target->name() : "";
}

TEST(HitTest, DiamondsAreHitOnlyInsideTheirShapeAndTheUpperWinsWhereTheyOverlap) {
  struct Case {
    const char* what;
    double x, y;
    const char* expected;
  };
  // Halve a stage point to get the board point, then subtract the tile's position. The overlap
  // point (250,150) is board (125,75), which is (75,25) in the lower and (25,25) in the upper,
  // inside both. Point (250,105) becomes (75,2.5) and (25,2.5), which is above the slanted edges
  // of both.
  const Case cases[] = {
      {"lower's own part", 140, 150, "lower"},
      {"overlap", 250, 150, "upper"},
      {"upper's own part", 360, 150, "upper"},
      {"inside the lower's bounds, outside its diamond", 110, 110, ""},
      {"between the diamonds' top corners", 250, 105, ""},
      {"just inside the upper's right corner", 395, 150, "upper"},
      {"just outside the upper's right corner", 402, 150, ""},
      {"lower's bottom corner", 200, 196, "lower"},
  };
  Harness h;
  Board b(h);
  for (const Case& c : cases) EXPECT_EQ(targetName(h, c.x, c.y), c.expected) << c.what;
}

TEST(HitTest, PointerFlagsDecideWhoIsTheTarget) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the setups capture nothing and get the board as
    // their argument.
    void (*setup)(Board&);
    double x, y;
    const char* expected;
  };
  const Case cases[] = {
      {"mouseEnabled false on the upper passes through to the lower", [](Board& b) { b.upper->setMouseEnabled(false); },
       250, 150, "lower"},
      {"... and to nothing outside the lower", [](Board& b) { b.upper->setMouseEnabled(false); }, 360, 150, ""},
      {"an invisible upper is not hit", [](Board& b) { b.upper->setVisible(false); }, 250, 150, "lower"},
      {"mouseChildren false makes the board the target", [](Board& b) { b.board->setMouseChildren(false); }, 140, 150,
       "board"},
      {"... only where its drawing is", [](Board& b) { b.board->setMouseChildren(false); }, 110, 110, ""},
      {"a disabled board lets an enabled child be hit", [](Board& b) { b.board->setMouseEnabled(false); }, 140, 150,
       "lower"},
      {"an interactive child inside a disabled sprite is still a target",
       [](Board& b) {
         b.upper->setMouseEnabled(false);
         auto label = rt::make<rt::TextField>();
         label->setName("label");
         // In the upper tile the field covers x 40..60 and y 20..30, which is stage x 280..320 and
         // y 140..160, so (300,150) is its middle.
         label->setFieldSize(20, 10);
         label->setPosition(40, 20);
         b.upper->addChild(label);
       },
       300, 150, "label"},
  };
  for (const Case& c : cases) {
    // Each case gets its own stage, since a setup changes flags or children that would carry over
    // into the next one.
    Harness h;
    Board b(h);
    c.setup(b);
    EXPECT_EQ(targetName(h, c.x, c.y), c.expected) << c.what;
  }
}

TEST(HitTest, AShapeOnTheStageAboveATileBlocksItLikeAnyOtherDrawing) {
  Harness h;
  Board b(h);
  auto veil = rt::make<rt::Shape>();
  veil->graphics().beginFill(0x000000, 0.5);
  // Covers stage x 0..200, so (140,150) on the lower is behind it while (360,150) on the upper
  // stays clear.
  veil->graphics().drawRect(0, 0, 200, 600);
  h.stage().addChild(veil);
  EXPECT_EQ(targetName(h, 140, 150), "");  // the stage itself
  EXPECT_EQ(targetName(h, 360, 150), "upper");
  Log log;
  b.lower->addEventListener(rt::events::CLICK, [&](rt::Event&) { log.push_back("lower"); });
  // The target check leaves out clicks that reach this listener from an object further down the
  // tree.
  h.stage().addEventListener(rt::events::CLICK, [&](rt::Event& e) {
    if (e.target() == &h.stage()) log.push_back("stage");
  });
  h.clickAt(140, 150);
  EXPECT_EQ(log, (Log{"stage"}));
}

TEST(HitTest, HitTestPointFollowsShapesOrBounds) {
  Harness h;
  Board b(h);
  // The last argument chooses the drawn shape (true) or the bounding box (false). Stage (110,110)
  // is tile (5,5), in the box but not in the diamond; stage (90,150) is tile (-5,25), outside
  // both.
  EXPECT_TRUE(b.lower->hitTestPoint(140, 150, true));
  EXPECT_FALSE(b.lower->hitTestPoint(110, 110, true));
  EXPECT_TRUE(b.lower->hitTestPoint(110, 110, false));
  EXPECT_FALSE(b.lower->hitTestPoint(90, 150, false));
}

struct PointerLog {
  void watch(rt::DisplayObject& o) {
    for (const char* type : {rt::events::MOUSE_OVER, rt::events::MOUSE_OUT, rt::events::MOUSE_DOWN,
                             rt::events::MOUSE_UP, rt::events::CLICK}) {
      // The listener keeps a pointer to this log and a reference to the object, so both have to
      // stay alive as long as events can arrive. The target check drops events that belong to a
      // child.
      o.addEventListener(type, [this, &o, type](rt::Event& e) {
        if (e.target() == &o) lines.push_back(o.name() + " " + type);
      });
    }
  }
  // Empties the log as it returns it, so each expectation sees just the events since the previous
  // take.
  Log take() { return std::exchange(lines, {}); }
  Log lines;
};

TEST(HitTest, OverOutDownUpAndClickFollowThePointer) {
  // Declared before the harness so that it is destroyed after it: listeners on the stage's objects
  // point into this log.
  PointerLog log;
  Harness h;
  Board b(h);
  log.watch(*b.lower);
  log.watch(*b.upper);

  h.moveTo(140, 150);
  EXPECT_EQ(log.take(), (Log{"lower mouseOver"}));
  // Still on the same tile, so neither an over nor an out is due.
  h.moveTo(150, 150);
  EXPECT_EQ(log.take(), Log{});
  h.moveTo(360, 150);
  EXPECT_EQ(log.take(), (Log{"lower mouseOut", "upper mouseOver"}));
  h.moveTo(500, 150);
  EXPECT_EQ(log.take(), (Log{"upper mouseOut"}));

  // The pointer was last at (500,150), over neither tile, so the move that begins the click brings
  // the mouseOver.
  h.clickAt(140, 150);
  EXPECT_EQ(log.take(), (Log{"lower mouseOver", "lower mouseDown", "lower mouseUp", "lower click"}));

  // Press on one tile, release on the other: no click anywhere.
  h.pressAt(140, 150);
  // No move is sent between press and release: the release itself carries the new position, and
  // out and over are reported before the up.
  h.releaseAt(360, 150);
  EXPECT_EQ(log.take(), (Log{"lower mouseDown", "lower mouseOut", "upper mouseOver", "upper mouseUp"}));

  // Press, wander off and come back: still a click.
  h.pressAt(360, 150);
  // Leaving does not forget which object was pressed. The release then brings the pointer back, so
  // an over comes before the up, and the click follows because press and release share a target.
  h.moveTo(500, 150);
  h.releaseAt(360, 150);
  EXPECT_EQ(log.take(), (Log{"upper mouseDown", "upper mouseOut", "upper mouseOver", "upper mouseUp", "upper click"}));
}

TEST(HitTest, OverAndOutFollowObjectsMovingUnderAStillPointer) {
  PointerLog log;
  Harness h;
  Board b(h);
  log.watch(*b.lower);
  h.moveTo(140, 150);
  log.take();
  // At board x 300 the tile spans stage x 600..800, away from the pointer at 140. No input is
  // sent, so it is the following frame that has to notice the change.
  b.lower->setX(300);
  h.advanceFrames(1);
  EXPECT_EQ(log.take(), (Log{"lower mouseOut"}));
  b.lower->setX(50);
  h.advanceFrames(1);
  EXPECT_EQ(log.take(), (Log{"lower mouseOver"}));
}

TEST(HitTest, NothingIsUnderThePointerBeforeThePointerHasBeenSeen) {
  PointerLog log;
  Harness h;
  auto corner = diamondTile("corner", 0, 0);
  // The diamond leaves its top left corner empty, so this square makes the sprite solid at (0,0).
  // A stage that took the pointer to start at the origin would report a mouseOver here.
  corner->graphics().beginFill(0xFFFFFF);
  corner->graphics().drawRect(0, 0, 20, 20);
  h.stage().addChild(corner);
  log.watch(*corner);
  h.advanceFrames(3);
  EXPECT_EQ(log.take(), Log{});
  h.moveTo(10, 10);
  EXPECT_EQ(log.take(), (Log{"corner mouseOver"}));
}

TEST(HitTest, PointerEventsCarryStageCoordinatesAndTheOtherSideOfOverOut) {
  Harness h;
  Board b(h);
  h.stage().setScaleMode(rt::ScaleMode::ShowAll);
  // Input goes in as viewport positions, here twice the stage ones: the harness's (360,150) is
  // sent as (720,300), and the event must carry (360,150) again.
  h.stage().setViewportSize(2048, 1200);  // the stage is shown at twice its size
  double sx = 0, sy = 0;
  rt::DisplayObject* related = nullptr;
  b.upper->addEventListener(rt::events::MOUSE_OVER, [&](rt::Event& e) {
    auto& m = static_cast<rt::MouseEvent&>(e);
    sx = m.stageX, sy = m.stageY;
    // The event holds a weak reference. The raw pointer taken from it is just compared later,
    // while the board keeps the lower tile alive.
    related = m.relatedObject.lock().get();
  });
  // Being over the lower first is what makes it the related object when the pointer enters the
  // upper.
  h.moveTo(140, 150);
  h.moveTo(360, 150);
  EXPECT_DOUBLE_EQ(sx, 360);
  EXPECT_DOUBLE_EQ(sy, 150);
  EXPECT_EQ(related, b.lower.get());
  EXPECT_DOUBLE_EQ(h.stage().mouseX(), 360);
}

TEST(HitTest, TheHandCursorShowsOverButtonModeObjectsAndTheirChildren) {
  Harness h;
  Board b(h);
  b.lower->setButtonMode(true);
  auto caption = rt::make<rt::TextField>();
  caption->setFieldSize(30, 10);
  // On the stage the caption covers x 170..230 and y 140..160, so the case at (180,150) hits the
  // child and not the button mode tile directly.
  caption->setPosition(35, 20);
  b.lower->addChild(caption);
  struct Case {
    double x, y;
    bool hand;
  };
  // The cases share one stage and run in order: the first point comes back at the end to show that
  // the hand returns after it was gone. Point (110,110) is in the tile's box but outside its
  // diamond.
  for (const Case& c : std::vector<Case>{{140, 150, true}, {180, 150, true}, {360, 150, false}, {600, 400, false},
                                         {110, 110, false}, {140, 150, true}}) {
    h.moveTo(c.x, c.y);
    EXPECT_EQ(h.stage().handCursor(), c.hand) << c.x << "," << c.y;
  }
}

// A game's layer drawing its own pointer, and a panel over part of it that takes no pointer input:
// the system pointer hides only where the game is drawn on top.
TEST(HitTest, TheSystemPointerHidesOnlyOverTheContentThatDrawsItsOwnPointer) {
  Harness h;
  auto game = rt::make<Sprite>();
  game->graphics().beginFill(0x336699);
  game->graphics().drawRect(0, 0, 400, 300);
  h.stage().addChild(game);
  auto cursor = rt::make<Sprite>();
  cursor->graphics().beginFill(0xFFFFFF);
  cursor->graphics().drawRect(0, 0, 20, 20);
  // The cursor sits right under the pointer, so it must not take input or it would become the
  // target in place of the game.
  cursor->setMouseEnabled(false);
  game->addChild(cursor);
  auto panel = rt::make<Sprite>();
  panel->graphics().beginFill(0xFFFFFF);
  panel->graphics().drawRect(0, 200, 400, 100);
  panel->setMouseEnabled(false);
  h.stage().addChild(panel);
  // No drawn pointer has been named yet, so the system pointer stays visible.
  EXPECT_TRUE(h.stage().systemPointerVisible());
  h.stage().setDrawnPointer(cursor);

  struct Case {
    double x, y;
    bool systemPointer;
  };
  // (100,250) is on the panel in front of the game, (500,100) is beside the game, and (399,199) is
  // just inside the game's right edge and just above the panel.
  for (const Case& c : std::vector<Case>{{100, 100, false}, {100, 250, true}, {500, 100, true}, {399, 199, false}}) {
    // The drawn pointer follows the pointer and still does not count as what it is over.
    cursor->setPosition(c.x, c.y);
    h.moveTo(c.x, c.y);
    EXPECT_EQ(h.stage().systemPointerVisible(), c.systemPointer) << c.x << "," << c.y;
  }
  rt::InputEvent leave{};
  leave.kind = rt::InputEvent::Kind::PointerLeave;
  // Queued input waits for the loop, so a frame has to run before the leave takes effect.
  h.stage().queueInput(leave);
  h.advanceFrames(1);
  EXPECT_TRUE(h.stage().systemPointerVisible());
  h.moveTo(100, 100);
  EXPECT_FALSE(h.stage().systemPointerVisible());
  // The content goes (a game that quits): the system pointer is back over everything.
  h.stage().removeChild(game);
  // The pointer has not moved since the removal; a frame is enough for the stage to find that the
  // game is no longer under it.
  h.advanceFrames(1);
  EXPECT_TRUE(h.stage().systemPointerVisible());
}

TEST(HitTest, TheHarnessClicksNamedObjectsWhereTheyCanBeHit) {
  Harness h;
  Board b(h);
  int lowerClicks = 0, upperClicks = 0;
  b.lower->addEventListener(rt::events::CLICK, [&](rt::Event&) { ++lowerClicks; });
  b.upper->addEventListener(rt::events::CLICK, [&](rt::Event&) { ++upperClicks; });
  EXPECT_TRUE(h.click("lower"));
  // A shape is never a target itself, so the click is aimed where its tile answers and is counted
  // by the tile's listener.
  EXPECT_TRUE(h.click("upper-face"));
  EXPECT_FALSE(h.click("missing"));
  // One click each also shows that neither click landed on the neighbouring tile in the overlap.
  EXPECT_EQ(lowerClicks, 1);
  EXPECT_EQ(upperClicks, 1);
}

}  // namespace
