// The top bar's own icons: a small grid of level tiles and a circling arrow, on the glossy square
// body the other icons use.
#include <cmath>

#include "art/GameScreenArt.h"
#include "art/ScreenArtKit.h"

namespace game::art {

namespace {

constexpr double ICON = 30;
constexpr double ICON_RADIUS = 9;
constexpr double PI = 3.14159265358979323846;

rt::Point glyph(double x, double y) { return {x * ICON * SQ, y * ICON}; }

std::shared_ptr<rt::Container> iconOf(std::uint32_t base, const std::shared_ptr<rt::Shape>& glyphShape) {
  auto holder = newContainer();
  auto body = newShape();
  glossyBody(body->graphics(), ICON, ICON, ICON_RADIUS, base);
  holder->addChild(body);
  glyphShape->setFilters({softShadow(1, 0.5, 1, darken(base, 0.5))});
  holder->addChild(glyphShape);
  holder->setFilters({softShadow(2, 0.35, 3)});
  return holder;
}

// Three by three tiles, the first row filled brighter like open levels.
void drawTiles(rt::Graphics& g) {
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const rt::Point c = glyph(-0.22 + 0.22 * col, -0.22 + 0.22 * row);
      g.beginFill(0xFFFFFF, row == 0 ? 1.0 : 0.75);
      roundRect(g, c.x, c.y, 0.16 * ICON * SQ, 0.16 * ICON, 1.5);
      g.endFill();
    }
}

// Most of a circle with an arrow head at its open end.
void drawCircleArrow(rt::Graphics& g) {
  constexpr double R = 0.25;
  constexpr double START = -0.35 * PI, END = 1.3 * PI;
  std::vector<rt::Point> arc;
  for (int i = 0; i <= 24; ++i) {
    const double a = START + (END - START) * i / 24.0;
    arc.push_back(glyph(R * std::cos(a), R * std::sin(a)));
  }
  strokeLine(g, arc, 3.2, 0xFFFFFF);
  const double a = START;
  const double cx = R * std::cos(a), cy = R * std::sin(a);
  // The head points along the arc's direction at its start (against the drawing direction).
  const double tx = std::sin(a), ty = -std::cos(a);
  const double nx = std::cos(a), ny = std::sin(a);
  fillPolygon(g,
              {glyph(cx + tx * 0.2, cy + ty * 0.2), glyph(cx + nx * 0.13, cy + ny * 0.13),
               glyph(cx - nx * 0.13, cy - ny * 0.13)},
              0xFFFFFF);
}

}  // namespace

std::shared_ptr<rt::Container> makeTopBarIcon(TopBarIcon icon) {
  auto glyphShape = newShape();
  switch (icon) {
    case TopBarIcon::Levels:
      drawTiles(glyphShape->graphics());
      return iconOf(0x56C23A, glyphShape);
    case TopBarIcon::Restart:
      drawCircleArrow(glyphShape->graphics());
      return iconOf(0xFF9A1F, glyphShape);
  }
  return iconOf(0x56C23A, glyphShape);
}

}  // namespace game::art
