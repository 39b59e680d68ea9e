// A headless frame of a whole scene, written as runtime-scene.png for a person to look at: shapes,
// gradients, a bitmap decoded from a PNG, wrapped text in each of the game's fonts, drop shadows.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <set>
#include <string>

#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/Shape.h"
#include "rt/display/TextField.h"
#include "rt/render/StageRenderer.h"
#include "rt/testing/Harness.h"

namespace {

using rt::Shape;
using rt::Sprite;
using rt::testing::Harness;

// A small picture drawn with cairo and saved as PNG, so that the bitmap path goes through decoding.
std::string makeBadgePng() {
  // The picture is 96 by 96, and the panel placement further down relies on that size.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 96, 96);
  cairo_t* cr = cairo_create(s);
  // The small inner circle sits up and left of the outer one, which puts the highlight off centre.
  // The outer radius of 46 is a little more than the disc's 44, so the whole disc lies inside the
  // gradient.
  cairo_pattern_t* ball = cairo_pattern_create_radial(36, 34, 4, 48, 48, 46);
  cairo_pattern_add_color_stop_rgb(ball, 0, 1.0, 0.96, 0.7);
  cairo_pattern_add_color_stop_rgb(ball, 0.5, 1.0, 0.72, 0.1);
  cairo_pattern_add_color_stop_rgb(ball, 1, 0.75, 0.35, 0.0);
  cairo_arc(cr, 48, 48, 44, 0, 2 * M_PI);
  cairo_set_source(cr, ball);
  cairo_fill(cr);
  // The context holds its own reference to the pattern while it is the source, so this one can be
  // released here.
  cairo_pattern_destroy(ball);
  // A five-pointed star on the coin.
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  for (int i = 0; i < 10; ++i) {
    // Even steps take the outer radius 28 and odd steps the inner 12, 36 degrees apart. Starting
    // at -90 degrees with y growing downwards puts the first point at the top: i = 0 gives (48,
    // 20).
    double r = i % 2 ? 12 : 28, a = -M_PI / 2 + i * M_PI / 5;
    i == 0 ? cairo_move_to(cr, 48 + r * std::cos(a), 48 + r * std::sin(a))
           : cairo_line_to(cr, 48 + r * std::cos(a), 48 + r * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::string path = Harness::outputPath("runtime-scene-badge.png");
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  return path;
}

// Both stops are fully opaque. A gradient that fades out has to be built by hand, as the halo in
// the test is.
rt::Gradient gradient(rt::GradientType type, std::uint32_t from, std::uint32_t to, double w, double h,
                      double rotation = 0, double tx = 0, double ty = 0) {
  rt::Gradient g;
  g.type = type;
  // A stop is position, colour, alpha, with positions running from 0 to 255 rather than 0 to 1.
  g.stops = {{0, from, 1}, {255, to, 1}};
  g.matrix = rt::Gradient::createBox(w, h, rotation, tx, ty);
  return g;
}

// A game-board tile: a diamond face with a gradient and darker bands on its two lower sides.
std::shared_ptr<Sprite> tile(double x, double y, std::uint32_t light, std::uint32_t dark) {
  auto t = rt::make<Sprite>();
  auto& g = t->graphics();
  // The two side bands are filled before any line style is set, so they get no outline, and before
  // the face, whose outline then lies over the edges they share.
  g.beginFill(dark);
  g.drawPolygon({{0, 30}, {60, 60}, {60, 72}, {0, 42}});
  g.beginFill(dark, 0.7);
  g.drawPolygon({{60, 60}, {120, 30}, {120, 42}, {60, 72}});
  // The quarter turn makes the gradient run from top to bottom, so the light colour is at the
  // upper corner.
  g.beginGradientFill(gradient(rt::GradientType::Linear, light, dark, 120, 60, M_PI / 2));
  g.lineStyle(1, 0xFFFFFF, 0.5);
  g.drawPolygon({{0, 30}, {60, 0}, {120, 30}, {60, 60}});
  g.endFill();
  t->setPosition(x, y);
  return t;
}

std::shared_ptr<rt::TextField> text(const std::string& font, double size, std::uint32_t color, const std::string& s,
                                    double x, double y, double width, bool bold = false) {
  auto f = rt::make<rt::TextField>();
  f->setFormat({.font = font, .size = size, .color = color, .bold = bold});
  f->setWordWrap(true);
  f->setMultiline(true);
  // The height of 10 is below the smallest font size used here, 14, so the field depends on
  // auto-size to show its lines. The width is what the text wraps at.
  f->setFieldSize(width, 10);
  f->setAutoSize(rt::AutoSize::Left);
  f->setText(s);
  f->setPosition(x, y);
  return f;
}

// Passes when the frame has many distinct colours, nothing logged contains "not available", and
// the PNG reads back at the stage's size. How the scene looks is left to the person who opens it.
TEST(RuntimeScene, AWholeSceneRendersHeadlesslyToAPng) {
  Harness h(1024, 600);
  auto& stage = h.stage();

  auto sky = rt::make<Shape>();
  sky->graphics().beginGradientFill(gradient(rt::GradientType::Linear, 0x2A7BD5, 0x0B1E4A, 1024, 600, M_PI / 2));
  sky->graphics().drawRect(0, 0, 1024, 600);
  // Children are drawn in the order they are added, so the sky has to come first.
  stage.addChild(sky);

  auto glow = rt::make<Shape>();
  rt::Gradient halo;
  halo.type = rt::GradientType::Radial;
  // Both stops are white and only the alpha falls, from 0.35 to 0, so the glow brightens the sky
  // without an edge of another colour.
  halo.stops = {{0, 0xFFFFFF, 0.35}, {255, 0xFFFFFF, 0}};
  halo.matrix = rt::Gradient::createBox(500, 500, 0, 600, -150);
  glow->graphics().beginGradientFill(halo);
  glow->graphics().drawRect(560, 0, 464, 300);
  stage.addChild(glow);

  // The board: two rows of tiles, one lifted, as in a puzzle screen.
  auto board = rt::make<Sprite>();
  board->setPosition(40, 250);
  const std::uint32_t palette[][2] = {{0x9BE15D, 0x3C8D2F}, {0xF6D365, 0xD4862A}, {0x84C5F4, 0x2C6FB7},
                                      {0xF5A3C7, 0xB8437A}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      // Odd rows shift by half a tile and each row drops by half a face, so the diamonds
      // interlock: the top corner of row 1, column 0 is at (120, 30), the right corner of row 0,
      // column 0. Adding row to col moves the palette one step along per row.
      auto t = tile(col * 120 + (row % 2) * 60, row * 30, palette[(row + col) % 4][0], palette[(row + col) % 4][1]);
      if (row == 1 && col == 2) {
        // This tile would stand at (300, 30) and is raised to y = 16.
        t->setY(t->y() - 14);
        t->setFilters({rt::DropShadowFilter{.distance = 10, .angle = 90, .alpha = 0.55, .blurX = 10, .blurY = 10}});
      }
      board->addChild(t);
    }
  stage.addChild(board);

  // A panel with rounded corners, a shadow and a title.
  auto panel = rt::make<Sprite>();
  panel->graphics().beginGradientFill(gradient(rt::GradientType::Linear, 0xFFFFFF, 0xDDE6F3, 400, 300, M_PI / 2));
  panel->graphics().lineStyle(3, 0x1B3A6B);
  panel->graphics().drawRoundRect(0, 0, 400, 300, 36);
  panel->setPosition(590, 230);
  panel->setFilters({rt::DropShadowFilter{.distance = 8, .angle = 45, .alpha = 0.5, .blurX = 12, .blurY = 12}});
  stage.addChild(panel);

  auto title = text("Cooper Black", 40, 0xFFD23F, "Lumvar", 40, 40, 400);
  title->setFilters({rt::DropShadowFilter{.distance = 3, .angle = 60, .alpha = 0.8, .blurX = 3, .blurY = 3}});
  stage.addChild(title);
  stage.addChild(text("MarioLuigi2Name", 28, 0xFFFFFF, "Level 7 - Mirrors and crystals", 40, 100, 420));
  stage.addChild(text("Arial", 16, 0xE8F0FF,
                      "Arial, wrapped: turn the mirrors so the beam reaches every crystal on the board before "
                      "the moves run out.",
                      40, 150, 420));

  // Children of the panel use its coordinates: (20, 18) here is (610, 248) on the stage.
  panel->addChild(text("Cooper Black", 24, 0x1B3A6B, "Cooper Black: a heavy rounded serif for headings.", 20, 18, 360));
  panel->addChild(text("MarioLuigi2Name", 20, 0xB8437A,
                       "MarioLuigi2Name: the friendly display face of the game, wrapped across lines.", 20, 100,
                       360));
  panel->addChild(text("Arial", 16, 0x333333,
                       "Arial: body text for settings, messages and the small print of every dialog, wrapped "
                       "to the panel's width.",
                       20, 190, 250));

  // A decoded bitmap, at its own size and scaled up with smoothing.
  auto badgeData = rt::BitmapData::load(makeBadgePng());
  // Fatal, because both bitmaps below are made from this data.
  ASSERT_FALSE(badgeData->empty());
  auto badge = rt::make<rt::Bitmap>(badgeData, true);
  // The badge covers 290 to 386 across and 190 to 286 down, inside the 400 by 300 panel and to the
  // right of the body text, which ends at 270.
  badge->setPosition(290, 190);
  panel->addChild(badge);
  auto bigBadge = rt::make<rt::Bitmap>(badgeData, true);
  // 96 pixels become 134.4, so from x = 870 the badge ends at about 1004, still inside the 1024
  // wide stage.
  bigBadge->setScale(1.4);
  bigBadge->setPosition(870, 40);
  stage.addChild(bigBadge);

  // A few more shapes: circles, a star, a translucent strip.
  auto bubbles = rt::make<Shape>();
  for (int i = 0; i < 6; ++i) {
    // Each circle gets its own fill, with alpha rising from 0.12 to 0.37.
    bubbles->graphics().beginFill(0xFFFFFF, 0.12 + 0.05 * i);
    bubbles->graphics().drawCircle(520 + i * 52, 70 + (i % 2) * 40, 14 + i * 3);
  }
  stage.addChild(bubbles);
  auto strip = rt::make<Shape>();
  strip->graphics().beginFill(0x000000, 0.35);
  strip->graphics().drawRect(0, 560, 1024, 40);
  stage.addChild(strip);
  stage.addChild(text("Arial", 14, 0xFFFFFF, "Moves 12    Score 4 250    Best 9 800", 20, 570, 600));

  std::string path = h.writePng("runtime-scene.png");
  // The surface belongs to the renderer, so it is not destroyed here, unlike the one read back
  // from the file.
  auto* surface = static_cast<cairo_surface_t*>(h.runtime().renderer().surface());
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(surface);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < 600; y += 3) {
    // The stride is in bytes, so the row offset is added to the byte pointer before the cast to
    // 32-bit pixels.
    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                      y * cairo_image_surface_get_stride(surface));
    // Every third pixel both ways gives 342 x 200 = 68,400 samples. The mask drops the top byte,
    // so only colour counts.
    for (int x = 0; x < 1024; x += 3) colours.insert(row[x] & 0xFFFFFF);
  }
  // Flat fills alone would give a few dozen colours at most; passing 500 takes gradients and
  // blended edges.
  EXPECT_GT(colours.size(), 500u);
  EXPECT_FALSE(h.logged("not available"));
  // The file is a real PNG of the frame.
  cairo_surface_t* written = cairo_image_surface_create_from_png(path.c_str());
  // On failure cairo returns a surface in an error state rather than null, so the status tells
  // whether the file could be read.
  EXPECT_EQ(cairo_surface_status(written), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(written), 1024);
  EXPECT_EQ(cairo_image_surface_get_height(written), 600);
  cairo_surface_destroy(written);
}

}  // namespace
