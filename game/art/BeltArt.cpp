// Conveyor belts ("TransportBelt_s", "_w", "_n", "_e" for directions 0..3): a raised belt with rails
// and rollers, its chevrons running in the belt's direction in a loop.
#include <algorithm>
#include <cmath>

#include "art/Families.h"

namespace game::art {

namespace {

constexpr double HALF_LENGTH = 0.86;
constexpr double HALF_WIDTH = 0.5;
constexpr double LIFT = 5;
constexpr double CHEVRON_GAP = 0.56;

void drawBody(rt::Graphics& g, int direction) {
  auto P = [&](double f, double s, double lift) { return isoAlong(direction, f, s, lift); };
  const double L = HALF_LENGTH, W = HALF_WIDTH;
  // Shadow, the frame's sides, then the belt.
  std::vector<rt::Point> foot = {P(-L, -W - 0.08, 0), P(L, -W - 0.08, 0), P(L, W + 0.08, 0), P(-L, W + 0.08, 0)};
  fillPolygon(g, foot, 0x000000, 0.18);
  std::vector<rt::Point> top = {P(-L, -W - 0.08, LIFT), P(L, -W - 0.08, LIFT), P(L, W + 0.08, LIFT), P(-L, W + 0.08, LIFT)};
  // The two side faces that face the viewer are those with the larger screen y.
  for (int i = 0; i < 4; ++i) {
    const rt::Point a = top[i], b = top[(i + 1) % 4];
    const rt::Point fa = foot[i], fb = foot[(i + 1) % 4];
    const double midTop = (a.y + b.y) / 2;
    const double centre = iso(0, 0, LIFT).y;
    if (midTop < centre) continue;
    fillPolygon(g, {a, b, fb, fa}, (a.x + b.x) / 2 < 0 ? 0x4A525E : 0x66707D);
  }
  fillPolygon(g, top, 0x8C96A3);
  std::vector<rt::Point> belt = {P(-L + 0.06, -W + 0.06, LIFT), P(L - 0.06, -W + 0.06, LIFT), P(L - 0.06, W - 0.06, LIFT),
                                 P(-L + 0.06, W - 0.06, LIFT)};
  fillPolygon(g, belt, 0x2F343D);
  // Ribs of the belt and the rollers at its ends.
  for (double f = -0.7; f <= 0.71; f += 0.14)
    strokeLine(g, {P(f, -W + 0.1, LIFT), P(f, W - 0.1, LIFT)}, 1, 0x454C57, 0.9);
  for (double end : {-L + 0.02, L - 0.02}) {
    strokeLine(g, {P(end, -W - 0.05, LIFT), P(end, W + 0.05, LIFT)}, 3.2, 0xC8CFD8);
    strokeLine(g, {P(end, -W - 0.05, LIFT + 0.8), P(end, W + 0.05, LIFT + 0.8)}, 1, 0xFFFFFF, 0.7);
  }
  outlinePolygon(g, top, 1.2, 0x3A414B, 0.9);
}

ShapePtr body(int direction) {
  return drawnShape(drawingKey("belt.body", {static_cast<double>(direction)}),
                    [&](rt::Graphics& g) { drawBody(g, direction); });
}

void drawChevrons(rt::Graphics& g, int direction, double phase) {
  auto P = [&](double f, double s) { return isoAlong(direction, f, s, LIFT + 0.5); };
  for (double f0 = -HALF_LENGTH - CHEVRON_GAP + phase; f0 < HALF_LENGTH; f0 += CHEVRON_GAP) {
    // Fade in and out at the belt's ends.
    const double alpha = std::clamp((HALF_LENGTH - 0.12 - std::abs(f0)) / 0.22, 0.0, 1.0);
    if (alpha <= 0) continue;
    fillPolygon(g, {P(f0 + 0.14, 0), P(f0 - 0.08, -0.34), P(f0 - 0.24, -0.34), P(f0 - 0.02, 0), P(f0 - 0.24, 0.34),
                    P(f0 - 0.08, 0.34)},
                0xFFC93C, alpha);
  }
}

ShapePtr chevrons(int direction, double phase) {
  return drawnShape(drawingKey("belt.chevrons", {static_cast<double>(direction), phase}),
                    [&](rt::Graphics& g) { drawChevrons(g, direction, phase); });
}

}  // namespace

ClipPtr makeBelt(const std::string& name, int direction) {
  constexpr int FRAMES = 8;
  auto base = body(direction);
  std::vector<Frame> frames;
  for (int k = 0; k < FRAMES; ++k) frames.push_back({at(base), at(chevrons(direction, CHEVRON_GAP * k / FRAMES))});
  return clipOf(name, std::move(frames));
}

}  // namespace game::art
