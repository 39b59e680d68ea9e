// The exit ("Finish"): a golden pad with a pulsing glow and a chequered flag waving on its pole.
#include <cmath>

#include "art/Families.h"

namespace game::art {

namespace {

// Layers go from the bottom up. The dark disc at lift 0 shows below the bright one at lift 3.5,
// which gives the pad its thickness.
void drawPad(rt::Graphics& g) {
  fillIsoCircle(g, 0, 0, 0.86, 0, 0x000000, 0.18);
  fillIsoCircle(g, 0, 0, 0.78, 0, 0xB37A12);
  fillIsoCircle(g, 0, 0, 0.78, 3.5, 0xFFD23F);
  fillIsoCircle(g, 0, 0, 0.6, 3.5, 0xFFF1A8);
  // A chequered ring.
  for (int i = 0; i < 16; ++i) {
    // Sixteen steps of 22.5 degrees are taken in u and v and then projected, so the ring lies flat
    // on the face. The count must stay even, or two squares of one colour would meet where the
    // ring closes.
    const double a0 = i * 2 * M_PI / 16, a1 = (i + 1) * 2 * M_PI / 16;
    const double r0 = 0.62, r1 = 0.76;
    std::vector<rt::Point> q = {iso(r0 * std::cos(a0), r0 * std::sin(a0), 3.5), iso(r1 * std::cos(a0), r1 * std::sin(a0), 3.5),
                                iso(r1 * std::cos(a1), r1 * std::sin(a1), 3.5), iso(r0 * std::cos(a1), r0 * std::sin(a1), 3.5)};
    fillPolygon(g, q, i % 2 == 0 ? 0x2B2B2B : 0xFFFFFF);
  }
  outlineIsoCircle(g, 0, 0, 0.78, 3.5, 1.4, 0x9A6A0E, 0.9);
  // A star in the middle.
  const rt::Point c = iso(0, 0, 3.5);
  std::vector<rt::Point> star;
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart alternate between radius 11 and 4.6, starting at the top. The
    // factors 1.3 and 0.75 flatten the star to suit the tilted pad.
    const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 == 0 ? 11 : 4.6;
    star.push_back({c.x + r * std::cos(a) * 1.3, c.y + r * std::sin(a) * 0.75});
  }
  fillPolygon(g, star, 0xFFB000);
  outlinePolygon(g, star, 1, 0xFFFFFF, 0.8);
}

ShapePtr pad() { return drawnShape("finish.pad", drawPad); }

void drawGlow(rt::Graphics& g) {
  g.noLine();
  // The glow is clear at its centre, strongest two thirds of the way out (170 of 255) and clear
  // again at the rim, so the ellipse shows no hard edge. It is drawn around the origin so that
  // makeFinish can scale it about its own centre.
  g.beginGradientFill(radialGradient(0, 0, 54, 32, {{0, 0xFFF6C0, 0}, {170, 0xFFE680, 0.55}, {255, 0xFFE680, 0}}));
  g.drawEllipse(-54, -32, 108, 64);
  g.endFill();
}

ShapePtr glow() { return drawnShape("finish.glow", drawGlow); }

void drawFlag(rt::Graphics& g, double phase) {
  const rt::Point foot = iso(-0.42, -0.42, 3.5);
  const double top = foot.y - 56;
  // The pole and its knob.
  fillEllipse(g, foot.x, foot.y, 4, 2.2, 0x6B4A10);
  fillPolygon(g, {{foot.x - 1.6, foot.y}, {foot.x - 1.6, top}, {foot.x + 1.6, top}, {foot.x + 1.6, foot.y}}, 0x8A93A0);
  strokeLine(g, {{foot.x - 0.5, foot.y - 2}, {foot.x - 0.5, top + 2}}, 1, 0xFFFFFF, 0.7);
  fillEllipse(g, foot.x, top - 2, 3.4, 3.4, 0xFFC400);
  // The flag: 4 by 3 squares on a waving sheet.
  constexpr int COLS = 4, ROWS = 3;
  const double length = 30, height = 20;
  auto point = [&](double a, double b) {
    // The wave's height grows with a, so the sheet stays fixed at the pole and moves up to 3.2 at
    // its free end. Phases 0 and 1 give the same sheet, which lets the clip loop.
    const double wave = std::sin(2 * M_PI * (a * 0.9 - phase)) * 3.2 * a;
    return rt::Point{foot.x + 1.6 + a * length, top + 1 + b * height + wave};
  };
  for (int i = 0; i < COLS; ++i) {
    for (int j = 0; j < ROWS; ++j) {
      const double a0 = static_cast<double>(i) / COLS, a1 = static_cast<double>(i + 1) / COLS;
      const double b0 = static_cast<double>(j) / ROWS, b1 = static_cast<double>(j + 1) / ROWS;
      fillPolygon(g, {point(a0, b0), point(a1, b0), point(a1, b1), point(a0, b1)}, (i + j) % 2 == 0 ? 0x222222 : 0xFFFFFF);
    }
  }
  // The outline runs out along the top edge and back along the bottom, making one closed loop. It
  // samples the same point function as the squares, so it waves with them.
  std::vector<rt::Point> edge;
  for (int i = 0; i <= 8; ++i) edge.push_back(point(i / 8.0, 0));
  for (int i = 8; i >= 0; --i) edge.push_back(point(i / 8.0, 1));
  outlinePolygon(g, edge, 1, 0x222222, 0.8);
}

ShapePtr flag(double phase) {
  return drawnShape(drawingKey("finish.flag", {phase}),
                    [&](rt::Graphics& g) { drawFlag(g, phase); });
}

}  // namespace

ClipPtr makeFinish(const std::string& name) {
  constexpr int FRAMES = 10;
  auto base = pad();
  auto halo = glow();
  const rt::Point c = iso(0, 0, 3.5);
  std::vector<Frame> frames;
  for (int k = 0; k < FRAMES; ++k) {
    // t runs from 0 to 0.9 and stops short of 1, which would repeat the first frame and make the
    // loop stutter.
    const double t = static_cast<double>(k) / FRAMES;
    const double pulse = 0.5 + 0.5 * std::sin(2 * M_PI * t);
    // The halo comes first so the pad and flag cover it. At k 0 pulse is 0.5, giving the halo
    // scale 0.975 and alpha 0.7.
    frames.push_back({at(halo, c.x, c.y, 0.85 + 0.25 * pulse, 0.85 + 0.25 * pulse, 0, 0.4 + 0.6 * pulse), at(base),
                      at(flag(t))});
  }
  return clipOf(name, std::move(frames));
}

}  // namespace game::art
