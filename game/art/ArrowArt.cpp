// Arrows ("arrow_s", "arrow_w", "arrow_n", "arrow_e" for directions 0..3): a bold arrow painted on
// the tile, nudging forward and back in a loop.
#include <cmath>

#include "art/Families.h"

namespace game::art {

namespace {

constexpr std::uint32_t ARROW = 0x20B8E0;
constexpr std::uint32_t ARROW_DARK = 0x11708F;

std::vector<rt::Point> arrowOutline(int direction, double lift) {
  // In the direction's own axes: forward f, sideways s.
  const double pts[][2] = {{-0.62, -0.17}, {0.08, -0.17}, {0.08, -0.42}, {0.7, 0}, {0.08, 0.42}, {0.08, 0.17}, {-0.62, 0.17}};
  std::vector<rt::Point> out;
  for (const auto& p : pts) out.push_back(isoAlong(direction, p[0], p[1], lift));
  return out;
}

void drawPlate(rt::Graphics& g) {
  fillIsoCircle(g, 0, 0, 0.82, 0, 0xFFFFFF, 0.28);
  outlineIsoCircle(g, 0, 0, 0.82, 0, 1.5, 0xFFFFFF, 0.55);
}

ShapePtr plate() { return drawnShape("arrow.plate", drawPlate); }

void drawArrow(rt::Graphics& g, int direction) {
  fillPolygon(g, arrowOutline(direction, 0), ARROW_DARK, 0.9);
  fillPolygon(g, arrowOutline(direction, 3.5), ARROW);
  outlinePolygon(g, arrowOutline(direction, 3.5), 2.4, 0xFFFFFF, 0.95);
  // A highlight along the shaft.
  strokeLine(g, {isoAlong(direction, -0.5, -0.06, 3.5), isoAlong(direction, 0.05, -0.06, 3.5)}, 2, 0xBDF1FF, 0.9);
}

ShapePtr arrow(int direction) {
  return drawnShape(drawingKey("arrow.head", {static_cast<double>(direction)}),
                    [&](rt::Graphics& g) { drawArrow(g, direction); });
}

}  // namespace

ClipPtr makeArrow(const std::string& name, int direction) {
  constexpr int FRAMES = 12;
  auto base = plate();
  auto head = arrow(direction);
  // The screen step of one unit forward.
  const rt::Point o = isoAlong(direction, 0, 0), f = isoAlong(direction, 1, 0);
  const double dx = f.x - o.x, dy = f.y - o.y, length = std::hypot(dx, dy);
  std::vector<Frame> frames;
  for (int k = 0; k < FRAMES; ++k) {
    const double nudge = 4.5 * std::sin(2 * M_PI * k / FRAMES);
    frames.push_back({at(base), at(head, dx / length * nudge, dy / length * nudge)});
  }
  return clipOf(name, std::move(frames));
}

}  // namespace game::art
