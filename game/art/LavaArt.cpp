// Lava ("spikesOb"): a glowing pool with a dark crust and metal spikes standing in it.
#include <algorithm>
#include <cmath>

#include "art/Families.h"

namespace game::art {

namespace {

// Paints one still picture of a lava cell from the back forwards: crust, molten pool, floating
// pieces, pool outline, then the spikes. A spike is two triangles, dark left and light right,
// meeting along a ridge from the tip, with a shadow below and an orange glow over its foot.
// makeLava wraps the drawing in a still clip.
void spike(rt::Graphics& g, rt::Point base, double height, double halfWidth) {
  const rt::Point tip{base.x, base.y - height};
  fillEllipse(g, base.x, base.y, halfWidth * 1.3, halfWidth * 0.6, 0x3A1208, 0.7);
  fillPolygon(g, {{base.x - halfWidth, base.y}, tip, {base.x, base.y + halfWidth * 0.35}}, 0x7E8894);
  fillPolygon(g, {{base.x, base.y + halfWidth * 0.35}, tip, {base.x + halfWidth, base.y}}, 0xC4CCD6);
  strokeLine(g, {{base.x - halfWidth * 0.3, base.y - height * 0.15}, {tip.x - 0.4, tip.y + 3}}, 1, 0xFFFFFF, 0.7);
  // Heat on the spike's foot.
  fillEllipse(g, base.x, base.y - 1, halfWidth * 0.9, 1.6, 0xFF7A1A, 0.8);
}

void drawLava(rt::Graphics& g) {
  // The crust rim and the molten pool, brighter towards its heart.
  fillPolygon(g, faceRhombus(0.94), 0x5A1A0C);
  g.noLine();
  const rt::Point c = iso(0, 0);
  g.beginGradientFill(radialGradient(c.x, c.y, 52, 31, {{0, 0xFFE56B, 1}, {110, 0xFF9A1F, 1}, {255, 0xD63A12, 1}}));
  // The pool's rhombus is 0.82 against the crust's 0.94, so a dark rim stays visible around it.
  g.drawPolygon(faceRhombus(0.82));
  g.endFill();
  // Floating crust and bubbles.
  const double crust[][4] = {{-0.5, -0.15, 9, 4}, {0.35, 0.5, 8, 3.5}, {0.55, -0.45, 6, 3}, {-0.2, 0.62, 5, 2.4}};
  for (const auto& k : crust) {
    rt::Point p = iso(k[0], k[1]);
    fillEllipse(g, p.x, p.y, k[2], k[3], 0x7A200E, 0.75);
    fillEllipse(g, p.x - 1, p.y - 1, k[2] * 0.6, k[3] * 0.5, 0xA8391A, 0.6);
  }
  const double bubbles[][3] = {{0.15, -0.2, 3}, {-0.3, 0.35, 2.2}, {0.5, 0.1, 2.6}, {-0.05, -0.6, 1.8}};
  for (const auto& b : bubbles) {
    rt::Point p = iso(b[0], b[1]);
    fillEllipse(g, p.x, p.y, b[2], b[2] * 0.8, 0xFFF4A8, 0.9);
    fillEllipse(g, p.x - b[2] * 0.3, p.y - b[2] * 0.3, b[2] * 0.35, b[2] * 0.3, 0xFFFFFF, 0.9);
  }
  // Comes after the crust and bubbles, so the edge line lies over them, but before the spikes,
  // which stand in front of it.
  outlinePolygon(g, faceRhombus(0.82), 2.2, 0x8A2A10, 0.8);
  // Spikes, back ones first.
  struct Spike {
    double u, v, h, w;
  };
  std::vector<Spike> spikes = {{-0.45, -0.5, 20, 5}, {0.45, -0.3, 24, 5.5}, {-0.4, 0.3, 22, 5.5}, {0.3, 0.45, 19, 5}};
  // A larger screen y is nearer the viewer. The list isn't in that order: u + v is -0.95, 0.15,
  // -0.1 and 0.75, so the third spike moves ahead of the second.
  std::sort(spikes.begin(), spikes.end(), [](const Spike& a, const Spike& b) { return iso(a.u, a.v).y < iso(b.u, b.v).y; });
  for (const Spike& s : spikes) spike(g, iso(s.u, s.v), s.h, s.w);
}

}  // namespace

ClipPtr makeLava(const std::string& name) { return stillClip(name, drawnShape("lava", drawLava)); }

}  // namespace game::art
