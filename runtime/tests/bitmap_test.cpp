// Bitmap data: images decoded from files and bytes, unreadable images as empty bitmaps with a log
// line, pixel access, drawing display objects into pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/Shape.h"
#include "rt/testing/Harness.h"

namespace {

using rt::BitmapData;
using rt::testing::Harness;

// A 40x20 PNG written with cairo: left half opaque red, right half half-transparent blue, a green dot.
std::string writeTestPng(const std::string& name) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 1, 0, 0, 1);
  cairo_rectangle(cr, 0, 0, 20, 20);
  cairo_fill(cr);
  // Cairo stores this premultiplied, roughly 80 hex in both alpha and blue. The tests expect
  // 0x800000FF, so getPixel32 has to undo the multiplication.
  cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
  cairo_rectangle(cr, 20, 0, 20, 20);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0, 1, 0, 1);
  cairo_rectangle(cr, 5, 5, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::string path = Harness::outputPath(name);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  return path;
}

// Compares each channel by itself with a tolerance of 2, because converting to and from
// premultiplied alpha rounds. A plain numeric comparison would treat a one-step alpha difference
// as huge.
void expectArgbNear(std::uint32_t got, std::uint32_t want) {
  for (int shift : {24, 16, 8, 0})
    EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 2)
        << std::hex << got << " vs " << want;
}

TEST(Bitmap, APngLoadsWithItsSizeAndPixels) {
  Harness h;
  auto data = BitmapData::load(writeTestPng("bitmap-test-load.png"));
  ASSERT_FALSE(data->empty());
  EXPECT_EQ(data->width(), 40);
  EXPECT_EQ(data->height(), 20);
  expectArgbNear(data->getPixel32(0, 0), 0xFFFF0000);
  expectArgbNear(data->getPixel32(5, 5), 0xFF00FF00);
  expectArgbNear(data->getPixel32(30, 10), 0x800000FF);
  // The width is 40, so the last valid column is 39; both sides out of range read as 0.
  EXPECT_EQ(data->getPixel32(40, 0), 0u);  // outside
  EXPECT_EQ(data->getPixel32(-1, 0), 0u);
  EXPECT_TRUE(h.log().empty());

  // The same bytes decode the same from memory, and a saved copy reloads equal.
  std::ifstream in(Harness::outputPath("bitmap-test-load.png"), std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto fromBytes = BitmapData::decode(bytes, "test image");
  expectArgbNear(fromBytes->getPixel32(30, 10), 0x800000FF);
  std::string copy = Harness::outputPath("bitmap-test-copy.png");
  ASSERT_TRUE(data->savePng(copy));
  expectArgbNear(BitmapData::load(copy)->getPixel32(5, 5), 0xFF00FF00);
}

TEST(Bitmap, AnImageThatCannotBeReadIsEmptyAndLogged) {
  std::string garbage = Harness::outputPath("bitmap-test-garbage.png");
  // The temporary stream is destroyed at the end of the statement, so the text is on disk before
  // anything loads it.
  std::ofstream(garbage) << "this is not an image";
  std::string empty = Harness::outputPath("bitmap-test-empty.png");
  // Opening and closing the stream leaves a file of zero bytes.
  std::ofstream{empty};
  std::string truncated = Harness::outputPath("bitmap-test-truncated.png");
  {
    std::ifstream in(writeTestPng("bitmap-test-whole.png"), std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half of a real PNG keeps a valid signature and header, so the failure comes during decoding
    // rather than on the first bytes.
    std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 2);
  }
  struct Case {
    const char* what;
    std::string path;
  };
  for (const Case& c : {Case{"missing", Harness::outputPath("no-such-image.png")}, Case{"garbage", garbage},
                        Case{"empty", empty}, Case{"truncated", truncated}}) {
    SCOPED_TRACE(c.what);
    // A new harness for each case starts with an empty log, which lets the test demand exactly one
    // line.
    Harness h(100, 100);
    auto data = BitmapData::load(c.path);
    // Failure is an empty bitmap, not a null pointer, so callers can use the result without a
    // check.
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->empty());
    EXPECT_EQ(h.log().size(), 1u);
    EXPECT_TRUE(h.logged(c.path));

    // Shown on the stage it draws nothing, is not hit and does not disturb the frame.
    auto holder = rt::make<rt::Sprite>();
    auto bitmap = rt::make<rt::Bitmap>(data);
    holder->addChild(bitmap);
    h.stage().addChild(holder);
    EXPECT_EQ(bitmap->width(), 0);
    EXPECT_EQ(h.stage().objectUnder(0, 0), nullptr);
    h.advanceFrames(2);
  }
  // Needed although nothing is shown: its log sink catches the line that decode writes.
  Harness h(10, 10);
  EXPECT_TRUE(BitmapData::decode({}, "no bytes")->empty());
  EXPECT_TRUE(h.logged("no bytes"));
}

TEST(Bitmap, PixelsCanBeSetReadAndDrawnInto) {
  Harness h;
  BitmapData data(8, 8, 0xFF000000);
  data.setPixel32(2, 3, 0x80FF8040);
  expectArgbNear(data.getPixel32(2, 3), 0x80FF8040);
  expectArgbNear(data.getPixel32(0, 0), 0xFF000000);
  // The version has to grow after a pixel write, so that holders of a copy can tell it is stale.
  // The write outside the bitmap just has to do no harm.
  auto before = data.version();
  data.setPixel32(100, 100, 0xFFFFFFFF);  // ignored
  data.setPixel32(1, 1, 0xFFFFFFFF);
  EXPECT_GT(data.version(), before);

  auto shape = rt::make<rt::Shape>();
  shape->graphics().beginFill(0x00FF00);
  shape->graphics().drawRect(0, 0, 4, 4);
  shape->setPosition(4, 4);
  // The shape's own position applies: its 4 by 4 square at (4, 4) covers pixels 4 to 7, so (5, 5)
  // turns green and (3, 3) stays black.
  data.draw(*shape);
  expectArgbNear(data.getPixel32(5, 5), 0xFF00FF00);
  expectArgbNear(data.getPixel32(3, 3), 0xFF000000);
  // The matrix comes on top of that position and moves the square back to pixels 0 to 3, over the
  // white pixel at (1, 1).
  data.draw(*shape, rt::Matrix::translation(-4, -4));
  expectArgbNear(data.getPixel32(1, 1), 0xFF00FF00);
}

TEST(Bitmap, ABitmapIsSizedByItsDataAndHitWithinIt) {
  Harness h;
  auto holder = rt::make<rt::Sprite>();
  holder->setName("holder");
  auto bitmap = rt::make<rt::Bitmap>(BitmapData::load(writeTestPng("bitmap-test-hit.png")));
  bitmap->setScale(2);
  holder->addChild(bitmap);
  holder->setPosition(100, 100);
  h.stage().addChild(holder);
  EXPECT_DOUBLE_EQ(bitmap->width(), 80);
  EXPECT_DOUBLE_EQ(bitmap->height(), 40);
  // The 40x20 image at scale 2 and offset 100 covers x 100 to 180 and y 100 to 140. This point is
  // just inside, the next just outside. The hit is reported as the holder, not the bitmap.
  EXPECT_EQ(h.stage().objectUnder(179, 139), holder);
  EXPECT_EQ(h.stage().objectUnder(181, 120), nullptr);
  // Setting the width changes the scale: 40 over the image's own 40 gives 1.
  bitmap->setWidth(40);
  EXPECT_DOUBLE_EQ(bitmap->scaleX(), 1);
}

}  // namespace
