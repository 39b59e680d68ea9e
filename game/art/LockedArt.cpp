// The locked cell ("notchange"): a riveted steel plate with a padlock that bobs and glows in a loop.
#include <cmath>

#include "art/Families.h"

namespace game::art {

namespace {

// Composes a looping clip from three shapes: a steel plate, a soft glow and a padlock. The plate
// stays still while makeLocked moves the lock and pulses the glow from one sine phase, so the two
// keep in step. The lock and the glow are drawn around their own origins and placed above the
// plate's centre.
void drawPlate(rt::Graphics& g) {
  const double s = 0.8, lift = 3;
  const rt::Point tn = iso(-s, -s, lift), te = iso(s, -s, lift), ts = iso(s, s, lift), tw = iso(-s, s, lift);
  fillPolygon(g, faceRhombus(0.86), 0x000000, 0.15);
  // Only the two sides facing the viewer are painted, from the raised edge down to the ground; the
  // top hides the other two.
  fillPolygon(g, {tw, ts, iso(s, s), iso(-s, s)}, 0x56616E);
  fillPolygon(g, {ts, te, iso(s, -s), iso(s, s)}, 0x6F7B89);
  g.noLine();
  g.beginGradientFill(verticalGradient(tn.y, ts.y, 0xC3CDD8, 0x8C99A8));
  g.drawPolygon({tn, te, ts, tw});
  g.endFill();
  // Diagonal brushing and rivets.
  for (double k : {-0.4, 0.0, 0.4})
    strokeLine(g, {iso(-0.7, k, lift), iso(0.7, k, lift)}, 1, 0xFFFFFF, 0.18);
  for (auto [u, v] : {std::pair{-0.62, -0.62}, {0.62, -0.62}, {0.62, 0.62}, {-0.62, 0.62}}) {
    rt::Point p = iso(u, v, lift);
    fillEllipse(g, p.x, p.y + 0.8, 3.2, 2.2, 0x4A5561);
    fillEllipse(g, p.x, p.y, 3, 2, 0xDDE4EC);
  }
  outlinePolygon(g, {tn, te, ts, tw}, 1.2, 0x4A5561, 0.8);
}

ShapePtr plate() { return drawnShape("locked.plate", drawPlate); }

void drawPadlock(rt::Graphics& g) {
  // Drawn upright around (0, 0): the shackle above, the body below.
  g.endFill();
  g.lineStyle(3.6, 0x8A6A1C);
  g.moveTo(-6, -2);
  g.lineTo(-6, -8);
  g.cubicCurveTo(-6, -16, 6, -16, 6, -8);
  g.lineTo(6, -2);
  // A thinner light line over the thick dark one makes the shackle look like a rounded bar.
  g.lineStyle(1.6, 0xE9EEF3);
  g.moveTo(-6, -3);
  g.lineTo(-6, -8);
  g.cubicCurveTo(-6, -15, 6, -15, 6, -8);
  g.noLine();
  g.beginGradientFill(verticalGradient(-3, 11, 0xFFE07A, 0xE8A21E, -10, 20));
  g.drawRoundRect(-10, -3, 20, 14, 6);
  g.endFill();
  fillEllipse(g, 0, 2.5, 2.4, 2.4, 0x6B4A10);
  fillPolygon(g, {{-1.2, 3}, {1.2, 3}, {2, 8}, {-2, 8}}, 0x6B4A10);
  fillEllipse(g, -5, 0.5, 2.5, 1.2, 0xFFFFFF, 0.6);
}

ShapePtr padlock() { return drawnShape("locked.padlock", drawPadlock); }

void drawGlow(rt::Graphics& g) {
  g.noLine();
  g.beginGradientFill(radialGradient(0, 0, 20, 13, {{0, 0xFFF3B0, 0.8}, {255, 0xFFF3B0, 0}}));
  g.drawEllipse(-20, -13, 40, 26);
  g.endFill();
}

ShapePtr glow() { return drawnShape("locked.glow", drawGlow); }

}  // namespace

ClipPtr makeLocked(const std::string& name) {
  constexpr int FRAMES = 16;
  auto base = plate();
  auto lock = padlock();
  auto halo = glow();
  const rt::Point centre = iso(0, 0, 3);
  std::vector<Frame> frames;
  for (int f = 0; f < FRAMES; ++f) {
    // Frame 16 would equal frame 0, so the loop closes without a repeated picture.
    const double phase = 2 * M_PI * f / FRAMES;
    // Negative is up. At f = 4 the lock is 2.5 up and the glow strongest, scale 1.1 and alpha
    // 0.85; at f = 12 it is 2.5 down with scale 0.9 and alpha 0.35.
    const double bob = -2.5 * std::sin(phase);
    const double pulse = 0.5 + 0.5 * std::sin(phase);
    frames.push_back({at(base), at(halo, centre.x, centre.y - 6, 0.9 + 0.2 * pulse, 0.9 + 0.2 * pulse, 0, 0.35 + 0.5 * pulse),
                      at(lock, centre.x, centre.y - 6 + bob)});
  }
  return clipOf(name, std::move(frames));
}

}  // namespace game::art
