// Teleports ("portal_blue", "portal_orange"): a ring pad with a glowing well, sparks circling it and
// motes rising, in a loop.
#include <cmath>

#include "art/Families.h"

namespace game::art {

namespace {

// Makes a twelve-frame loop by laying three drawings over each other: a pad shared by the frames,
// and sparks and motes drawn anew for each moment. makePortal picks the colours and turns the
// frame index into a fraction t, which sets the sparks' angle and the motes' height.
struct PortalColors {
  std::uint32_t rim, glow, core, pad;
};
constexpr PortalColors BLUE{0x2F7BFF, 0x6FD3FF, 0xE9FBFF, 0x1A2547};
constexpr PortalColors ORANGE{0xFF7F11, 0xFFC14D, 0xFFF6DA, 0x46230C};

constexpr double RING = 0.74;

void drawPad(rt::Graphics& g, const PortalColors& c) {
  fillIsoCircle(g, 0, 0, RING + 0.12, 0, 0x000000, 0.2);
  // The ring stands 4 high: its side, then its top.
  fillIsoCircle(g, 0, 0, RING + 0.06, 0, darken(c.rim, 0.45));
  // The same radius as the dark circle below but 4 higher, so the dark one shows only as the
  // ring's front side.
  fillIsoCircle(g, 0, 0, RING + 0.06, 4, c.rim);
  fillIsoCircle(g, 0, 0, RING - 0.1, 4, c.pad);
  const rt::Point centre = iso(0, 0, 4);
  g.noLine();
  // The last stop is fully clear, so the glow melts into the pad without an edge.
  g.beginGradientFill(radialGradient(centre.x, centre.y, 30, 18, {{0, c.core, 1}, {90, c.glow, 0.95}, {255, c.rim, 0}}));
  g.drawEllipse(centre.x - 30, centre.y - 18, 60, 36);
  g.endFill();
  outlineIsoCircle(g, 0, 0, RING + 0.06, 4, 1.6, lighten(c.rim, 0.55), 0.9);
}

ShapePtr pad(const PortalColors& c) {
  return drawnShape(drawingKey("portal.pad", {double(c.rim), double(c.glow), double(c.core), double(c.pad)}),
                    [&](rt::Graphics& g) { drawPad(g, c); });
}

void drawSparks(rt::Graphics& g, const PortalColors& c, double turn) {
  for (int arm = 0; arm < 3; ++arm) {
    for (int trail = 0; trail < 4; ++trail) {
      // Each trailing dot lags 0.28 radians behind the one before and is smaller, fainter and
      // nearer the centre: sizes run from 3.6 to 1.5, alpha from 1 to 0.4.
      const double a = turn + arm * 2 * M_PI / 3 - trail * 0.28;
      const double r = RING - 0.2 - trail * 0.04;
      const rt::Point p = iso(r * std::cos(a), r * std::sin(a), 5);
      const double size = 3.6 - trail * 0.7;
      fillEllipse(g, p.x, p.y, size, size * 0.75, trail == 0 ? c.core : c.glow, 1 - trail * 0.2);
    }
  }
}

ShapePtr sparks(const PortalColors& c, double turn) {
  // The angle is part of the key because it is drawn into the shape, not applied on placement.
  return drawnShape(drawingKey("portal.sparks", {double(c.rim), double(c.glow), double(c.core), double(c.pad), turn}),
                    [&](rt::Graphics& g) { drawSparks(g, c, turn); });
}

void drawMotes(rt::Graphics& g, const PortalColors& c, double t) {
  const double seeds[][2] = {{-0.3, 0.1}, {0.25, -0.2}, {0.05, 0.35}, {-0.1, -0.35}};
  for (int i = 0; i < 4; ++i) {
    // The motes are a quarter cycle apart and climb from lift 6 to 36. They fade to nothing on the
    // way, so the wrap to the bottom isn't seen.
    const double life = std::fmod(t + i * 0.25, 1.0);
    const rt::Point p = iso(seeds[i][0], seeds[i][1], 6 + life * 30);
    fillEllipse(g, p.x, p.y, 2, 2, c.glow, 0.9 * (1 - life));
  }
}

ShapePtr motes(const PortalColors& c, double t) {
  return drawnShape(drawingKey("portal.motes", {double(c.rim), double(c.glow), double(c.core), double(c.pad), t}),
                    [&](rt::Graphics& g) { drawMotes(g, c, t); });
}

}  // namespace

ClipPtr makePortal(const std::string& name, Tint tint) {
  const PortalColors& c = tint == Tint::Blue ? BLUE : ORANGE;
  constexpr int FRAMES = 12;
  auto base = pad(c);
  std::vector<Frame> frames;
  for (int k = 0; k < FRAMES; ++k) {
    // t stops at 11/12, since t = 1 would show the first frame again.
    const double t = static_cast<double>(k) / FRAMES;
    frames.push_back({at(base), at(sparks(c, 2 * M_PI * t)), at(motes(c, t))});
  }
  return clipOf(name, std::move(frames));
}

}  // namespace game::art
