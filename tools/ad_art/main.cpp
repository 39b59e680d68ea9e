// Draws the shell's advert art at build time: the full-screen advert's close button, and a sample
// partner advert picture (800x600) that the tests' advert server hands out. Usage:
//   ad_art <close button png> [<sample advert png>]
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double PI = 3.14159265358979323846;

// Splits a 0xRRGGBB colour into cairo's 0 to 1 channels: 0xFFB23F becomes 1.0, 0.698 and 0.247.
void rgb(cairo_t* cr, unsigned colour, double alpha = 1) {
  cairo_set_source_rgba(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0,
                        alpha);
}

// Leaves a closed path for the caller to fill. Cairo joins each arc to the end of the one before,
// which draws the straight sides; the new sub-path keeps a line from being drawn in from an
// earlier point. The radius must not exceed half of either side.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
  cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
  cairo_close_path(cr);
}

// Centred text with a dark outline, as the game's titles are drawn; the faces are the packaged ones that
// stand in for "Cooper Black" and the display font.
void title(cairo_t* cr, const std::string& text, const char* font, double cx, double cy, unsigned fill,
           double outline) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_text(layout, text.c_str(), -1);
  int w = 0, h = 0;
  // The measured size turns the centre into a top left corner: text 400 by 60 centred on (400,
  // 150) starts at (200, 120).
  pango_layout_get_pixel_size(layout, &w, &h);
  cairo_move_to(cr, cx - w / 2.0, cy - h / 2.0);
  pango_cairo_layout_path(cr, layout);
  rgb(cr, 0x3A2766);
  cairo_set_line_width(cr, outline);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The path is kept for the fill, which then covers the inner half of the stroke. An outline of 9
  // therefore shows 4.5 outside the letters.
  cairo_stroke_preserve(cr);
  rgb(cr, fill);
  cairo_fill(cr);
  // The layout holds its own copy of the description; both objects were created here and are
  // released here.
  pango_font_description_free(desc);
  g_object_unref(layout);
}

bool closeButton(const char* path) {
  const int size = 64;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  // Shadow, rim, face with a highlight, then the cross.
  cairo_arc(cr, 33, 35, 27, 0, 2 * PI);
  rgb(cr, 0x000000, 0.35);
  cairo_fill(cr);
  // The rim has radius 27 and the face 23 about the same centre, which leaves a white ring 4 wide.
  cairo_arc(cr, 32, 32, 27, 0, 2 * PI);
  rgb(cr, 0xFFFFFF);
  cairo_fill(cr);
  cairo_pattern_t* face = cairo_pattern_create_linear(0, 8, 0, 56);
  cairo_pattern_add_color_stop_rgb(face, 0, 0xF0 / 255.0, 0x5A / 255.0, 0x5A / 255.0);
  cairo_pattern_add_color_stop_rgb(face, 1, 0xB0 / 255.0, 0x1E / 255.0, 0x2E / 255.0);
  cairo_arc(cr, 32, 32, 23, 0, 2 * PI);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  cairo_save(cr);
  // Only the path is squashed: the circle becomes an ellipse centred at y 16.5 and 8.8 high each
  // way. The scale is undone before the fill, and the path keeps its shape.
  cairo_scale(cr, 1, 0.55);
  cairo_arc(cr, 32, 30, 16, 0, 2 * PI);
  cairo_restore(cr);
  rgb(cr, 0xFFFFFF, 0.25);
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The first pass is 10 wide and dark, the second 6 wide and white, so a dark edge of 2 remains
  // on each side. Both strokes of the cross belong to one path, so no dark edge cuts through the
  // white where they meet.
  for (int pass = 0; pass < 2; ++pass) {
    cairo_set_line_width(cr, pass == 0 ? 10 : 6);
    rgb(cr, pass == 0 ? 0x7A1020 : 0xFFFFFF);
    cairo_move_to(cr, 23, 23);
    cairo_line_to(cr, 41, 41);
    cairo_move_to(cr, 41, 23);
    cairo_line_to(cr, 23, 41);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  // A surface that could not be created carries its error through the drawing calls, so this check
  // reports that as well as a failed write.
  const bool ok = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

bool sampleAdvert(const char* path) {
  const int W = 800, H = 600;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(surface);
  // Sky as in the game's backgrounds.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, H);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0x4F / 255.0, 0xB0 / 255.0, 0xEA / 255.0);
  cairo_pattern_add_color_stop_rgb(sky, 0.6, 0xD4 / 255.0, 0xF1 / 255.0, 1.0);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0xEF / 255.0, 0xFB / 255.0, 1.0);
  cairo_rectangle(cr, 0, 0, W, H);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  // Sun and clouds.
  cairo_arc(cr, 660, 110, 58, 0, 2 * PI);
  rgb(cr, 0xFFF6C8);
  cairo_fill(cr);
  // Centre x, centre y and radius of each puff; every three overlap into one cloud.
  const double puffs[][3] = {{140, 120, 34}, {185, 105, 44}, {235, 122, 32}, {470, 190, 26}, {505, 178, 34},
                             {540, 192, 24}};
  for (const auto& p : puffs) {
    cairo_arc(cr, p[0], p[1], p[2], 0, 2 * PI);
    rgb(cr, 0xFFFFFF, 0.92);
    cairo_fill(cr);
  }
  // Three rows of hills.
  const unsigned hillColours[] = {0xBFE8A6, 0x8FD86A, 0x6CC44B};
  for (int row = 0; row < 3; ++row) {
    // The bases are 420, 470 and 520, and each later row is painted over the one behind it. The
    // wave is 30 either way, and its length and phase change with the row so that the crests do
    // not line up. At x 0 the first row starts at 420 - 0 - 12 = 408.
    const double base = 420 + row * 50;
    cairo_move_to(cr, 0, H);
    for (int x = 0; x <= W; x += 10)
      cairo_line_to(cr, x, base - 30 * std::sin(x / (90.0 + row * 25) + row * 1.7) - 12);
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    rgb(cr, hillColours[row]);
    cairo_fill(cr);
  }
  // A staggered row of diamond tiles, the game's grid.
  for (int i = 0; i < 5; ++i) {
    // Centres run from x 220 to 580 in steps of 90, with y alternating between 330 and 356. The
    // last tile alone is orange.
    const double cx = 220 + i * 90, cy = 330 + (i % 2) * 26;
    cairo_move_to(cr, cx, cy - 30);
    cairo_line_to(cr, cx + 44, cy);
    cairo_line_to(cr, cx, cy + 30);
    cairo_line_to(cr, cx - 44, cy);
    cairo_close_path(cr);
    rgb(cr, i == 4 ? 0xFFB23F : 0x9B7BE0);
    cairo_fill_preserve(cr);
    rgb(cr, 0x3A2766);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  title(cr, "Lumvar Deluxe", "URW Bookman Semi-Bold 64", W / 2.0, 150, 0xFFD34A, 9);
  title(cr, "48 new puzzles to light up!", "Comic Neue Bold 30", W / 2.0, 235, 0xFFFFFF, 6);
  // The call to action.
  roundRect(cr, W / 2.0 - 150, 455, 300, 86, 40);
  rgb(cr, 0x3A2766);
  cairo_fill(cr);
  // The face sits inside the dark plate with 8 to spare at each side, 5 above and 9 below, so the
  // plate shows as a thicker lip underneath.
  roundRect(cr, W / 2.0 - 142, 460, 284, 72, 34);
  cairo_pattern_t* button = cairo_pattern_create_linear(0, 460, 0, 532);
  cairo_pattern_add_color_stop_rgb(button, 0, 0x7E / 255.0, 0xE0 / 255.0, 0x5C / 255.0);
  cairo_pattern_add_color_stop_rgb(button, 1, 0x3F / 255.0, 0xA8 / 255.0, 0x2E / 255.0);
  cairo_set_source(cr, button);
  cairo_fill(cr);
  cairo_pattern_destroy(button);
  // 496 is the middle of the face, 460 + 72 / 2.
  title(cr, "PLAY FREE", "URW Bookman Semi-Bold 40", W / 2.0, 496, 0xFFFFFF, 6);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage ends with 2 and a failed write with 1, so a build can tell them apart.
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: ad_art <close button png> [<sample advert png>]\n");
    return 2;
  }
  if (!closeButton(argv[1])) {
    std::fprintf(stderr, "ad_art: cannot write %s\n", argv[1]);
    return 1;
  }
  // The sample is drawn only when a second path is given, and only after the close button was
  // written.
  if (argc == 3 && !sampleAdvert(argv[2])) {
    std::fprintf(stderr, "ad_art: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
