// Keys ("button_purple", "button_yellow"): a floor button on a stone ring; frame 1 up, frame 2
// pressed and glowing.
#include <cmath>

#include "art/Families.h"

namespace game::art {

namespace {

// Builds a two-frame clip of a floor button from isometric cylinders and circles. makeKey picks a
// colour pair and asks for the raised and the pressed drawing; drawButton stacks shadow, stone
// ring, cap and glyph from the ground up, since later fills cover earlier ones.
struct KeyColors {
  std::uint32_t top, side;
};
constexpr KeyColors PURPLE{0xC58AF0, 0x7A3BB0};
constexpr KeyColors YELLOW{0xFFE27A, 0xC4921A};

// A cylinder of radius r (face units) from lift lo to hi.
void cylinder(rt::Graphics& g, double r, double lo, double hi, std::uint32_t side, std::uint32_t top) {
  // On a circle of radius r both u - v and u + v reach r times the square root of 2, hence that
  // factor in the two half axes.
  const double rx = r * ISO_DX * std::sqrt(2.0), ry = r * ISO_DY * std::sqrt(2.0);
  const rt::Point b = iso(0, 0, lo), t = iso(0, 0, hi);
  fillEllipse(g, b.x, b.y, rx, ry, side);
  fillPolygon(g, {{b.x - rx, b.y}, {b.x + rx, b.y}, {t.x + rx, t.y}, {t.x - rx, t.y}}, side);
  fillEllipse(g, t.x, t.y, rx, ry, top);
}

void drawButton(rt::Graphics& g, const KeyColors& c, bool pressed) {
  fillIsoCircle(g, 0, 0, 0.66, 0, 0x000000, 0.18);
  if (pressed) fillIsoCircle(g, 0, 0, 0.8, 0, c.top, 0.45);
  cylinder(g, 0.58, 0, 5, 0x707884, 0xB9C1CB);
  fillIsoCircle(g, 0, 0, 0.46, 5, 0x4A525C);
  // The cap starts at lift 5 in both states, so it stands 10 high when up and 2 when pressed. The
  // glyph is placed from this top and sinks with it.
  const double capTop = pressed ? 7 : 15;
  cylinder(g, 0.4, 5, capTop, darken(c.side, pressed ? 0.15 : 0), pressed ? c.side : c.top);
  // A key glyph on the cap.
  const rt::Point p = iso(0, 0, capTop);
  const std::uint32_t glyph = pressed ? lighten(c.top, 0.5) : 0xFFFFFF;
  outlineEllipse(g, p.x - 6, p.y, 4, 2.6, 2, glyph, 0.95);
  strokeLine(g, {{p.x - 2, p.y}, {p.x + 8, p.y}}, 2, glyph, 0.95);
  strokeLine(g, {{p.x + 5, p.y}, {p.x + 5, p.y + 2.6}}, 2, glyph, 0.95);
  strokeLine(g, {{p.x + 8, p.y}, {p.x + 8, p.y + 2.6}}, 2, glyph, 0.95);
  if (!pressed) fillEllipse(g, p.x - 7, p.y - 3.5, 4, 1.4, 0xFFFFFF, 0.5);
}

ShapePtr button(const KeyColors& c, bool pressed) {
  return drawnShape(drawingKey("key.button", {double(c.top), double(c.side), double(pressed)}),
                    [&](rt::Graphics& g) { drawButton(g, c, pressed); });
}

}  // namespace

ClipPtr makeKey(const std::string& name, Tint tint) {
  // Any tint other than purple gives the yellow key.
  const KeyColors& c = tint == Tint::Purple ? PURPLE : YELLOW;
  std::vector<Frame> frames;
  frames.push_back({at(button(c, false))});
  frames.push_back({at(button(c, true))});
  return clipOf(name, std::move(frames));
}

}  // namespace game::art
