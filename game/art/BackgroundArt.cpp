// The screens' backdrop (sky, sun, clouds and hills) and the sponsor's badge in the corner.
#include <algorithm>
#include <cmath>

#include "art/ScreenArt.h"
#include "art/ScreenArtKit.h"

namespace game::art {

namespace {

constexpr double WIDTH = 670;
constexpr double HEIGHT = 520;

void cloud(rt::Graphics& g, double cx, double cy, double size, double alpha) {
  // Puffs along a flat base, a faint blue belly beneath them.
  struct Puff {
    double dx, dy, r;
  };
  const Puff puffs[] = {{-0.9, 0.15, 0.42}, {-0.45, -0.2, 0.55}, {0.1, -0.38, 0.68}, {0.62, -0.12, 0.5},
                        {1.0, 0.16, 0.38}, {0.05, 0.12, 0.55}};
  for (const Puff& p : puffs) roundDot(g, cx + p.dx * size * SQ, cy + p.dy * size + 3, p.r * size, 0xB9DDF2, alpha * 0.6);
  for (const Puff& p : puffs) roundDot(g, cx + p.dx * size * SQ, cy + p.dy * size, p.r * size, 0xFFFFFF, alpha);
}

// A band of hills: a wavy top edge through the given crests, filled down to the bottom.
void hills(rt::Graphics& g, double baseY, double amplitude, double waves, double phase, std::uint32_t top,
           std::uint32_t bottom) {
  g.noLine();
  g.beginGradientFill(verticalStops(baseY - amplitude, HEIGHT, {top, bottom}, 0, WIDTH));
  g.moveTo(0, HEIGHT);
  const int steps = 48;
  for (int i = 0; i <= steps; ++i) {
    const double x = WIDTH * i / steps;
    const double y = baseY - amplitude * (0.5 + 0.5 * std::sin(phase + waves * 2 * M_PI * i / steps));
    g.lineTo(x, y);
  }
  g.lineTo(WIDTH, HEIGHT);
  g.endFill();
}

}  // namespace

std::shared_ptr<rt::Container> makeBackground() {
  auto background = newContainer();
  auto shape = newShape();
  rt::Graphics& g = shape->graphics();

  g.noLine();
  g.beginGradientFill(verticalStops(0, HEIGHT, {0x4FB0EA, 0x8ED3F6, 0xD4F1FF, 0xEFFBFF}, 0, WIDTH));
  g.drawRect(0, 0, WIDTH, HEIGHT);
  g.endFill();

  // The sun's glow, top left. It fades out at its rim, so only the box around it is filled: a radial
  // gradient over the whole sky would cost several times as much to draw for the same picture.
  constexpr double SUN_X = 120, SUN_Y = 80, GLOW_RY = 230, GLOW_RX = GLOW_RY * SQ;
  g.beginGradientFill(radialGradient(SUN_X, SUN_Y, GLOW_RX, GLOW_RY, {{0, 0xFFFBE0, 0.85}, {90, 0xFFF3C0, 0.35}, {255, 0xFFFFFF, 0}}));
  const double left = std::max(0.0, SUN_X - GLOW_RX), top = std::max(0.0, SUN_Y - GLOW_RY);
  g.drawRect(left, top, std::min(WIDTH, SUN_X + GLOW_RX) - left, std::min(HEIGHT, SUN_Y + GLOW_RY) - top);
  g.endFill();
  roundDot(g, 120, 80, 34, 0xFFF6C8, 0.9);
  roundDot(g, 120, 80, 26, 0xFFFBE6, 1);

  cloud(g, 250, 120, 46, 0.92);
  cloud(g, 520, 80, 38, 0.9);
  cloud(g, 610, 205, 26, 0.8);
  cloud(g, 70, 230, 24, 0.7);
  cloud(g, 400, 250, 20, 0.55);

  hills(g, 400, 46, 1.3, 0.6, 0xBFE8A6, 0x9AD67E);
  hills(g, 445, 34, 1.9, 2.4, 0x8FD86A, 0x6DBF4E);
  hills(g, 490, 18, 2.6, 4.1, 0x6CC44B, 0x4FA83A);

  // A few flowers on the front hills.
  const double flowers[][2] = {{40, 488}, {130, 478}, {205, 497}, {330, 485}, {455, 493}, {560, 480}, {640, 496}};
  int i = 0;
  for (const auto& f : flowers) {
    const std::uint32_t petal = (i++ % 2) ? 0xFFF3A0 : 0xFFFFFF;
    roundDot(g, f[0], f[1], 3.2, petal, 0.95);
    roundDot(g, f[0], f[1], 1.3, 0xFFB23F, 1);
  }
  background->addChild(shape);
  return background;
}

std::shared_ptr<rt::Container> makeSponsorLogo() {
  auto logo = newContainer();
  logo->setMouseChildren(false);
  auto badge = newShape();
  rt::Graphics& g = badge->graphics();
  constexpr double CX = 62, CY = 462, W = 104, H = 24;
  g.noLine();
  g.beginFill(0x3A2766, 0.82);
  roundRect(g, CX, CY, W, H, 12);
  g.endFill();
  // The sponsor's cat: an orange head with two ears.
  const double hx = CX - W / 2 + 15, hy = CY + 1;
  fillPolygon(g, {{hx - 7 * SQ, hy - 2}, {hx - 6 * SQ, hy - 11}, {hx - 1 * SQ, hy - 6}}, 0xFF9A3C);
  fillPolygon(g, {{hx + 7 * SQ, hy - 2}, {hx + 6 * SQ, hy - 11}, {hx + 1 * SQ, hy - 6}}, 0xFF9A3C);
  roundDot(g, hx, hy, 7.5, 0xFF9A3C);
  roundDot(g, hx - 2.6 * SQ, hy - 1, 1.2, 0x3A2766);
  roundDot(g, hx + 2.6 * SQ, hy - 1, 1.2, 0x3A2766);
  logo->addChild(badge);
  logo->addChild(label("Pellmoor", 15, 0xFFFFFF, CX + 9, CY - 0.5));
  logo->setFilters({softShadow(1.5, 0.3, 2)});
  return logo;
}

}  // namespace game::art
