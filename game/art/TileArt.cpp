// The tile under every cell ("brickNew") and the empty element's clip.
#include "art/Families.h"

namespace game::art {

namespace {
constexpr std::uint32_t GRASS_LIGHT = 0xB4EC78;
constexpr std::uint32_t GRASS = 0x86D252;
constexpr std::uint32_t GRASS_DARK = 0x5DA73A;
constexpr std::uint32_t SOIL_LEFT = 0x7B4B2A;
constexpr std::uint32_t SOIL_RIGHT = 0x9C6639;

void drawTile(rt::Graphics& g) {
  const rt::Point n = iso(-1, -1), e = iso(1, -1), s = iso(1, 1), w = iso(-1, 1);
  const rt::Point sLow{s.x, s.y + BAND}, eLow{e.x, e.y + BAND}, wLow{w.x, w.y + BAND};
  // The side band: soil, the left face in shade.
  fillPolygon(g, {w, s, sLow, wLow}, SOIL_LEFT);
  fillPolygon(g, {s, e, eLow, sLow}, SOIL_RIGHT);
  // Strata and pebbles in the soil.
  strokeLine(g, {{w.x + 3, w.y + 11}, {s.x - 2, s.y + 11}}, 1.2, darken(SOIL_LEFT, 0.25), 0.6);
  strokeLine(g, {{s.x + 2, s.y + 11}, {e.x - 3, e.y + 11}}, 1.2, darken(SOIL_RIGHT, 0.25), 0.6);
  fillEllipse(g, -38, 9, 2.6, 1.6, lighten(SOIL_LEFT, 0.3));
  fillEllipse(g, -14, 29, 2, 1.3, lighten(SOIL_LEFT, 0.25));
  fillEllipse(g, 20, 24, 2.4, 1.5, lighten(SOIL_RIGHT, 0.3));
  fillEllipse(g, 44, 8, 1.8, 1.2, lighten(SOIL_RIGHT, 0.25));
  // A lip of grass hanging over the band.
  fillPolygon(g, {w, s, {s.x, s.y + 5}, {w.x + 8, w.y + 6}, {w.x, w.y + 3}}, GRASS_DARK);
  fillPolygon(g, {s, e, {e.x, e.y + 3}, {e.x - 8, e.y + 6}, {s.x, s.y + 5}}, mix(GRASS_DARK, GRASS, 0.4));
  // The top face.
  g.noLine();
  g.beginGradientFill(verticalGradient(n.y, s.y, GRASS_LIGHT, GRASS));
  g.drawPolygon({n, e, s, w});
  g.endFill();
  outlinePolygon(g, faceRhombus(0.9), 1.6, lighten(GRASS_LIGHT, 0.35), 0.55);
  outlinePolygon(g, faceRhombus(0.985), 1.2, GRASS_DARK, 0.7);
  // Tufts of grass.
  const double tufts[][2] = {{-0.55, -0.2}, {0.35, -0.6}, {0.5, 0.3}, {-0.2, 0.55}, {0.05, -0.05}};
  for (const auto& t : tufts) {
    rt::Point p = iso(t[0], t[1]);
    strokeLine(g, {{p.x - 3, p.y - 3}, {p.x - 1, p.y + 1}, {p.x + 1, p.y - 4}, {p.x + 2, p.y + 1}, {p.x + 4, p.y - 2}},
               1.3, GRASS_DARK, 0.75);
  }
}

}  // namespace

ClipPtr makeTile(const std::string& name) { return stillClip(name, drawnShape("tile", drawTile)); }

ClipPtr makeEmpty(const std::string& name) {
  auto clip = rt::make<rt::MovieClip>();
  clip->setName(name);
  return clip;
}

}  // namespace game::art
