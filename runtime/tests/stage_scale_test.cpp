// Scale modes and alignment on odd viewport sizes: the viewport matrix, the pointer mapped back to
// stage coordinates, and the rendered frame following both.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "rt/display/Container.h"
#include "rt/events/Event.h"
#include "rt/render/StageRenderer.h"
#include "rt/testing/Harness.h"

namespace {

using rt::ScaleMode;
using rt::testing::Harness;

// A stage point (x, y) is shown at viewport pixel (sx * x + tx, sy * y + ty).
struct Case {
  int vw, vh;
  ScaleMode mode;
  const char* align;
  double sx, sy, tx, ty;  // worked out by hand for authored content of 1024x600
};

const char* modeName(ScaleMode m) {
  switch (m) {
    case ScaleMode::ExactFit: return "exactFit";
    case ScaleMode::NoScale: return "noScale";
    case ScaleMode::NoBorder: return "noBorder";
    case ScaleMode::ShowAll: return "showAll";
  }
  return "?";
}

// ShowAll uses the smaller of the two size ratios and NoBorder the larger; alignment then places
// the space left over or cut off, centred when no letter is given. For 1366x768 the ratios are
// 1.334 and 1.28, so ShowAll draws 1310.72 pixels wide and leaves 55.28: tx is 27.64 centred, 0
// for L and 55.28 for R. Under NoScale the space can be negative: 600 - 1024 is -424, so the
// centred tx is -212.
const Case CASES[] = {
    // One pixel narrower and taller.
    {1023, 601, ScaleMode::ExactFit, "", 1023.0 / 1024, 601.0 / 600, 0, 0},
    {1023, 601, ScaleMode::ExactFit, "BR", 1023.0 / 1024, 601.0 / 600, 0, 0},
    {1023, 601, ScaleMode::ShowAll, "", 1023.0 / 1024, 1023.0 / 1024, 0, 0.79296875},
    {1023, 601, ScaleMode::ShowAll, "T", 1023.0 / 1024, 1023.0 / 1024, 0, 0},
    {1023, 601, ScaleMode::ShowAll, "B", 1023.0 / 1024, 1023.0 / 1024, 0, 1.5859375},
    {1023, 601, ScaleMode::NoBorder, "", 601.0 / 600, 601.0 / 600, -1.35333333333333, 0},
    {1023, 601, ScaleMode::NoBorder, "L", 601.0 / 600, 601.0 / 600, 0, 0},
    {1023, 601, ScaleMode::NoBorder, "R", 601.0 / 600, 601.0 / 600, -2.70666666666667, 0},
    {1023, 601, ScaleMode::NoScale, "", 1, 1, -0.5, 0.5},
    {1023, 601, ScaleMode::NoScale, "TL", 1, 1, 0, 0},
    {1023, 601, ScaleMode::NoScale, "BR", 1, 1, -1, 1},
    // Portrait.
    {600, 1024, ScaleMode::ExactFit, "TL", 600.0 / 1024, 1024.0 / 600, 0, 0},
    {600, 1024, ScaleMode::ShowAll, "", 0.5859375, 0.5859375, 0, 336.21875},
    {600, 1024, ScaleMode::ShowAll, "T", 0.5859375, 0.5859375, 0, 0},
    {600, 1024, ScaleMode::ShowAll, "B", 0.5859375, 0.5859375, 0, 672.4375},
    {600, 1024, ScaleMode::ShowAll, "BR", 0.5859375, 0.5859375, 0, 672.4375},
    {600, 1024, ScaleMode::NoBorder, "", 1024.0 / 600, 1024.0 / 600, -573.81333333333333, 0},
    {600, 1024, ScaleMode::NoBorder, "L", 1024.0 / 600, 1024.0 / 600, 0, 0},
    {600, 1024, ScaleMode::NoBorder, "R", 1024.0 / 600, 1024.0 / 600, -1147.6266666666667, 0},
    {600, 1024, ScaleMode::NoScale, "", 1, 1, -212, 212},
    {600, 1024, ScaleMode::NoScale, "T", 1, 1, -212, 0},
    {600, 1024, ScaleMode::NoScale, "BR", 1, 1, -424, 424},
    // Wide laptop screen.
    {1366, 768, ScaleMode::ExactFit, "", 1366.0 / 1024, 1.28, 0, 0},
    {1366, 768, ScaleMode::ShowAll, "", 1.28, 1.28, 27.64, 0},
    {1366, 768, ScaleMode::ShowAll, "L", 1.28, 1.28, 0, 0},
    {1366, 768, ScaleMode::ShowAll, "R", 1.28, 1.28, 55.28, 0},
    {1366, 768, ScaleMode::ShowAll, "TL", 1.28, 1.28, 0, 0},
    {1366, 768, ScaleMode::NoBorder, "", 1.333984375, 1.333984375, 0, -16.1953125},
    {1366, 768, ScaleMode::NoBorder, "T", 1.333984375, 1.333984375, 0, 0},
    {1366, 768, ScaleMode::NoBorder, "B", 1.333984375, 1.333984375, 0, -32.390625},
    {1366, 768, ScaleMode::NoScale, "", 1, 1, 171, 84},
    {1366, 768, ScaleMode::NoScale, "TL", 1, 1, 0, 0},
    {1366, 768, ScaleMode::NoScale, "R", 1, 1, 342, 84},
    {1366, 768, ScaleMode::NoScale, "B", 1, 1, 171, 168},
};

std::string describe(const Case& c) {
  return std::to_string(c.vw) + "x" + std::to_string(c.vh) + " " + modeName(c.mode) + " align \"" + c.align + "\"";
}

// Sets mode, alignment and size together, so one harness can go through the whole table without
// carrying a row's settings into the next. A resize event carries the new size in x and y.
void configure(Harness& h, const Case& c) {
  h.stage().setScaleMode(c.mode);
  h.stage().setAlign(rt::StageAlign::parse(c.align));
  rt::InputEvent resize{};
  resize.kind = rt::InputEvent::Kind::Resize;
  resize.x = c.vw;
  resize.y = c.vh;
  h.stage().handleInput(resize);
}

TEST(StageScale, TheViewportMatrixPlacesTheAuthoredAreaByModeAndAlignment) {
  Harness h(1024, 600);
  for (const Case& c : CASES) {
    SCOPED_TRACE(describe(c));
    configure(h, c);
    rt::Matrix m = h.stage().viewportMatrix();
    EXPECT_NEAR(m.a, c.sx, 1e-9);
    EXPECT_NEAR(m.d, c.sy, 1e-9);
    // Scaling and shifting never rotate or skew, so these two are compared exactly.
    EXPECT_EQ(m.b, 0);
    EXPECT_EQ(m.c, 0);
    EXPECT_NEAR(m.tx, c.tx, 1e-6);
    EXPECT_NEAR(m.ty, c.ty, 1e-6);
    bool noScale = c.mode == ScaleMode::NoScale;
    // Only NoScale makes the stage report the viewport's size; the other modes keep the authored
    // 1024x600.
    EXPECT_EQ(h.stage().stageWidth(), noScale ? c.vw : 1024);
    EXPECT_EQ(h.stage().stageHeight(), noScale ? c.vh : 600);
  }
}

TEST(StageScale, PointerInputMapsBackToStageCoordinatesAndHitsWhatIsShownThere) {
  Harness h(1024, 600);
  // A 20x20 target at a known stage point near the authored area's bottom-right corner.
  auto target = rt::make<rt::Sprite>();
  target->graphics().beginFill(0x00FF00);
  target->graphics().drawRect(0, 0, 20, 20);
  // Covers 990 to 1010 by 570 to 590, which puts its centre at (1000, 580), the point clicked
  // below.
  target->setPosition(990, 570);
  h.stage().addChild(target);
  int clicks = 0;
  target->addEventListener(rt::events::CLICK, [&](rt::Event&) { ++clicks; });

  int expectedClicks = 0;
  for (const Case& c : CASES) {
    SCOPED_TRACE(describe(c));
    configure(h, c);
    // The last point lies outside the authored area, where the mapping has to hold as well.
    for (rt::Point p : {rt::Point{0, 0}, rt::Point{512, 300}, rt::Point{1000, 580}, rt::Point{-10, 650}}) {
      rt::InputEvent move{};
      move.kind = rt::InputEvent::Kind::PointerMove;
      // Applies the table's transform forwards, so the stage must invert it to get p back. With
      // 600x1024 ShowAll centred, (1000, 580) is sent as (585.9375, 676.0625).
      move.x = c.sx * p.x + c.tx;
      move.y = c.sy * p.y + c.ty;
      h.stage().queueInput(move);
      h.stage().processInput();
      EXPECT_NEAR(h.stage().mouseX(), p.x, 1e-6);
      EXPECT_NEAR(h.stage().mouseY(), p.y, 1e-6);
    }
    // A press and release at the viewport pixel that shows the target's centre clicks it.
    double vx = c.sx * 1000 + c.tx, vy = c.sy * 580 + c.ty;
    for (auto kind : {rt::InputEvent::Kind::PointerDown, rt::InputEvent::Kind::PointerUp}) {
      rt::InputEvent e{};
      e.kind = kind;
      e.x = vx;
      e.y = vy;
      h.stage().handleInput(e);
    }
    // Exactly one more click for each row, so both a miss and a double click show up under that
    // row's trace.
    EXPECT_EQ(clicks, ++expectedClicks);
  }
}

TEST(StageScale, ResizingTellsTheStageAndTheFrameFollowsTheViewport) {
  Harness h(1024, 600);
  int resizes = 0;
  h.stage().addEventListener(rt::events::RESIZE, [&](rt::Event&) { ++resizes; });
  h.stage().setBackgroundColor(0x000000);
  auto full = rt::make<rt::Sprite>();
  full->graphics().beginFill(0xFF0000);
  full->graphics().drawRect(0, 0, 1024, 600);
  h.stage().addChild(full);
  // configure reads only the size, mode and alignment; the four zeros are not used.
  configure(h, {600, 1024, ScaleMode::ShowAll, "", 0, 0, 0, 0});
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(h.stage().viewportWidth(), 600);

  auto* surface = static_cast<cairo_surface_t*>(h.runtime().renderNow());
  // Fatal checks, since the pixel reads below index the image directly and would run outside a
  // smaller one.
  ASSERT_EQ(cairo_image_surface_get_width(surface), 600);
  ASSERT_EQ(cairo_image_surface_get_height(surface), 1024);
  // The stride is in bytes and may include padding, so the row is found in bytes before indexing
  // 32-bit pixels. The mask drops the top byte and leaves the RGB value.
  auto pixel = [&](int x, int y) {
    auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  };
  // Letterboxed: the authored area is 600x351.5625 from y 336.2 down.
  EXPECT_EQ(pixel(300, 100), 0x000000u);
  // The picture ends at about 336.2 + 351.6 = 687.8, so rows 340, 512 and 686 are red, while 100
  // and 900 fall in the bars.
  EXPECT_EQ(pixel(300, 512), 0xFF0000u);
  EXPECT_EQ(pixel(300, 900), 0x000000u);
  EXPECT_EQ(pixel(0, 340), 0xFF0000u);
  EXPECT_EQ(pixel(599, 686), 0xFF0000u);
}

TEST(StageScale, AlignmentTextParsesAnyOrderAndCase) {
  struct Case {
    const char* text;
    bool t, b, l, r;
  };
  // Letter order and case do not matter, an unknown letter such as x is passed over, and empty
  // text sets no side.
  for (const Case& c : {Case{"", false, false, false, false}, Case{"TL", true, false, true, false},
                        Case{"lt", true, false, true, false}, Case{"BR", false, true, false, true},
                        Case{"R", false, false, false, true}, Case{"xB", false, true, false, false}}) {
    auto a = rt::StageAlign::parse(c.text);
    EXPECT_EQ(a.top, c.t) << c.text;
    EXPECT_EQ(a.bottom, c.b) << c.text;
    EXPECT_EQ(a.left, c.l) << c.text;
    EXPECT_EQ(a.right, c.r) << c.text;
  }
}

}  // namespace
