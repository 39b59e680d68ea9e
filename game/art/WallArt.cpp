// Walls: the grey stone block ("wall") and the coloured walls ("wall_purpul", "wall_yellow"), whose
// frame 1 is closed and whose following frames sink the block into an open gate, ending in a stop.
#include <cmath>

#include "art/Families.h"

namespace game::art {

namespace {

struct BlockColors {
  std::uint32_t top, left, right, line;
};

constexpr BlockColors STONE{0xD3D8DF, 0x858D99, 0xA9B1BC, 0x5E6673};
constexpr BlockColors PURPLE{0xD3A2F5, 0x7A3BB0, 0x9C5AD6, 0x4E1F7A};
constexpr BlockColors YELLOW{0xFFE88A, 0xC4921A, 0xEDBB2E, 0x8A6208};

constexpr double BLOCK_INSET = 0.88;
constexpr double BLOCK_HEIGHT = 46;

rt::Point onLeftFace(double t, double lift, double s) {
  rt::Point a = iso(-s, s), b = iso(s, s);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t - lift};
}

rt::Point onRightFace(double t, double lift, double s) {
  rt::Point a = iso(s, s), b = iso(s, -s);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t - lift};
}

void drawBlock(rt::Graphics& g, const BlockColors& c, double h, bool bricks) {
  const double s = BLOCK_INSET;
  // Contact shadow on the tile.
  fillPolygon(g, faceRhombus(0.97), 0x000000, 0.16);
  const rt::Point tn = iso(-s, -s, h), te = iso(s, -s, h), ts = iso(s, s, h), tw = iso(-s, s, h);
  const rt::Point be = iso(s, -s), bs = iso(s, s), bw = iso(-s, s);
  fillPolygon(g, {tw, ts, bs, bw}, c.left);
  fillPolygon(g, {ts, te, be, bs}, c.right);
  g.noLine();
  g.beginGradientFill(verticalGradient(tn.y, ts.y, lighten(c.top, 0.35), c.top));
  g.drawPolygon({tn, te, ts, tw});
  g.endFill();
  if (bricks && h > 12) {
    // Courses of stone on both faces, the joints staggered.
    const int courses = 3;
    for (int i = 1; i < courses; ++i) {
      double lift = h * i / courses;
      strokeLine(g, {onLeftFace(0, lift, s), onLeftFace(1, lift, s)}, 1.3, c.line, 0.55);
      strokeLine(g, {onRightFace(0, lift, s), onRightFace(1, lift, s)}, 1.3, c.line, 0.55);
    }
    for (int i = 0; i < courses; ++i) {
      double lo = h * i / courses, hi = h * (i + 1) / courses;
      for (double t : (i % 2 == 0 ? std::vector<double>{0.5} : std::vector<double>{0.25, 0.75})) {
        strokeLine(g, {onLeftFace(t, lo, s), onLeftFace(t, hi, s)}, 1.3, c.line, 0.45);
        strokeLine(g, {onRightFace(t, lo, s), onRightFace(t, hi, s)}, 1.3, c.line, 0.45);
      }
    }
  }
  // Edges that catch the light, and the outline.
  strokeLine(g, {tw, ts, te}, 1.6, lighten(c.top, 0.6), 0.9);
  outlinePolygon(g, {tn, te, be, bs, bw, tw}, 1.4, c.line, 0.8);
}

void drawKeyhole(rt::Graphics& g, rt::Point p, double scale, std::uint32_t color) {
  fillEllipse(g, p.x, p.y, 7 * scale, 7.5 * scale, lighten(color, 0.75), 0.95);
  fillEllipse(g, p.x, p.y - 1.5 * scale, 2.4 * scale, 2.4 * scale, darken(color, 0.35));
  fillPolygon(g, {{p.x - 1.3 * scale, p.y}, {p.x + 1.3 * scale, p.y}, {p.x + 2.4 * scale, p.y + 4.5 * scale},
                  {p.x - 2.4 * scale, p.y + 4.5 * scale}},
              darken(color, 0.35));
}

// The open gate: a flat frame of the wall's colour with four corner studs.
void drawGate(rt::Graphics& g, const BlockColors& c, double alpha) {
  outlinePolygon(g, faceRhombus(0.8), 5, c.right, alpha);
  outlinePolygon(g, faceRhombus(0.8), 1.6, lighten(c.top, 0.4), alpha);
  for (auto corner : {iso(-0.8, -0.8), iso(0.8, -0.8), iso(0.8, 0.8), iso(-0.8, 0.8)}) {
    fillEllipse(g, corner.x, corner.y + 1.5, 5, 3, c.left, alpha);
    fillEllipse(g, corner.x, corner.y, 5, 3, c.top, alpha);
  }
}

void drawWall(rt::Graphics& g) {
  drawBlock(g, STONE, BLOCK_HEIGHT, true);
  // A little moss on the top.
  fillEllipse(g, iso(-0.3, 0.1, BLOCK_HEIGHT).x, iso(-0.3, 0.1, BLOCK_HEIGHT).y, 9, 3.5, 0x7CC457, 0.8);
  fillEllipse(g, iso(0.4, -0.35, BLOCK_HEIGHT).x, iso(0.4, -0.35, BLOCK_HEIGHT).y, 6, 2.5, 0x7CC457, 0.7);
}

// Frame f of a coloured wall: frame 1 closed; then the block sinks (easing in), and the gate shows
// beneath it.
void drawColoredWallFrame(rt::Graphics& g, const BlockColors& c, int f, int frames) {
  const double t = static_cast<double>(f - 1) / (frames - 1);
  const double h = BLOCK_HEIGHT * (1 - t * t);
  if (f > 1) drawGate(g, c, std::min(1.0, t * 1.6));
  if (h > 1.5) {
    drawBlock(g, c, h, false);
    if (h > 18) {
      drawKeyhole(g, onLeftFace(0.5, h * 0.55, BLOCK_INSET), 1, c.left);
      drawKeyhole(g, onRightFace(0.5, h * 0.55, BLOCK_INSET), 1, c.right);
    }
  }
}

}  // namespace

ClipPtr makeWall(const std::string& name) { return stillClip(name, drawnShape("wall", drawWall)); }

ClipPtr makeColoredWall(const std::string& name, Tint tint) {
  const BlockColors& c = tint == Tint::Purple ? PURPLE : YELLOW;
  constexpr int FRAMES = 16;
  std::vector<Frame> frames;
  for (int f = 1; f <= FRAMES; ++f) {
    auto shape = drawnShape(drawingKey("coloredWall", {static_cast<double>(tint), static_cast<double>(f)}),
                            [&](rt::Graphics& g) { drawColoredWallFrame(g, c, f, FRAMES); });
    frames.push_back({at(shape)});
  }
  auto clip = clipOf(name, std::move(frames));
  std::weak_ptr<rt::MovieClip> weak = clip;
  clip->addFrameScript(FRAMES, [weak] {
    if (auto self = weak.lock()) self->stop();
  });
  return clip;
}

}  // namespace game::art
