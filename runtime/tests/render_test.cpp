// The cairo renderer: damage-tracked frames match full repaints, and what is drawn is right (colours,
// alpha, groups, drop shadow, gradients). Mismatches leave actual, expected and difference PNGs in the
// test output folder.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/Shape.h"
#include "rt/display/TextField.h"
#include "rt/render/Filters.h"
#include "rt/render/RenderCache.h"
#include "rt/render/StageRenderer.h"
#include "rt/testing/Harness.h"

namespace {

using rt::Shape;
using rt::Sprite;
using rt::StageRenderer;
using rt::testing::Harness;

// An owned copy of a frame, so later renders do not change it.
class Frame {
public:
  // Borrows the renderer's surface and copies it pixel for pixel. The source operator overwrites
  // the new surface, alpha included, where the default one would blend. The flushes make sure that
  // pending drawing has reached memory before pixels are read; the caller's surface is not
  // destroyed here.
  explicit Frame(void* surface) {
    auto* s = static_cast<cairo_surface_t*>(surface);
    cairo_surface_flush(s);
    w_ = cairo_image_surface_get_width(s);
    h_ = cairo_image_surface_get_height(s);
    copy_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
    cairo_t* cr = cairo_create(copy_);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy_);
  }
  ~Frame() { cairo_surface_destroy(copy_); }
  // The destructor frees the surface, so a copied Frame would free it a second time.
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  int width() const { return w_; }
  int height() const { return h_; }
  // The stride is in bytes, so the row is found on the byte pointer before it is read as 32-bit
  // pixels. The mask drops alpha, leaving 0xRRGGBB. Coordinates are not checked and must lie
  // inside the frame.
  std::uint32_t rgb(int x, int y) const {
    auto* row = cairo_image_surface_get_data(copy_) + y * cairo_image_surface_get_stride(copy_);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
  int channel(int x, int y, int shift) const { return static_cast<int>((rgb(x, y) >> shift) & 0xFF); }
  // Sum of the three channels, from 0 for black to 765 for white. The tests write the upper end as
  // 3 * 255.
  int brightness(int x, int y) const { return channel(x, y, 16) + channel(x, y, 8) + channel(x, y, 0); }
  void save(const std::string& name) const { cairo_surface_write_to_png(copy_, Harness::outputPath(name).c_str()); }

  // Pixels whose largest channel difference exceeds tolerance; writes the evidence when there are any.
  int countDifferences(const Frame& expected, int tolerance, const std::string& label) const {
    int count = 0;
    cairo_surface_t* diff = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
    auto* out = cairo_image_surface_get_data(diff);
    for (int y = 0; y < h_; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(out + y * cairo_image_surface_get_stride(diff));
      for (int x = 0; x < w_; ++x) {
        int worst = 0;
        // Both frames are read at the same coordinates over this frame's size, so the expected one
        // must be at least as large.
        for (int shift : {16, 8, 0}) worst = std::max(worst, std::abs(channel(x, y, shift) - expected.channel(x, y, shift)));
        if (worst > tolerance) ++count;
        // The difference is drawn four times as bright so that small errors can be seen: 10
        // becomes grey 40, and 64 or more is plain white.
        std::uint32_t v = static_cast<std::uint32_t>(std::min(255, worst * 4));
        row[x] = 0xFF000000u | (v << 16) | (v << 8) | v;
      }
    }
    // The pixels were written past cairo, which has to be told before it reads the surface for the
    // PNG.
    cairo_surface_mark_dirty(diff);
    if (count > 0) {
      save(label + "-actual.png");
      expected.save(label + "-expected.png");
      cairo_surface_write_to_png(diff, Harness::outputPath(label + "-diff.png").c_str());
    }
    cairo_surface_destroy(diff);
    return count;
  }

  // How far this frame is from another over a box of it: the mean of each pixel's largest channel
  // difference, and the share of its pixels off by more than 8 levels.
  struct Difference {
    double mean = 0, shareOver8 = 0;
  };
  Difference difference(const Frame& other, const rt::Rect& box) const {
    const int x0 = std::max(0, static_cast<int>(box.x)), y0 = std::max(0, static_cast<int>(box.y));
    const int x1 = std::min(w_, static_cast<int>(std::ceil(box.right()))), y1 = std::min(h_, static_cast<int>(std::ceil(box.bottom())));
    double sum = 0, over = 0, count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        int worst = 0;
        for (int shift : {16, 8, 0}) worst = std::max(worst, std::abs(channel(x, y, shift) - other.channel(x, y, shift)));
        sum += worst, over += worst > 8, ++count;
      }
    return count > 0 ? Difference{sum / count, over / count} : Difference{};
  }

private:
  cairo_surface_t* copy_;
  int w_, h_;
};

// The rectangle is drawn at the shape's own origin and then moved, so x and y are the shape's
// position and can be changed without drawing it anew. The alpha belongs to the fill, not to the
// object.
std::shared_ptr<Shape> rect(double x, double y, double w, double h, std::uint32_t color, double alpha = 1) {
  auto s = rt::make<Shape>();
  s->graphics().beginFill(color, alpha);
  s->graphics().drawRect(0, 0, w, h);
  s->setPosition(x, y);
  return s;
}

// Squares of four pixels, with b in the top left corner: at (0, 0) the sum is 0 and even, which
// gives b, and at (4, 0) it is 1, which gives a.
std::shared_ptr<rt::BitmapData> checker(int size, std::uint32_t a, std::uint32_t b) {
  auto data = std::make_shared<rt::BitmapData>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) data->setPixel32(x, y, ((x / 4 + y / 4) % 2) ? a : b);
  return data;
}

rt::Gradient horizontalGradient(double width, double height, std::uint32_t from, std::uint32_t to) {
  rt::Gradient g;
  // Ratios run from 0 to 255 along the box, so the two stops lie at its left and right ends.
  g.stops = {{0, from, 1}, {255, to, 1}};
  g.matrix = rt::Gradient::createBox(width, height);
  return g;
}

// The renderer under test keeps its state through all the steps and repaints only what it believes
// has changed. After each step its frame is held against two renderers that repaint everything, so
// damage that was missed shows up as stale pixels under the name of that step.
TEST(Render, DamageTrackedFramesMatchFullRepaintsThroughASequenceOfChanges) {
  Harness h(320, 240);
  auto& stage = h.stage();
  stage.setBackgroundColor(0x204060);

  auto backdrop = rt::make<Shape>();
  backdrop->graphics().beginGradientFill(horizontalGradient(320, 240, 0x303030, 0xC0C0C0));
  backdrop->graphics().drawRect(0, 0, 320, 240);
  stage.addChild(backdrop);
  auto mover = rect(20, 20, 40, 30, 0xFF0000);
  stage.addChild(mover);
  auto group = rt::make<Sprite>();
  group->setPosition(150, 40);
  // The group's two children overlap, so its alpha is right only if the group is blended as one
  // layer.
  group->setAlpha(0.6);
  auto inA = rect(0, 0, 50, 50, 0x00FF00);
  auto inB = rect(25, 25, 50, 50, 0x0000FF);
  group->addChild(inA);
  group->addChild(inB);
  stage.addChild(group);
  auto shadowed = rect(40, 140, 60, 40, 0xFFFF00);
  shadowed->setFilters({rt::DropShadowFilter{}});
  stage.addChild(shadowed);
  auto picture = rt::make<rt::Bitmap>(checker(32, 0xFFFFFFFF, 0xFF000000));
  picture->setPosition(240, 150);
  stage.addChild(picture);
  auto label = rt::make<rt::TextField>();
  label->setFieldSize(150, 30);
  label->setPosition(120, 190);
  label->setFormat({.font = "Arial", .size = 16, .color = 0xFFFFFF});
  label->setText("Score 100");
  stage.addChild(label);
  std::shared_ptr<Shape> newcomer;
  auto otherPicture = checker(32, 0xFFFF00FF, 0xFF00FFFF);  // version differs from picture's data

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other and must stay in this order: the newcomer, for one, is created
  // in "appeared" and used by later steps. The changes capture by reference, so they see the
  // object once it exists.
  const Step steps[] = {
      {"first frame", [] {}},
      {"nothing changed", [] {}},
      {"moved by whole pixels", [&] { mover->setPosition(60, 30); }},
      {"moved by a fraction", [&] { mover->setPosition(60.37, 30.6); }},
      {"appeared", [&] {
         newcomer = rect(100, 100, 30, 30, 0xFF8800);
         // Index 2 puts it above the backdrop and the mover but below the group, so that the next
         // steps have something changing beneath a translucent layer.
         stage.addChildAt(newcomer, 2);
       }},
      {"moved under a translucent group", [&] { newcomer->setPosition(170, 60); }},
      {"disappeared", [&] { stage.removeChild(mover); }},
      {"came back on top", [&] { stage.addChild(mover); mover->setPosition(160, 50); }},
      {"reordered", [&] { stage.swapChildren(mover, group); }},
      {"children of a group reordered", [&] { group->swapChildren(inA, inB); }},
      {"alpha changed", [&] { newcomer->setAlpha(0.3); }},
      {"group alpha changed", [&] { group->setAlpha(0.9); }},
      {"child of a group moved", [&] { inA->setX(10); }},
      {"re-drawn", [&] {
         newcomer->graphics().clear();
         newcomer->graphics().beginFill(0x8800FF);
         newcomer->graphics().drawCircle(30, 30, 30);
       }},
      {"hidden", [&] { group->setVisible(false); }},
      {"shown", [&] { group->setVisible(true); }},
      {"scaled and rotated", [&] {
         mover->setScale(1.5);
         mover->setRotation(30);
       }},
      {"shadowed object moved", [&] { shadowed->setPosition(50, 130); }},
      {"filter changed", [&] {
         rt::DropShadowFilter f;
         f.distance = 10;
         f.blurX = f.blurY = 8;
         shadowed->setFilters({f});
       }},
      {"text changed", [&] { label->setText("Score 12345"); }},
      {"bitmap pixels changed", [&] { picture->bitmapData()->setPixel32(1, 1, 0xFF00FF00); }},
      {"bitmap replaced", [&] { picture->setBitmapData(otherPicture); }},
      {"background colour changed", [&] { stage.setBackgroundColor(0x602040); }},
      {"quality changed", [&] { stage.setQuality(rt::StageQuality::Low); }},
      {"partly off screen", [&] { mover->setPosition(300, 220); }},
      {"scaled to nothing", [&] { picture->setScaleX(0); }},
      {"backdrop re-drawn", [&] {
         backdrop->graphics().clear();
         backdrop->graphics().beginGradientFill(horizontalGradient(320, 240, 0x800000, 0x008000));
         backdrop->graphics().drawRect(0, 0, 320, 240);
       }},
  };

  // Three ways to draw the same stage: the runtime's own renderer with damage tracking and caches,
  // one that repaints the whole frame but still caches, and one that does neither. The first
  // difference can only come from damage tracking, the second also from cached rasters.
  StageRenderer& tracked = h.runtime().renderer();
  StageRenderer full;
  full.setDamageTracking(false);
  StageRenderer vectors;
  vectors.setDamageTracking(false);
  vectors.setCaching(false);
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Copied at once, before the other renderers draw.
    Frame got(tracked.render(stage));
    std::string label = "render-damage-" + std::to_string(index++);
    // Both sides use cached rasters, so not one pixel may differ by more than a single level,
    // which leaves room for rounding alone.
    EXPECT_EQ(got.countDifferences(Frame(full.render(stage)), 1, label + "-full"), 0);
    // Cached rasters sit on quarter pixels; plain vectors differ from them only along edges.
    Frame plain(vectors.render(stage));
    // A much looser check: up to 39 pixels may be off by more than 96 levels, enough for edges but
    // not for an object that is missing or misplaced.
    EXPECT_LT(got.countDifferences(plain, 96, label + "-vectors"), 40);
  }
}

TEST(Render, OnlyTheDamagedAreaIsRepainted) {
  Harness h(1024, 600);
  auto& stage = h.stage();
  auto background = rt::make<Shape>();
  background->graphics().beginGradientFill(horizontalGradient(1024, 600, 0x000000, 0xFFFFFF));
  background->graphics().drawRect(0, 0, 1024, 600);
  stage.addChild(background);
  auto dot = rect(100, 100, 20, 20, 0xFF0000);
  stage.addChild(dot);
  auto& renderer = h.runtime().renderer();
  renderer.render(stage);
  EXPECT_TRUE(renderer.stats().fullRepaint);

  // With nothing changed since the last frame, there must be no damage and no new raster.
  renderer.render(stage);
  EXPECT_EQ(renderer.stats().damagedArea, 0);
  EXPECT_EQ(renderer.stats().rasterised, 0u);

  dot->setPosition(130, 100);
  renderer.render(stage);
  EXPECT_FALSE(renderer.stats().fullRepaint);
  // The dot leaves one square of 20 by 20 and enters another, together 800 pixels. The upper bound
  // of 1800 allows five pixels of margin on every side of each square, far less than the whole
  // frame.
  EXPECT_GT(renderer.stats().damagedArea, 2 * 20 * 20);
  EXPECT_LT(renderer.stats().damagedArea, 2 * 30 * 30);
  EXPECT_EQ(renderer.stats().rasterised, 0u);  // a move by whole pixels reuses the raster
}

struct Drawn {
  // Renders the stage as it is now and keeps a copy, so the test may go on changing the stage
  // while it reads the pixels.
  explicit Drawn(Harness& h) : frame(h.runtime().renderNow()) {}
  Frame frame;
};

TEST(Render, ShapesAlphaAndTranslucentGroupsHaveTheExpectedColours) {
  Harness h(200, 200);
  auto& stage = h.stage();
  stage.addChild(rect(10, 10, 50, 50, 0xFF0000));
  stage.addChild(rect(100, 10, 50, 50, 0xFF0000, 0.5));
  auto group = rt::make<Sprite>();
  group->setPosition(10, 100);
  group->setAlpha(0.5);
  group->addChild(rect(0, 0, 60, 60, 0x0000FF));
  group->addChild(rect(30, 30, 60, 60, 0x0000FF));
  stage.addChild(group);
  auto hidden = rect(150, 150, 40, 40, 0x00FF00);
  hidden->setVisible(false);
  stage.addChild(hidden);
  Drawn d(h);
  const Frame& f = d.frame;

  // The rectangle covers columns 10 to 59. The centre and both corner pixels must be full red with
  // no soft edge, and the points just outside must be white.
  EXPECT_EQ(f.rgb(35, 35), 0xFF0000u);
  EXPECT_EQ(f.rgb(10, 10), 0xFF0000u);
  EXPECT_EQ(f.rgb(59, 59), 0xFF0000u);
  EXPECT_EQ(f.rgb(5, 5), 0xFFFFFFu);
  EXPECT_EQ(f.rgb(61, 35), 0xFFFFFFu);
  // Half of full red over white keeps red at 255 and brings green to 255 * 0.5, about 128.
  EXPECT_NEAR(f.channel(125, 35, 8), 128, 2);  // half red over white
  EXPECT_EQ(f.channel(125, 35, 16), 255);
  // The group is composited as one layer: its children do not show through each other.
  EXPECT_EQ(f.rgb(20, 110), f.rgb(50, 140));
  // The point (50, 140) lies under both children. As one layer at half alpha, red is about 128;
  // blended one by one, the two would bring it down to about 64.
  EXPECT_NEAR(f.channel(50, 140, 16), 128, 2);
  EXPECT_EQ(f.rgb(170, 170), 0xFFFFFFu);
}

TEST(Render, ShapesSharingADrawingShowItAndOneDrawnOnLaterChangesAlone) {
  Harness h(200, 100);
  rt::Graphics red;
  red.beginFill(0xFF0000);
  red.drawRect(0, 0, 40, 40);
  red.endFill();
  const auto drawing = rt::Graphics::share(red);
  auto left = rt::make<Shape>();
  auto right = rt::make<Shape>();
  right->setPosition(100, 0);
  h.stage().addChild(left);
  h.stage().addChild(right);
  // The left shape has been drawn with its own (empty) drawing before it takes the shared one.
  h.runtime().renderNow();
  left->shareGraphics(drawing);
  right->shareGraphics(drawing);
  {
    Drawn d(h);
    EXPECT_EQ(d.frame.rgb(20, 20), 0xFF0000u);
    EXPECT_EQ(d.frame.rgb(120, 20), 0xFF0000u);
  }
  // Asking for the graphics of a shape that shares a drawing must give it a copy of its own. The
  // copy keeps the red already there, so the blue lands on top of it, while the left shape and the
  // shared drawing stay as they were.
  right->graphics().beginFill(0x0000FF);
  right->graphics().drawRect(0, 0, 20, 20);
  right->graphics().endFill();
  Drawn d(h);
  EXPECT_EQ(d.frame.rgb(10, 10), 0xFF0000u);
  EXPECT_EQ(d.frame.rgb(110, 10), 0x0000FFu);
  EXPECT_EQ(d.frame.rgb(130, 30), 0xFF0000u);
  EXPECT_EQ(drawing->bounds().width, 40);
}

TEST(Render, ADropShadowDarkensPixelsBesideTheObjectOnTheSideItFalls) {
  Harness h(200, 200);
  auto box = rect(50, 50, 60, 60, 0x3366FF);
  rt::DropShadowFilter shadow;
  // At 45 degrees a distance of 8 moves the shadow about 5.7 pixels right and down. The box ends
  // at 110 and its shadow near 116, so the samples at 113 are beside the box but within the
  // shadow.
  shadow.distance = 8;
  shadow.angle = 45;
  shadow.blurX = shadow.blurY = 4;
  shadow.alpha = 0.8;
  box->setFilters({shadow});
  h.stage().addChild(box);
  Drawn d(h);
  const Frame& f = d.frame;
  EXPECT_EQ(f.rgb(80, 80), 0x3366FFu);
  // White sums to 765, so the limit of 465 asks for a clear darkening and not just a trace of
  // blur.
  EXPECT_LT(f.brightness(113, 80), 3 * 255 - 300);   // right of the box
  EXPECT_LT(f.brightness(80, 113), 3 * 255 - 300);   // below it
  EXPECT_LT(f.brightness(113, 113), 3 * 255 - 300);  // past its corner
  EXPECT_EQ(f.rgb(45, 80), 0xFFFFFFu);               // the lit sides stay clear
  EXPECT_EQ(f.rgb(80, 45), 0xFFFFFFu);
  EXPECT_EQ(f.rgb(150, 150), 0xFFFFFFu);
}

// The mean of each byte's window along one line, those past the ends counting as zero: the blur's
// definition, written as plainly as it can be.
void referenceBlurLine(const std::uint8_t* src, std::uint8_t* dst, int n, int step, int r) {
  for (int i = 0; i < n; ++i) {
    int sum = 0;
    for (int k = i - r; k <= i + r; ++k) sum += (k >= 0 && k < n) ? src[k * step] : 0;
    dst[i * step] = static_cast<std::uint8_t>(sum / (2 * r + 1));
  }
}

TEST(Render, ABoxBlurIsTheMeanOfEachPixelsWindowExactlyAtEveryRadiusAndPassCount) {
  struct Case {
    int width, height;
    double radiusX, radiusY;
    int passes;
  } cases[] = {{37, 23, 4, 4, 1}, {64, 40, 0, 6, 2}, {20, 64, 9.6, 0.4, 3}, {9, 7, 30, 12, 1}, {300, 5, 140, 2, 1}};
  std::srand(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " r " << c.radiusX << "," << c.radiusY);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, c.width, c.height);
    const int stride = cairo_image_surface_get_stride(mask);
    std::uint8_t* data = cairo_image_surface_get_data(mask);
    // Noise, with a solid block whose windows reach the largest sums.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        data[y * stride + x] = (x < c.width / 2 && y < c.height / 2) ? 255 : static_cast<std::uint8_t>(std::rand() % 256);
    cairo_surface_mark_dirty(mask);
    std::vector<std::uint8_t> expected(data, data + stride * c.height), across(expected.size());
    const int rx = static_cast<int>(std::round(c.radiusX)), ry = static_cast<int>(std::round(c.radiusY));
    for (int p = 0; p < c.passes; ++p) {
      for (int y = 0; y < c.height; ++y) referenceBlurLine(&expected[y * stride], &across[y * stride], c.width, 1, rx);
      for (int x = 0; x < c.width; ++x) referenceBlurLine(&across[x], &expected[x], c.height, stride, ry);
    }
    rt::boxBlurA8(mask, c.radiusX, c.radiusY, c.passes);
    cairo_surface_flush(mask);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) wrong += data[y * stride + x] != expected[y * stride + x];
    EXPECT_EQ(wrong, 0);
    cairo_surface_destroy(mask);
  }
}

// A drop shadow puts the object over its blurred, tinted, offset alpha: the object painted over a
// surface holding the shadow, byte for byte, however it is computed.
TEST(Render, ADropShadowIsTheObjectPaintedOverItsBlurredTintedOffsetAlpha) {
  auto object = [] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 120);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0.9, 0.45, 0.1, 1);
    cairo_arc(cr, 60.3, 50.6, 31, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.9, 0.55);
    cairo_rectangle(cr, 70.5, 40.25, 60, 45);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
  };
  struct Case {
    double distance, angle, alpha, strength, blur, scale;
  } cases[] = {{5, 90, 0.45, 1, 8, 1}, {4, 45, 0.8, 1.5, 4, 1.6}, {0, 0, 1, 1, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << " angle " << c.angle);
    rt::DropShadowFilter f;
    f.distance = c.distance;
    f.angle = c.angle;
    f.alpha = c.alpha;
    f.strength = c.strength;
    f.blurX = f.blurY = c.blur;
    f.color = 0x120A30;
    cairo_surface_t* shadowed = rt::applyFilters(object(), {f}, c.scale);

    cairo_surface_t* source = object();
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 160, 120);
    cairo_t* mc = cairo_create(mask);
    const double rad = c.angle * M_PI / 180;
    cairo_set_source_surface(mc, source, std::cos(rad) * c.distance * c.scale, std::sin(rad) * c.distance * c.scale);
    cairo_paint(mc);
    cairo_destroy(mc);
    rt::boxBlurA8(mask, c.blur * c.scale / 2, c.blur * c.scale / 2, 1);
    cairo_surface_t* expected = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 120);
    cairo_t* cr = cairo_create(expected);
    cairo_set_source_rgba(cr, 0x12 / 255.0, 0x0A / 255.0, 0x30 / 255.0, std::min(1.0, c.alpha * c.strength));
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);

    cairo_surface_flush(shadowed);
    cairo_surface_flush(expected);
    int wrong = 0;
    for (int y = 0; y < 120; ++y) {
      auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(shadowed) + y * cairo_image_surface_get_stride(shadowed));
      auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(expected) + y * cairo_image_surface_get_stride(expected));
      for (int x = 0; x < 160; ++x) wrong += a[x] != b[x];
    }
    EXPECT_EQ(wrong, 0);
    for (cairo_surface_t* s : {shadowed, source, mask, expected}) cairo_surface_destroy(s);
  }
}

TEST(Render, GradientsVaryAcrossTheirBox) {
  // Run with and without cached rasters, since the two draw gradients along different paths and
  // have to agree on the result.
  for (bool caching : {true, false}) {
    SCOPED_TRACE(caching ? "cached" : "vectors");
    Harness h(300, 200);
    h.runtime().renderer().setCaching(caching);
    auto linear = rt::make<Shape>();
    linear->graphics().beginGradientFill(horizontalGradient(200, 50, 0x000000, 0xFFFFFF));
    linear->graphics().drawRect(0, 0, 200, 50);
    linear->setPosition(10, 10);
    h.stage().addChild(linear);

    auto radial = rt::make<Shape>();
    rt::Gradient g;
    g.type = rt::GradientType::Radial;
    g.stops = {{0, 0xFF0000, 1}, {255, 0x0000FF, 1}};
    g.matrix = rt::Gradient::createBox(100, 100);
    radial->graphics().beginGradientFill(g);
    radial->graphics().drawRect(0, 0, 100, 100);
    radial->setPosition(10, 80);
    h.stage().addChild(radial);

    // Gradient boxes of no size must not break the frame: a flat linear box still varies along its
    // length, a box of nothing shows its last colour.
    auto flat = rt::make<Shape>();
    flat->graphics().beginGradientFill(horizontalGradient(80, 0, 0x000000, 0xFFFFFF));
    flat->graphics().drawRect(0, 0, 80, 20);
    flat->setPosition(200, 80);
    h.stage().addChild(flat);
    auto point = rt::make<Shape>();
    point->graphics().beginGradientFill(horizontalGradient(0, 0, 0x000000, 0x00FF00));
    point->graphics().drawRect(0, 0, 40, 20);
    point->setPosition(200, 110);
    h.stage().addChild(point);
    // Added last on purpose: were the renderer's cairo context put into an error state by one of
    // the empty boxes, it would ignore all later drawing and this square would be missing.
    h.stage().addChild(rect(250, 150, 20, 20, 0xFF0000));

    Drawn d(h);
    const Frame& f = d.frame;
    // Starts below zero so that the first sample passes even if it is black. The samples then run
    // from x 15 to 205 in steps of 38, and each must be brighter than the one before.
    int previous = -1;
    for (int x = 15; x <= 205; x += 38) {
      int b = f.brightness(x, 35);
      EXPECT_GT(b, previous) << "at x " << x;
      previous = b;
    }
    // The strip starts at x 10, so the sample at 12 is about one percent along it and nearly
    // black, and the one at 208 is about 99 percent along and nearly white.
    EXPECT_LT(f.brightness(12, 35), 30);
    EXPECT_GT(f.brightness(208, 35), 3 * 225);
    EXPECT_GT(f.channel(60, 130, 16), 200);  // red at the centre
    // The sample lies 48 pixels from the centre on both axes, about 68 in all. That is past the
    // radius of 50, where the last stop's colour goes on.
    EXPECT_GT(f.channel(12, 82, 0), 150);    // blue towards the corner
    EXPECT_LT(f.brightness(205, 90), f.brightness(275, 90));
    EXPECT_EQ(f.rgb(220, 120), 0x00FF00u);
    EXPECT_EQ(f.rgb(260, 160), 0xFF0000u);  // drawn after the degenerate gradients
  }
}

TEST(Render, AnObjectScaledToNothingDrawsNothingAndSparesTheRestOfTheFrame) {
  for (bool caching : {true, false}) {
    SCOPED_TRACE(caching ? "cached" : "vectors");
    Harness h(100, 100);
    h.runtime().renderer().setCaching(caching);
    // Both colours are black, so any pixel that is drawn by mistake stands out on the white stage.
    auto picture = rt::make<rt::Bitmap>(checker(16, 0xFF000000, 0xFF000000));
    picture->setScaleX(0);
    h.stage().addChild(picture);
    auto squashed = rect(0, 0, 50, 50, 0x000000);
    squashed->setScaleY(0);
    h.stage().addChild(squashed);
    auto group = rt::make<Sprite>();
    group->addChild(rect(0, 0, 10, 10, 0x000000));
    group->setAlpha(0.5);
    // A translucent group needs a layer of its own, and this one has no size at all. The renderer
    // has to skip it instead of trying to make such a layer.
    group->setScale(0);
    h.stage().addChild(group);
    // Proof that the rest of the frame goes on. A scale of zero cannot be inverted, and a cairo
    // context given such a matrix refuses everything drawn after it.
    h.stage().addChild(rect(50, 50, 20, 20, 0xFF0000));
    Drawn d(h);
    EXPECT_EQ(d.frame.rgb(60, 60), 0xFF0000u);
    EXPECT_EQ(d.frame.rgb(5, 5), 0xFFFFFFu);
  }
}

TEST(Render, BitmapsShowTheirPixelsAtTheirPlace) {
  Harness h(100, 100);
  auto picture = rt::make<rt::Bitmap>(checker(16, 0xFFFF0000, 0xFF0000FF));
  picture->setPosition(10, 20);
  h.stage().addChild(picture);
  auto doubled = rt::make<rt::Bitmap>(checker(16, 0xFFFF0000, 0xFF0000FF));
  doubled->setPosition(50, 20);
  doubled->setScale(2);
  h.stage().addChild(doubled);
  Drawn d(h);
  EXPECT_EQ(d.frame.rgb(10, 20), 0x0000FFu);
  // Four pixels in from the left edge the pattern changes from its second colour, blue, to its
  // first, red.
  EXPECT_EQ(d.frame.rgb(14, 20), 0xFF0000u);
  EXPECT_EQ(d.frame.rgb(9, 20), 0xFFFFFFu);
  EXPECT_EQ(d.frame.rgb(50 + 9, 20 + 2), 0xFF0000u);  // pixels four to eight, doubled
  // Seventeen pixels into the doubled picture is source pixel 8, the start of its third square,
  // which is blue again.
  EXPECT_EQ(d.frame.rgb(50 + 17, 20 + 2), 0x0000FFu);
}


TEST(Render, ObjectsLargerThanARasterStillShowTheirVisiblePart) {
  for (bool caching : {true, false}) {
    SCOPED_TRACE(caching ? "cached" : "vectors");
    Harness h(200, 100);
    h.runtime().renderer().setCaching(caching);
    // A scrolled strip: 6000 pixels wide, only its right end on screen.
    auto strip = rect(-5900, 0, 6000, 40, 0xFF0000);
    h.stage().addChild(strip);
    auto fading = rt::make<Sprite>();  // the same as one translucent layer
    fading->addChild(rect(0, 0, 6000, 40, 0x0000FF));
    fading->setPosition(-5900, 50);
    fading->setAlpha(0.5);
    h.stage().addChild(fading);
    Drawn d(h);
    // The strip runs from -5900 to 100, so x 50 lies in its last part and x 150 is past its end.
    EXPECT_EQ(d.frame.rgb(50, 20), 0xFF0000u);
    EXPECT_EQ(d.frame.rgb(150, 20), 0xFFFFFFu);
    // Blue at half alpha over white leaves blue at 255 and brings red to about 128, so the layer
    // was blended just once.
    EXPECT_NEAR(d.frame.channel(50, 70, 0), 255, 2);
    EXPECT_NEAR(d.frame.channel(50, 70, 16), 128, 2);
  }
}

// A translucent group is drawn into a layer first, and the layer has to be large enough for its
// children's filters and not just for their shapes. Otherwise the shadow would be cut off at the
// group's edge as soon as the group's alpha drops below 1.
TEST(Render, AShadowedChildOfATranslucentGroupKeepsItsShadowPastTheGroupsEdge) {
  Harness h(200, 200);
  auto panel = rt::make<Sprite>();
  auto button = rect(0, 0, 60, 60, 0x3366FF);
  rt::DropShadowFilter shadow;
  shadow.distance = 12;
  shadow.blurX = shadow.blurY = 2;
  button->setFilters({shadow});
  panel->addChild(button);
  panel->setPosition(50, 50);
  h.stage().addChild(panel);
  Frame opaque(h.runtime().renderNow());
  // The button ends at 110 on both axes, so a sample at 115 can only be darkened by the shadow.
  EXPECT_LT(opaque.brightness(115, 115), 3 * 255 - 300);  // the shadow falls outside the panel's bounds

  panel->setAlpha(0.5);
  Drawn d(h);
  // At half alpha the shadow takes away half as much light, so the darkening asked for is halved
  // too, from 300 to 150.
  EXPECT_LT(d.frame.brightness(115, 115), 3 * 255 - 150);
}

// A translucent container that holds one thing (a shape, or a shadowed panel one level down) shows
// what a layer of it showed, and fading it out paints the raster its child already has.
TEST(Render, ATranslucentContainerOfOneChildShowsWhatItsLayerShowedAndFadesWithoutNewRasters) {
  struct Case {
    const char* what;
    bool shadowed;
  } cases[] = {{"a shape", false}, {"a shadowed panel", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h(200, 200);
    auto fading = rt::make<Sprite>();
    fading->setPosition(30, 40);
    auto inner = rt::make<Sprite>();
    auto disc = rt::make<Shape>();
    disc->graphics().beginGradientFill(horizontalGradient(100, 80, 0xE04020, 0x2040E0));
    disc->graphics().drawEllipse(0, 0, 100, 80);
    disc->graphics().endFill();
    inner->addChild(disc);
    if (c.shadowed) {
      rt::DropShadowFilter shadow;
      shadow.distance = 6;
      shadow.blurX = shadow.blurY = 6;
      inner->setFilters({shadow});
    }
    fading->addChild(inner);
    h.stage().addChild(fading);
    fading->setAlpha(0.6);
    Frame alone(h.runtime().renderNow());
    // A second child, though it draws nothing, makes the container a layer of its own.
    auto nothing = rt::make<Shape>();
    fading->addChild(nothing);
    Frame layered(h.runtime().renderNow());
    EXPECT_EQ(alone.countDifferences(layered, 2, std::string("render-one-child-") + (c.shadowed ? "shadow" : "shape")), 0);

    // From opaque into the fade, the child's raster serves every step.
    fading->removeChild(nothing);
    fading->setAlpha(1);
    h.runtime().renderNow();
    std::uint64_t rasters = 0;
    for (int i = 1; i <= 10; ++i) {
      fading->setAlpha(1 - 0.08 * i);
      h.runtime().renderNow();
      rasters += h.runtime().renderer().stats().rasterised;
    }
    EXPECT_EQ(rasters, 0u);
  }
}

}  // namespace

namespace {

// Rasterising is the costly part of a frame, so the test counts rasters over 48 frames of each
// motion. An object in motion may be shown from a slightly inexact raster, but once it rests it
// must be drawn exactly again.
TEST(RenderCaching, anObjectMovingOrPulsingIsBlittedNotRasterisedEveryFrameAndIsExactAgainAtRest) {
  Harness h(200, 200);
  auto& stage = h.stage();
  auto ball = rt::make<Shape>();
  ball->graphics().beginFill(0xE04020);
  ball->graphics().drawCircle(0, 0, 20);
  ball->setPosition(40, 60);
  stage.addChild(ball);
  StageRenderer& renderer = h.runtime().renderer();
  // Drawn once before counting, so the raster of the first frame is not charged to the motions.
  renderer.render(stage);

  struct Motion {
    const char* what;
    std::function<void(int)> step;
    // The most rasters allowed over all 48 frames together. The pulse runs through eight scales,
    // from 1 to 1.14, six times over, so its limit of 10 holds only if rasters are kept from one
    // round to the next.
    std::uint64_t maxRasters;
  } motions[] = {
      // A walk by fractions of a pixel: one raster for the whole way.
      {"moving", [&](int i) { ball->setPosition(40 + i * 0.37, 60 + i * 0.21); }, 2},
      // A pulse that repeats: a raster for each of its few rounded scales, none on the second round.
      {"pulsing", [&](int i) { ball->setScale(1 + 0.02 * (i % 8)); }, 10},
  };
  for (const auto& motion : motions) {
    SCOPED_TRACE(motion.what);
    std::uint64_t rasters = 0;
    for (int i = 1; i <= 48; ++i) {
      motion.step(i);
      renderer.render(stage);
      // The count covers a single render, so it has to be summed frame by frame.
      rasters += renderer.stats().rasterised;
    }
    EXPECT_LE(rasters, motion.maxRasters);
  }

  // Resting a moment, it is drawn from an exact raster again: as sharp as plain vectors.
  for (int i = 0; i < 20; ++i) renderer.render(stage);
  // The last step of the pulse has i = 48, which puts the scale back to 1, so the ball is compared
  // at its plain size.
  StageRenderer vectors;
  vectors.setCaching(false);
  Frame rested(renderer.render(stage));
  EXPECT_LT(rested.countDifferences(Frame(vectors.render(stage)), 96, "render-caching-rest"), 40);
}

// A logo zooming by a fifth (text and a disc, with a drop shadow, as the sponsor splash's logo grows
// while it fades away): one raster, at or above every scale of the zoom, serves it all, drawn shrunk.
// Each frame looks as drawn from the vectors but for what any raster drawn between whole pixels
// blurs, which the shrink by up to a sixth does not add to: a few levels on average over the logo,
// more only on the antialiased rims of its strokes. A raster drawn at a wrong scale is some 40
// levels off.
TEST(RenderCaching, aZoomOfAFifthIsDrawnFromOneRasterAndLooksAsItsVectors) {
  Harness h(480, 320);
  auto& stage = h.stage();
  stage.setBackgroundColor(0x2A1B5E);
  auto logo = rt::make<Sprite>();
  auto plate = rt::make<Shape>();
  plate->graphics().beginFill(0xFF9A3C);
  plate->graphics().drawCircle(0, -50, 24);
  plate->graphics().endFill();
  logo->addChild(plate);
  auto word = rt::make<rt::TextField>();
  word->setFormat({.font = "Arial", .size = 48, .color = 0xFFFFFF, .bold = true});
  word->setText("Pellmoor");
  word->setFieldSize(word->textWidth() + 4, word->textHeight() + 4);
  word->setPosition(-word->fieldWidth() / 2, -24);
  logo->addChild(word);
  rt::DropShadowFilter shadow;
  shadow.distance = 5, shadow.angle = 90, shadow.color = 0x120A30, shadow.alpha = 0.45, shadow.blurX = shadow.blurY = 8;
  logo->setFilters({shadow});
  logo->setPosition(240.3, 160.6);
  stage.addChild(logo);
  StageRenderer& renderer = h.runtime().renderer();
  renderer.render(stage);
  StageRenderer vectors;
  vectors.setCaching(false);

  std::uint64_t rasters = 0;
  for (int i = 1; i <= 34; ++i) {
    SCOPED_TRACE(i);
    logo->setScale(1 + 0.18 * i / 34);
    Frame cached(renderer.render(stage));
    rasters += renderer.stats().rasterised;
    Frame exact(vectors.render(stage));
    const rt::Rect box = logo->getBounds(&stage);
    const auto d = cached.difference(exact, box);
    EXPECT_LE(d.mean, 8.0);
    EXPECT_LE(d.shareOver8, 0.12);
  }
  EXPECT_EQ(rasters, 1u);
}

TEST(RenderCaching, aLargeObjectThatKeepsGrowingHoldsBoundedRasterMemory) {
  Harness h(800, 600);
  auto panel = rect(20, 20, 40, 30, 0x3366FF);
  h.stage().addChild(panel);
  StageRenderer& renderer = h.runtime().renderer();
  std::uint64_t rasters = 0;
  for (int i = 0; i <= 40; ++i) {
    panel->setScale(std::pow(1.07, i));
    renderer.render(h.stage());
    rasters += renderer.stats().rasterised;
    ASSERT_NE(panel->renderCache(), nullptr);
    EXPECT_LE(panel->renderCache()->bytes(), rt::RenderCache::MAX_BYTES) << "frame " << i;
  }
  // It grew through far more rounded scales than the bound leaves rasters for.
  EXPECT_GT(rasters, 12u);
}

// Whether the page holding an address is mapped in this process.
bool mapped(const void* address) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  auto* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) & ~(page - 1));
  unsigned char resident = 0;
  return mincore(start, page, &resident) == 0;
}

// A screen that goes lets megabytes of rasters go: their pages are given back after the frame, on
// the loop's next turn, or with the runtime when it ends first. Here the renderer's own frame
// surface, given up for a target, stands for them: it has pages of its own as large rasters do.
TEST(RenderCaching, pagesOfALargeRasterLetGoAreGivenBackOnTheLoopsNextTurnOrWithTheRuntime) {
  for (bool nextTurn : {true, false}) {
    SCOPED_TRACE(nextTurn ? "next turn" : "runtime ends");
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600);
    const void* pages = nullptr;
    {
      Harness h(800, 600);
      h.stage().addChild(rect(10, 10, 100, 100, 0x3366FF));
      auto* own = static_cast<cairo_surface_t*>(h.runtime().renderer().render(h.stage()));
      pages = cairo_image_surface_get_data(own);
      ASSERT_TRUE(mapped(pages));
      Frame drawn(h.runtime().renderer().render(h.stage(), target));
      EXPECT_EQ(drawn.rgb(50, 50), 0x3366FFu);
      EXPECT_TRUE(mapped(pages)) << "given back within the frame";
      if (nextTurn) {
        h.loop().runOnce();
        EXPECT_FALSE(mapped(pages));
      }
    }
    EXPECT_FALSE(mapped(pages));
    cairo_surface_destroy(target);
  }
}

TEST(RenderCaching, aPanelDrawnAsALayerWhileItFadedInKeepsNoLayerRasterOnceOpaque) {
  Harness h(400, 300);
  auto panel = rt::make<Sprite>();
  panel->addChild(rect(0, 0, 200, 150, 0x3366FF));
  panel->addChild(rect(100, 75, 200, 150, 0xE0A020));
  panel->setPosition(20, 20);
  panel->setAlpha(0.3);
  h.stage().addChild(panel);
  Frame faded(h.runtime().renderNow());
  ASSERT_NE(panel->renderCache(), nullptr);
  EXPECT_GT(panel->renderCache()->bytes(), 0u);

  panel->setAlpha(1);
  Frame opaque(h.runtime().renderNow());
  EXPECT_EQ(panel->renderCache()->bytes(), 0u);
  EXPECT_EQ(opaque.rgb(50, 50), 0x3366FFu);
  EXPECT_EQ(opaque.rgb(150, 150), 0xE0A020u);
}

// A splash over the game's background: the background, never drawn while covered, is rasterised
// ahead in the quiet frames, so that the frame the splash starts fading in draws no raster, and
// shows what a fresh full repaint shows.
TEST(RenderCaching, contentBuiltUnderAnOpaqueCoverIsRasterisedAheadAndItsUncoveringDrawsNoRaster) {
  Harness h(320, 240);
  auto background = rt::make<Shape>();
  background->graphics().beginGradientFill(horizontalGradient(320, 240, 0x4FB0EA, 0xEFFBFF));
  background->graphics().drawRect(0, 0, 320, 240);
  background->graphics().endFill();
  background->graphics().beginFill(0xFFFFFF, 0.9);
  background->graphics().drawCircle(120, 80, 30);
  background->graphics().endFill();
  auto cover = rect(0, 0, 320, 240, 0x2A1B5E);
  auto ticker = rect(10, 10, 8, 8, 0xFFFFFF);
  h.stage().addChild(background);
  h.stage().addChild(cover);
  h.stage().addChild(ticker);
  StageRenderer& renderer = h.runtime().renderer();
  renderer.render(h.stage());
  EXPECT_EQ(background->renderCache(), nullptr);  // covered: not drawn
  // Quiet frames: something small moves on the cover.
  for (int i = 1; i <= 3; ++i) {
    ticker->setX(10 + i);
    renderer.render(h.stage());
  }
  ASSERT_NE(background->renderCache(), nullptr);
  EXPECT_GT(background->renderCache()->bytes(), 0u);

  cover->setAlpha(0.9);
  Frame uncovered(renderer.render(h.stage()));
  EXPECT_EQ(renderer.stats().rasterised, 0u);
  StageRenderer fresh;
  EXPECT_EQ(uncovered.countDifferences(Frame(fresh.render(h.stage())), 0, "render-uncovered"), 0);
}

// Checks the rectangle a drawing reports as wholly opaque, which a renderer can use to leave out
// what lies behind. Claiming too much would lose visible pixels, while claiming too little merely
// costs time, so a drawing that is in doubt has to report an empty rectangle.
TEST(Render, AGraphicsKnowsTheRectangleItCoversOpaquely) {
  rt::Gradient opaque = horizontalGradient(100, 50, 0x000000, 0xFFFFFF);
  rt::Gradient seeThrough = opaque;
  // Just short of opaque, to show that a single stop below 1 is enough to rule the gradient out.
  seeThrough.stops[1].alpha = 0.99;
  struct Case {
    const char* what;
    std::function<void(rt::Graphics&)> draw;
    // An empty pair of braces in the table stands for a rectangle of no size: nothing is known to
    // be covered.
    rt::Rect expected;
  } cases[] = {
      {"a solid rectangle", [](rt::Graphics& g) { g.beginFill(0xFF0000); g.drawRect(10, 20, 30, 40); }, {10, 20, 30, 40}},
      {"drawn with a negative size", [](rt::Graphics& g) { g.beginFill(0xFF0000); g.drawRect(40, 60, -30, -40); },
       {10, 20, 30, 40}},
      {"a gradient of opaque stops", [&](rt::Graphics& g) { g.beginGradientFill(opaque); g.drawRect(0, 0, 100, 50); },
       {0, 0, 100, 50}},
      {"a stroke over it changes nothing",
       [](rt::Graphics& g) { g.lineStyle(3, 0x00FF00, 0.5); g.beginFill(0xFF0000); g.drawRect(0, 0, 8, 8); g.endFill(); },
       {0, 0, 8, 8}},
      {"the largest of two", [](rt::Graphics& g) {
         // Both fills are opaque, with areas of 25 and 250, and the larger one is reported. Each
         // beginFill starts a new path, so the two do not count as pieces of one.
         g.beginFill(0xFF0000); g.drawRect(0, 0, 5, 5); g.beginFill(0x00FF00); g.drawRect(0, 0, 50, 5);
       }, {0, 0, 50, 5}},
      {"a translucent colour", [](rt::Graphics& g) { g.beginFill(0xFF0000, 0.5); g.drawRect(0, 0, 30, 40); }, {}},
      {"a translucent gradient stop",
       [&](rt::Graphics& g) { g.beginGradientFill(seeThrough); g.drawRect(0, 0, 100, 50); }, {}},
      // Under the even-odd rule a second piece of the same path may cut a hole in it.
      {"two rectangles in one path",
       [](rt::Graphics& g) { g.beginFill(0xFF0000); g.drawRect(0, 0, 30, 30); g.drawRect(10, 10, 5, 5); }, {}},
      {"a rectangle and a line in one path",
       [](rt::Graphics& g) { g.beginFill(0xFF0000); g.drawRect(0, 0, 30, 30); g.moveTo(5, 5); g.lineTo(20, 5); g.lineTo(5, 20); }, {}},
      {"no fill", [](rt::Graphics& g) { g.lineStyle(2, 0); g.drawRect(0, 0, 30, 30); }, {}},
      {"a circle", [](rt::Graphics& g) { g.beginFill(0xFF0000); g.drawCircle(10, 10, 10); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Graphics g;
    c.draw(g);
    const rt::Rect got = g.opaqueRect();
    EXPECT_DOUBLE_EQ(got.x, c.expected.x);
    EXPECT_DOUBLE_EQ(got.y, c.expected.y);
    EXPECT_DOUBLE_EQ(got.width, c.expected.width);
    EXPECT_DOUBLE_EQ(got.height, c.expected.height);
  }
  // Asked again after a change, it answers for the new drawing.
  rt::Graphics g;
  g.beginFill(0xFF0000);
  g.drawRect(0, 0, 10, 10);
  EXPECT_DOUBLE_EQ(g.opaqueRect().width, 10);
  // No new fill was begun, so the circle joins the rectangle's path and might cut a hole in it.
  // The answer given before must not be reused, and the width drops to 0.
  g.drawCircle(5, 5, 3);
  EXPECT_DOUBLE_EQ(g.opaqueRect().width, 0);
}

TEST(Render, WhatAnOpaqueRectangleWhollyCoversIsNotPaintedAndTheFrameIsTheSame) {
  Harness h(320, 240);
  auto& stage = h.stage();
  auto& renderer = h.runtime().renderer();
  // A screen below (larger than the frame), one object that shows past the cover, and the cover
  // with a dot on it.
  auto screen = rt::make<Sprite>();
  auto backdrop = rt::make<Shape>();
  backdrop->graphics().beginGradientFill(horizontalGradient(400, 300, 0x800000, 0x008000));
  // Reaches past the frame on every side, so the screen is larger than what is shown.
  backdrop->graphics().drawRect(-40, -30, 400, 300);
  for (int i = 0; i < 12; ++i) {
    // The translucent circles lie over an opaque gradient in the same drawing, so the backdrop is
    // more than one plain fill.
    backdrop->graphics().beginFill(0x0000FF, 0.5);
    backdrop->graphics().drawCircle(20 + 25 * i, 120, 18);
  }
  screen->addChild(backdrop);
  auto peeking = rect(250, 200, 100, 60, 0xFFFF00);  // past the frame's corner
  stage.addChild(screen);
  stage.addChild(peeking);
  auto cover = rt::make<Shape>();
  cover->graphics().beginGradientFill(horizontalGradient(300, 220, 0x202020, 0xE0E0E0));
  cover->graphics().drawRect(0, 0, 300, 220);
  cover->setPosition(0.5, 0);  // not on whole pixels: its left column is only partly covered
  stage.addChild(cover);
  stage.addChild(rect(100, 100, 10, 10, 0xFF0000));

  // The part of the frame the cover leaves shows the screen; the cover stops short of the edge.
  cover->setScaleX(320.0 / 300);
  // Scaled to exactly 320 by 240, but still half a pixel to the right, so the first column is only
  // half covered and what lies below must still be painted there.
  cover->setScaleY(240.0 / 220);
  Frame partly(renderer.render(stage));
  // The backdrop shows in the frame's first column; the block lies under the cover already.
  EXPECT_EQ(renderer.stats().rasterised, 3u);
  // Were the cover alone in this column, its left end would show plain 0x202020. Any other colour
  // means that the backdrop was mixed in.
  EXPECT_NE(partly.rgb(0, 120), 0x202020u);

  // Covering the whole frame, over a screen and a block that change: only the cover is drawn anew,
  // and the frame is the one without what it covers.
  cover->setPosition(0, 0);
  // The backdrop and the block both change here, so each would need a new raster if the renderer
  // still painted it.
  backdrop->graphics().beginFill(0xFFFFFF);
  backdrop->graphics().drawCircle(160, 60, 30);
  peeking->setAlpha(0.5);
  Frame covered(renderer.render(stage));
  // The cover moved from a half pixel to a whole one and is rasterised again, while the dot on it
  // has not changed and its raster is reused.
  EXPECT_EQ(renderer.stats().rasterised, 1u);
  StageRenderer vectors;
  vectors.setCaching(false);
  stage.removeChild(screen);
  stage.removeChild(peeking);
  // The reference stage has the covered objects taken off altogether and is drawn without caches.
  // With a tolerance of 0, skipping them must not change a single pixel.
  EXPECT_EQ(covered.countDifferences(Frame(vectors.render(stage)), 0, "render-covered"), 0);
  // The block goes in first and the screen then below it, which restores the order the stage began
  // with.
  stage.addChildAt(peeking, 0);
  stage.addChildAt(screen, 0);

  // A cover with a see-through stop hides nothing.
  rt::Gradient seeThrough = horizontalGradient(300, 220, 0x202020, 0xE0E0E0);
  // Only the left stop is changed, so the cover is nearly opaque there and fully opaque at its
  // right end, yet as a whole it may no longer hide anything.
  seeThrough.stops[0].alpha = 0.9;
  cover->graphics().clear();
  cover->graphics().beginGradientFill(seeThrough);
  cover->graphics().drawRect(0, 0, 300, 220);
  Frame through(renderer.render(stage));
  EXPECT_GE(renderer.stats().rasterised, 1u);
  EXPECT_EQ(through.countDifferences(Frame(vectors.render(stage)), 2, "render-see-through-cover"), 0);
  // At x 200 of 320 the cover's alpha has risen to about 0.96, so roughly four percent of what
  // lies behind comes through. That moves the red channel by a few levels, more than rounding
  // would.
  EXPECT_GT(std::abs(through.channel(200, 120, 16) - covered.channel(200, 120, 16)), 3);
}

// A backdrop's opaque inside is composited as opaque; the picture is what the same drawing shows
// without that shortcut (here in a container, which the renderer does not look into for it).
TEST(Render, AnOpaqueBackdropDrawsTheSamePixelsOpaqueOrFadingAsWithoutItsOpaqueShortcut) {
  auto drawOn = [](rt::Graphics& g) {
    g.beginGradientFill(horizontalGradient(240, 150, 0x7E5AD6, 0x2A1B5E));
    g.drawRect(0, 0, 240, 150);
    g.endFill();
    g.beginFill(0xFFFFFF, 0.8);
    g.drawCircle(40.3, 30.7, 6);
    g.endFill();
    g.beginFill(0xB79BF5, 0.55);
    g.drawRect(-5, 120, 250, 40);
    g.endFill();
  };
  for (double alpha : {1.0, 0.97, 0.6, 0.05}) {
    SCOPED_TRACE(alpha);
    std::vector<std::unique_ptr<Frame>> frames;
    for (bool plain : {true, false}) {
      Harness h(420, 260);
      h.stage().setBackgroundColor(0x30A050);
      h.stage().addChild(rect(300, 20, 80, 200, 0xE0A020));
      std::shared_ptr<rt::DisplayObject> backdrop;
      if (plain) {
        auto shape = rt::make<Shape>();
        drawOn(shape->graphics());
        backdrop = shape;
      } else {
        auto holder = rt::make<Sprite>();
        drawOn(holder->graphics());
        backdrop = holder;
      }
      backdrop->setPosition(10.3, 7.6);
      backdrop->setScaleX(1.6);
      backdrop->setScaleY(1.25);
      backdrop->setAlpha(alpha);
      h.stage().addChild(backdrop);
      frames.push_back(std::make_unique<Frame>(h.runtime().renderNow()));
    }
    EXPECT_EQ(frames[0]->countDifferences(*frames[1], 0, "render-opaque-backdrop"), 0);
  }
}

TEST(Render, ARadialGradientLooksAsCairoDrawsIt) {
  // Smooth stops to within one level, see-through ones (over the white behind) to within two; a
  // hard edge between two stops in the same place to within one but for a few pixels on the edge.
  const std::vector<rt::GradientStop> smooth{{0, 0x7E5AD6, 1}, {140, 0x4B3196, 1}, {255, 0x1A1033, 1}};
  const std::vector<rt::GradientStop> edged{
      {0, 0x7E5AD6, 1}, {140, 0x4B3196, 1}, {140, 0xFFD000, 1}, {255, 0x1A1033, 1}};
  const std::vector<rt::GradientStop> fading{{0, 0xFFF3B0, 0.85}, {90, 0xB79BF5, 0.55}, {255, 0x4B3196, 0}};
  struct Case {
    std::vector<rt::GradientStop> stops;
    int tolerance, allowed;
  };
  // Each case gives the largest channel difference that is ignored and the number of pixels that
  // may exceed it. The allowance of 12 is for the case with two stops at ratio 140, where the
  // colour jumps.
  for (const auto& [stops, tolerance, allowed] : {Case{smooth, 1, 0}, Case{edged, 1, 12}, Case{fading, 2, 0}}) {
    SCOPED_TRACE(stops.size());
    Harness h(320, 240);
    auto& stage = h.stage();
    stage.setBackgroundColor(0xFFFFFF);
    rt::Gradient g;
    g.type = rt::GradientType::Radial;
    g.stops = stops;
    // The box is wider than it is high, turned and shifted, so a mistake in any part of the matrix
    // shows up in the comparison.
    g.matrix = rt::Gradient::createBox(260, 150, 0.6, 20, 30);
    auto shape = rt::make<Shape>();
    shape->graphics().beginGradientFill(g);
    shape->graphics().drawRect(-30, -20, 400, 300);  // past the frame on every side
    // The same gradient is filled a second time, in an ellipse on top. Where its stops are
    // see-through, the two fills add up, so blending is compared as well as colour.
    shape->graphics().beginGradientFill(g);
    shape->graphics().drawEllipse(100, 60, 150, 90);  // antialiased edges
    stage.addChild(shape);
    StageRenderer vectors;
    vectors.setCaching(false);
    Frame drawn(vectors.render(stage));

    // The same with cairo's own gradient.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 240);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The gradient is set up in its own space as a circle around the origin; the matrix below
    // places it on the shape.
    cairo_pattern_t* pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 819.2);
    for (const auto& stop : g.stops)
      cairo_pattern_add_color_stop_rgba(pattern, stop.ratio / 255.0, ((stop.color >> 16) & 0xFF) / 255.0,
                                        ((stop.color >> 8) & 0xFF) / 255.0, (stop.color & 0xFF) / 255.0, stop.alpha);
    // Past the last stop its colour goes on, which matters because the rectangle is larger than
    // the gradient.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // A cairo pattern matrix leads from the drawing to the pattern, while the gradient's matrix
    // leads from the gradient to the shape, so it has to be inverted.
    const rt::Matrix inv = g.matrix.inverted();
    const cairo_matrix_t m{inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, -30, -20, 400, 300);
    cairo_fill(cr);
    cairo_save(cr);
    // The ellipse in the box at (100, 60), 150 by 90, has its centre at (175, 105) and radii of 75
    // and 45, so it is made from a unit circle moved and scaled to that.
    cairo_translate(cr, 175, 105);
    cairo_scale(cr, 75, 45);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path is not part of the state that cairo saves, so the ellipse survives the restore and
    // is filled without the scale in force.
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    // Takes its own copy, so the surface can be destroyed before the comparison.
    Frame expected(surface);
    cairo_surface_destroy(surface);
    EXPECT_LE(drawn.countDifferences(expected, tolerance, "render-radial"), allowed);
  }
}

TEST(Render, ARadialGradientMovedByNaNInfinityOrAHugeAmountShowsItsLastColourAndTheFrameGoesOn) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN(), INF = std::numeric_limits<double>::infinity();
  for (double shift : {NaN, INF, -INF, 1e300, -1e300}) {
    SCOPED_TRACE(shift);
    Harness h(200, 100);
    rt::Gradient g;
    g.type = rt::GradientType::Radial;
    g.stops = {{0, 0xFF0000, 1}, {255, 0x0000FF, 1}};
    g.matrix = rt::Gradient::createBox(100, 100, 0, shift, shift);
    auto shape = rt::make<Shape>();
    shape->graphics().beginGradientFill(g);
    shape->graphics().drawRect(0, 0, 200, 100);
    h.stage().addChild(shape);
    h.stage().addChild(rect(180, 80, 20, 20, 0x00FF00));
    Drawn d(h);
    EXPECT_EQ(d.frame.rgb(50, 50), 0x0000FFu);
    EXPECT_EQ(d.frame.rgb(190, 90), 0x00FF00u);
  }
}

}  // namespace
