// The display tree: child order operations and their errors, bounds and sizes, coordinate
// conversion, and a stage of no size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/core/Error.h"
#include "rt/display/Container.h"
#include "rt/display/Shape.h"
#include "rt/testing/Harness.h"

namespace {

using rt::Sprite;
using rt::testing::Harness;

// The name is what tells one sprite from another in the strings that order() builds, so the tests
// use single letters for siblings.
std::shared_ptr<Sprite> named(const std::string& name) {
  auto s = rt::make<Sprite>();
  s->setName(name);
  return s;
}

// Joins the children's names from index 0 upwards with no separator, so "adbc" puts a at index 0
// and c at index 3. An empty container gives an empty string.
std::string order(const rt::Container& c) {
  std::string out;
  for (const auto& child : c.children()) out += child->name();
  return out;
}

TEST(Display, ChildOrderOperationsRearrangeTheList) {
  Harness h;
  auto root = named("root");
  auto a = named("a"), b = named("b"), c = named("c"), d = named("d");
  root->addChild(a);
  root->addChild(b);
  root->addChild(c);
  EXPECT_EQ(order(*root), "abc");
  // Inserting at index 1 shifts b and c up by one and leaves a where it was.
  root->addChildAt(d, 1);
  EXPECT_EQ(order(*root), "adbc");
  root->addChild(a);  // re-adding moves to the top
  EXPECT_EQ(order(*root), "dbca");
  root->setChildIndex(c, 0);
  EXPECT_EQ(order(*root), "cdba");
  // c is at index 0 and a at index 3; they trade places while d and b between them stay put.
  root->swapChildren(c, a);
  EXPECT_EQ(order(*root), "adbc");
  // b is already a child, so this moves it from index 2 to 0 instead of listing it twice.
  root->addChildAt(b, 0);
  EXPECT_EQ(order(*root), "badc");
  EXPECT_EQ(root->getChildIndex(d.get()), 2);
  EXPECT_EQ(root->getChildAt(3), c);
  // Reading past the end gives null, whereas removing past the end throws, as the next test shows.
  EXPECT_EQ(root->getChildAt(9), nullptr);
  EXPECT_EQ(root->removeChildAt(0), b);
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(order(*root), "adc");

  auto inner = named("inner");
  d->addChild(inner);
  // inner is a grandchild of root: findByName searches down the tree, while getChildByName looks
  // at direct children alone.
  EXPECT_EQ(root->findByName("inner"), inner);
  EXPECT_EQ(root->getChildByName("inner"), nullptr);
  EXPECT_TRUE(root->contains(inner.get()));
  EXPECT_FALSE(d->contains(a.get()));
  root->removeChildren();
  EXPECT_EQ(root->numChildren(), 0u);
  // Emptying root detaches d but leaves d's own subtree intact.
  EXPECT_EQ(inner->parent(), d.get());
}

TEST(Display, InvalidTreeOperationsThrowAndLeaveTheTreeAsItWas) {
  Harness h;
  auto root = named("root");
  auto a = named("a"), b = named("b"), stranger = named("x");
  root->addChild(a);
  a->addChild(b);
  struct Case {
    const char* what;
    std::function<void()> op;
  };
  const Case cases[] = {
      {"null child", [&] { root->addChild(nullptr); }},
      {"itself", [&] { root->addChild(root); }},
      {"its own ancestor", [&] { b->addChild(root); }},
      {"removing a stranger", [&] { root->removeChild(stranger); }},
      {"removing out of range", [&] { root->removeChildAt(5); }},
      {"index of a stranger", [&] { root->setChildIndex(stranger, 0); }},
      {"index out of range", [&] { root->setChildIndex(a, 3); }},
      {"swapping with a stranger", [&] { root->swapChildren(a, stranger); }},
  };
  // The cases share one tree, root > a > b, and run in turn, so the two checks after each throw
  // also guarantee the next case its starting state.
  for (const Case& c : cases) {
    EXPECT_THROW(c.op(), rt::Error) << c.what;
    EXPECT_EQ(order(*root), "a") << c.what;
    EXPECT_EQ(b->parent(), a.get()) << c.what;
  }
}

TEST(Display, BoundsAndSizesFollowContentChildrenAndTransforms) {
  Harness h;
  auto box = named("box");
  auto square = rt::make<rt::Shape>();
  square->graphics().beginFill(0xFF0000);
  square->graphics().drawRect(0, 0, 100, 50);
  square->setPosition(10, 20);
  box->addChild(square);
  auto hidden = rt::make<rt::Shape>();
  hidden->graphics().beginFill(0);
  hidden->graphics().drawRect(500, 500, 10, 10);
  // If the hidden square counted, the box's local bounds would stretch to 510 on both axes.
  hidden->setVisible(false);
  box->addChild(hidden);
  box->setPosition(100, 100);
  box->setScale(2);
  h.stage().addChild(box);

  // Local bounds include the child's position but not the box's own position or scale; width() and
  // height() do apply the scale, giving 100 * 2 and 50 * 2.
  EXPECT_EQ(box->localBounds(), (rt::Rect{10, 20, 100, 50}));
  EXPECT_DOUBLE_EQ(box->width(), 200);
  EXPECT_DOUBLE_EQ(box->height(), 100);
  // In stage coordinates the corner is 100 + 10 * 2 = 120 and 100 + 20 * 2 = 140, and the size
  // doubles.
  EXPECT_EQ(square->getBounds(&h.stage()), (rt::Rect{120, 140, 200, 100}));
  // Setting a width works through the scale: 100 wanted over 100 of unscaled content gives 1.
  box->setWidth(100);
  EXPECT_DOUBLE_EQ(box->scaleX(), 1);

  auto stroked = rt::make<rt::Shape>();
  stroked->graphics().lineStyle(4, 0);
  stroked->graphics().moveTo(0, 0);
  stroked->graphics().lineTo(10, 0);
  // Half the thickness of 4 is added on each side of the line, its ends included: x runs from -2
  // to 12 and y from -2 to 2.
  EXPECT_EQ(stroked->localBounds(), (rt::Rect{-2, -2, 14, 4}));

  square->setRotation(90);
  // A quarter turn swaps the sides of the 100 by 50 square. The tolerance absorbs rounding in the
  // rotation.
  EXPECT_NEAR(square->width(), 50, 1e-9);
  EXPECT_NEAR(square->height(), 100, 1e-9);
  EXPECT_DOUBLE_EQ(square->rotation(), 90);
  square->setRotation(270);
  // The angle reads back as the equivalent -90, not as the 270 that was set.
  EXPECT_DOUBLE_EQ(square->rotation(), -90);
}

TEST(Display, LocalAndGlobalCoordinatesConvertBothWays) {
  Harness h;
  auto outer = named("outer");
  outer->setPosition(100, 50);
  outer->setScale(2);
  auto inner = named("inner");
  inner->setPosition(10, 10);
  inner->setRotation(90);
  outer->addChild(inner);
  h.stage().addChild(outer);
  // Innermost transform first: (5, 0) turned by 90 degrees is (0, 5), moved by (10, 10) is (10,
  // 15), doubled is (20, 30), and moved by (100, 50) is (120, 80).
  rt::Point g = inner->localToGlobal({5, 0});
  EXPECT_NEAR(g.x, 120, 1e-9);
  EXPECT_NEAR(g.y, 80, 1e-9);
  rt::Point back = inner->globalToLocal(g);
  EXPECT_NEAR(back.x, 5, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  // The stage's own scaling to the window is not part of stage coordinates.
  h.stage().setScaleMode(rt::ScaleMode::ShowAll);
  h.stage().setViewportSize(2048, 1200);
  EXPECT_NEAR(inner->localToGlobal({5, 0}).x, 120, 1e-9);
}

TEST(Display, AStageOfNoSizeBecomesOnePixelWithALogLine) {
  {
    Harness h(0, 0);
    EXPECT_EQ(h.stage().viewportWidth(), 1);
    EXPECT_EQ(h.stage().viewportHeight(), 1);
    EXPECT_EQ(h.stage().stageWidth(), 1);
    auto s = rt::make<rt::Shape>();
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(0, 0, 50, 50);
    h.stage().addChild(s);
    // The drawing is larger than the single pixel, and both the frames and the forced render must
    // still get through and yield a result.
    h.advanceFrames(3);
    EXPECT_NE(h.runtime().renderNow(), nullptr);
    EXPECT_TRUE(h.logged("empty"));
    EXPECT_TRUE(h.logged("1x1"));
  }

  Harness h(1024, 600);
  // Zero and negative sizes are treated alike: each dimension is raised to 1 on its own.
  h.stage().setViewportSize(0, -3);
  EXPECT_EQ(h.stage().viewportWidth(), 1);
  EXPECT_EQ(h.stage().viewportHeight(), 1);
  // ShowAll fits the stage into the one-pixel viewport. The frame and the click that follow have
  // no expectation of their own; the test passes if they complete.
  h.stage().setScaleMode(rt::ScaleMode::ShowAll);
  h.advanceFrames(1);
  h.clickAt(10, 10);
}

}  // namespace
