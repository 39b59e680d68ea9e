// The hero's clips for the four directions: a round blue sprout with big eyes and orange feet. The
// down-right view ("s") shows its face turned right, down-left ("w") the same mirrored; up-left
// ("n") shows its back with a tail puff, up-right ("e") that mirrored. Each clip moves a few parts
// (shadow, feet, body) by frame placements.
#include <algorithm>
#include <cmath>

#include "art/Families.h"

namespace game::art {

namespace {

// Builds the walk, death and teleport clips as lists of frames, where a frame is an ordered list
// of placed shapes, lowest first. The draw functions describe one part each, and the small
// functions beside them pass these to drawnShape under a key. A maker sets up one Figure for its
// direction, fills a Pose per frame and lets Figure::frame turn it into placements, with extras
// such as smoke or light added behind or in front. The finished list goes through heroClip, which
// enlarges it about the ground point. Drawings and poses are written for the unmirrored view, and
// mirroring happens only when a part is placed.
constexpr std::uint32_t OUTLINE = 0x1D5C9C;
constexpr std::uint32_t FOOT = 0xFF9F2E;

struct Palette {
  std::uint32_t light, mid, dark;
};
constexpr Palette SKY{0xB3E2FF, 0x52B6FF, 0x2A7FD2};
constexpr Palette HURT{0xFFC2C2, 0xF2637E, 0xB53356};

struct TintColors {
  std::uint32_t beam, ring;
};
// A tint other than blue or orange gets the yellow pair, so there is a usable result for any
// value.
TintColors tintColors(Tint tint) {
  switch (tint) {
    case Tint::Blue: return {0xA6E6FF, 0x2F7BFF};
    case Tint::Orange: return {0xFFD49A, 0xFF7F11};
    default: return {0xFFF6CF, 0xFFD54A};
  }
}

// Directions 0 and 1 show the face, 2 and 3 the back, and the odd one of each pair is the mirrored
// one. A number outside 0 to 3 would count as an unmirrored face.
bool backView(int direction) { return direction == 2 || direction == 3; }
bool mirrored(int direction) { return direction == 1 || direction == 3; }

// Each x is multiplied by m, so flip mirrors the leaves about x = 0 without a second set of
// coordinates.
void sprout(rt::Graphics& g, bool flip) {
  const double m = flip ? -1 : 1;
  strokeLine(g, {{m * 1, -45}, {m * 2, -49}, {m * 3, -52}}, 2.2, 0x3E9E3A);
  g.lineStyle(1.2, 0x3E9E3A);
  g.beginFill(0x72D85E);
  g.moveTo(m * 3, -52);
  g.cubicCurveTo(m * 6, -60, m * 15, -59, m * 17, -54);
  g.cubicCurveTo(m * 12, -50, m * 6, -50, m * 3, -52);
  g.endFill();
  g.beginFill(0x8FE57A);
  g.moveTo(m * 2, -51);
  g.cubicCurveTo(m * -1, -57, m * -7, -57, m * -9, -54);
  g.cubicCurveTo(m * -6, -50, m * -1, -50, m * 2, -51);
  g.endFill();
  g.noLine();
  strokeLine(g, {{m * 6, -54}, {m * 13, -55}}, 0.9, 0x3E9E3A, 0.7);
}

// The body around the ground point (0, 0): an egg from y -46 to -8.
void drawBody(rt::Graphics& g, bool back, bool hurt) {
  const Palette& p = hurt ? HURT : SKY;
  // In the face view the sprout goes first, so the egg, whose top is at y -46, covers the stem's
  // lower end at -45. The back view draws it last, over the body.
  if (!back) sprout(g, false);
  g.lineStyle(1.8, hurt ? 0x8A2440 : OUTLINE);
  g.beginGradientFill(radialGradient(-6, -36, 30, 30, {{0, p.light, 1}, {120, p.mid, 1}, {255, p.dark, 1}}));
  // drawEllipse takes the corner and full size of a box, while fillEllipse takes a centre and
  // radii. This box is centred on (0, -27).
  g.drawEllipse(-17.5, -46, 35, 38);
  g.endFill();
  g.noLine();
  if (!back) {
    fillEllipse(g, 4, -19, 10, 7.5, 0xEEF8FF, 0.95);
    if (hurt) {
      // Both faces put the eyes at x 3 and 12.5. Their middle, 7.75, lies right of the body's
      // centre line, and that offset is what turns the head to the right.
      for (double ex : {3.0, 12.5}) {
        strokeLine(g, {{ex - 3, -34}, {ex + 3, -28}}, 2, 0x2A1030);
        strokeLine(g, {{ex + 3, -34}, {ex - 3, -28}}, 2, 0x2A1030);
      }
      fillEllipse(g, 8, -23, 2.6, 2.2, 0x2A1030);
    } else {
      for (double ex : {3.0, 12.5}) {
        fillEllipse(g, ex, -31, 4.4, 5.4, 0xFFFFFF);
        fillEllipse(g, ex + 1.1, -30, 2.4, 3.1, 0x14213D);
        fillEllipse(g, ex + 0.2, -31.8, 1.1, 1.1, 0xFFFFFF);
      }
      fillEllipse(g, -1.5, -24.5, 3, 1.9, 0xFF8FB1, 0.75);
      fillEllipse(g, 17, -25.5, 2.4, 1.7, 0xFF8FB1, 0.75);
      strokeLine(g, {{5.5, -25}, {7.5, -23.2}, {10, -25}}, 1.5, 0x1F3F66);
    }
  } else {
    // The back: a little red backpack and a tail puff low on the side facing the viewer.
    g.lineStyle(1.4, 0x9E2A1E);
    g.beginGradientFill(verticalGradient(-37, -21, 0xFF8A70, 0xE0483A, -10, 19));
    g.drawRoundRect(-10, -37, 19, 16, 8);
    g.endFill();
    g.beginFill(0xC93A2E);
    g.drawRoundRect(-10, -37, 19, 6.5, 6);
    g.endFill();
    g.noLine();
    fillEllipse(g, -0.5, -30.5, 2, 1.7, 0xFFD54A);
    strokeLine(g, {{-8, -24.5}, {7, -24.5}}, 1, 0xFFFFFF, 0.35);
    fillEllipse(g, 9, -13.5, 4.6, 4.2, 0xFFFFFF);
    fillEllipse(g, 10, -14.5, 2, 1.6, 0xE3F2FF);
    sprout(g, true);
  }
}

ShapePtr body(bool back, bool hurt) {
  // The key carries both flags because each changes the drawing. A new parameter of drawBody has
  // to go into the key too, or different pictures would share one key.
  return drawnShape(drawingKey("hero.body", {double(back), double(hurt)}),
                    [&](rt::Graphics& g) { drawBody(g, back, hurt); });
}

void drawFoot(rt::Graphics& g) {
  fillEllipse(g, 0, 0.8, 6.2, 3.6, darken(FOOT, 0.3));
  fillEllipse(g, 0, 0, 6, 3.3, FOOT);
  fillEllipse(g, -1.5, -1, 2.4, 1, 0xFFFFFF, 0.45);
}

ShapePtr foot() { return drawnShape("hero.foot", drawFoot); }

// An arm hanging from its shoulder at (0, 0).
void drawArm(rt::Graphics& g, bool hurt) {
  const Palette& p = hurt ? HURT : SKY;
  g.lineStyle(1.4, hurt ? 0x8A2440 : OUTLINE);
  g.beginFill(p.mid);
  // The ellipse runs from y -1 to 11, so the origin sits just inside its upper end and a rotation
  // swings the hand while the shoulder stays put.
  g.drawEllipse(-3.8, -1, 7.6, 12);
  g.endFill();
  g.noLine();
  fillEllipse(g, -1, 2.5, 1.4, 2.6, 0xFFFFFF, 0.4);
}

ShapePtr arm(bool hurt) {
  return drawnShape(drawingKey("hero.arm", {double(hurt)}),
                    [&](rt::Graphics& g) { drawArm(g, hurt); });
}

void drawShadow(rt::Graphics& g) {
  // Centred at y -6 because the feet rest near there: at -5.2 in the face view and -7.8 in the
  // back view.
  fillEllipse(g, 0, -6, 16, 5.6, 0x000000, 0.24);
}

ShapePtr shadow() { return drawnShape("hero.shadow", drawShadow); }

void drawSmoke(rt::Graphics& g) {
  const double puffs[][3] = {{0, -22, 11}, {-10, -16, 8}, {10, -16, 8}, {-5, -31, 8}, {6, -30, 7}};
  // The grey puffs are finished before the highlights start. In a single pass a later puff would
  // cover the highlight of an earlier one.
  for (const auto& p : puffs) fillEllipse(g, p[0], p[1], p[2], p[2] * 0.85, 0xD8DDE3, 0.95);
  for (const auto& p : puffs) fillEllipse(g, p[0] - p[2] * 0.25, p[1] - p[2] * 0.25, p[2] * 0.5, p[2] * 0.4, 0xFFFFFF, 0.8);
}

ShapePtr smoke() { return drawnShape("hero.smoke", drawSmoke); }

void drawBeam(rt::Graphics& g, const TintColors& c) {
  g.noLine();
  rt::Gradient column = verticalGradient(-92, -4, c.beam, c.beam, -20, 40);
  // Replaces the two stops of the gradient but keeps its geometry: clear at the top, 0.85 opaque
  // at the ground, so the column has no hard upper edge.
  column.stops = {{0, c.beam, 0}, {150, c.beam, 0.55}, {255, lighten(c.beam, 0.5), 0.85}};
  g.beginGradientFill(column);
  g.drawRoundRect(-20, -92, 40, 88, 30, 30);
  g.endFill();
  g.beginGradientFill(radialGradient(0, -6, 26, 10, {{0, 0xFFFFFF, 0.9}, {140, c.beam, 0.7}, {255, c.beam, 0}}));
  g.drawEllipse(-26, -16, 52, 20);
  g.endFill();
}

ShapePtr beam(const TintColors& c) {
  return drawnShape(drawingKey("hero.beam", {double(c.beam), double(c.ring)}),
                    [&](rt::Graphics& g) { drawBeam(g, c); });
}

void drawRing(rt::Graphics& g, const TintColors& c) {
  // The same ellipse is stroked twice, wide in colour and then narrow in white, which leaves a
  // bright core with a coloured border.
  outlineEllipse(g, 0, 0, 22, 8, 3.2, c.ring, 0.95);
  outlineEllipse(g, 0, 0, 22, 8, 1.2, 0xFFFFFF, 0.8);
}

ShapePtr ring(const TintColors& c) {
  return drawnShape(drawingKey("hero.ring", {double(c.beam), double(c.ring)}),
                    [&](rt::Graphics& g) { drawRing(g, c); });
}

void drawSparkle(rt::Graphics& g, std::uint32_t color) {
  std::vector<rt::Point> star;
  for (int i = 0; i < 8; ++i) {
    // Eight points 45 degrees apart alternate between radius 5 and 1.4, giving four rays. Point 0
    // is (5, 0) and point 1 about (0.99, 0.99).
    const double a = i * M_PI / 4, r = i % 2 == 0 ? 5 : 1.4;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  fillPolygon(g, star, color);
  fillEllipse(g, 0, 0, 1.3, 1.3, 0xFFFFFF);
}

ShapePtr sparkle(std::uint32_t color) {
  return drawnShape(drawingKey("hero.sparkle", {double(color)}),
                    [&](rt::Graphics& g) { drawSparkle(g, color); });
}

// Where the parts of one frame go, before mirroring.
struct Pose {
  // Screen y grows downwards, so a negative bodyY raises the body.
  double bodyX = 0, bodyY = 0, scaleX = 1, scaleY = 1, rotation = 0, bodyAlpha = 1;
  // footLift is subtracted from y, so here a positive value means up. stride moves one foot along
  // the facing and the other against it by the same amount.
  double footLift = 0, stride = 0, feetAlpha = 1;
  // Degrees the arms swing out and up from hanging.
  double armRaise = 0;
  double shadowScale = 1, shadowAlpha = 1;
  // Takes effect only in a Figure built with hurt shapes; otherwise the normal ones are shown.
  bool hurt = false;
  // False leaves out the arms as well as the body. The feet go by feetAlpha, and the shadow is
  // placed regardless.
  bool showBody = true;
};

// Holds one set of shapes for a whole clip, so the frames differ only in where they place them.
// The hurt shapes stay null unless asked for, and frame() checks hurtBody before it uses any of
// them.
struct Figure {
  int direction;
  ShapePtr shadow, body, hurtBody, footA, footB, armA, armB, hurtArmA, hurtArmB;

  explicit Figure(int d, bool withHurt = false)
      : direction(d), shadow(art::shadow()), body(art::body(backView(d), false)),
        hurtBody(withHurt ? art::body(backView(d), true) : nullptr), footA(foot()), footB(foot()), armA(arm(false)),
        armB(arm(false)), hurtArmA(withHurt ? arm(true) : nullptr), hurtArmB(withHurt ? arm(true) : nullptr) {}

  rt::FramePlacement place(const std::shared_ptr<rt::DisplayObject>& o, double x, double y, double sx, double sy,
                           double rot, double alpha) const {
    // A mirrored part needs x, horizontal scale and rotation negated together; with one left out
    // it would lean or sit on the wrong side. For example x 5, scale 1, rotation 10 becomes -5,
    // -1, -10. Extras placed with at() directly are not mirrored.
    return mirrored(direction) ? at(o, -x, y, -sx, sy, -rot, alpha) : at(o, x, y, sx, sy, rot, alpha);
  }

  // The parts of a pose, lowest first; extra objects go behind (under) or in front (over) the figure.
  Frame frame(const Pose& p, const Frame& under = {}, const Frame& over = {}) const {
    Frame f = under;
    f.push_back(place(shadow, 0, 0, p.shadowScale, p.shadowScale, 0, p.shadowAlpha));
    // The facing on screen, before mirroring: right and down for the face, left and up for the back.
    const bool back = backView(direction);
    // Only two facings are needed, since place() flips x for the other two directions.
    const double fx = back ? -0.86 : 0.86, fy = back ? -0.5 : 0.5;
    // The feet rest 2.6 units towards the facing: an offset of (2.24, -5.2) in the face view and
    // (-2.24, -7.8) in the back view.
    const double restX = 2.6 * fx, restY = -6.5 + 2.6 * fy;
    auto feet = [&] {
      if (p.feetAlpha <= 0) return;
      // With stride 4 in the face view, foot A moves by (3.44, 2) and foot B by (-3.44, -2),
      // before footLift raises both.
      f.push_back(place(footA, -7 + restX + fx * p.stride, restY + fy * p.stride - p.footLift, 1, 1, 0, p.feetAlpha));
      f.push_back(place(footB, 7 + restX - fx * p.stride, restY - fy * p.stride - p.footLift, 1, 1, 0, p.feetAlpha));
    };
    // Seen from behind, the feet go under the body; seen from the front, they are added after it
    // and lie on top.
    if (back) feet();
    if (p.showBody) {
      // The arms hang behind the body's edges, moving with its squash and stretch.
      const bool hurt = p.hurt && hurtBody;
      const double swing = 22 + p.armRaise;
      for (int side : {-1, 1}) {
        const auto& a = side < 0 ? (hurt ? hurtArmA : armA) : (hurt ? hurtArmB : armB);
        // The shoulder offsets are multiplied by the body's scale, so the arms stay at its edges
        // when it squashes. At rest the arms sit at x -15.5 and 15.5, turned 22 and -22 degrees,
        // which swings both hands outwards.
        f.push_back(place(a, p.bodyX + side * 15.5 * p.scaleX, p.bodyY - 25 * p.scaleY, p.scaleX, p.scaleY,
                          p.rotation - side * swing, p.bodyAlpha));
      }
      const auto& b = hurt ? hurtBody : body;
      f.push_back(place(b, p.bodyX, p.bodyY, p.scaleX, p.scaleY, p.rotation, p.bodyAlpha));
    }
    if (!back) feet();
    f.insert(f.end(), over.begin(), over.end());
    return f;
  }
};

double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }

// The figure is drawn small and shown a little larger on the tile.
constexpr double HERO_SCALE = 1.15;

ClipPtr heroClip(const std::string& name, std::vector<Frame> frames) {
  for (auto& frame : frames) {
    for (auto& p : frame) {
      // Position and scale grow by the same factor, so parts keep their fit and the ground point
      // (0, 0) stays fixed. A body raised to -13 ends at -14.95, and a mirrored part keeps its
      // negative scale.
      p.x *= HERO_SCALE, p.y *= HERO_SCALE;
      p.scaleX *= HERO_SCALE, p.scaleY *= HERO_SCALE;
    }
  }
  return clipOf(name, std::move(frames));
}

}  // namespace

ClipPtr makeHeroWalk(const std::string& name, int direction) {
  Figure fig(direction);
  // Crouch, take off, fly over, land: the move itself takes about frames 3 to 9.
  struct Key {
    double y, sx, sy, lift, stride, shadow, arms;
  };
  // One row is one frame, in the field order of Key. Negative arms values pull the arms in from
  // their resting 22 degrees: -12 leaves a swing of 10.
  const Key keys[] = {
      {0, 1, 1, 0, 0, 1, 0},            {1, 1.06, 0.92, 0, 0, 1, -8},      {1.5, 1.1, 0.86, 0, 0, 1.02, -12},
      {-6, 0.93, 1.09, 3, 2.5, 0.9, 55}, {-11, 0.97, 1.04, 8, 4, 0.8, 85},  {-13, 1, 1, 10, 1.5, 0.75, 95},
      {-10, 1, 1.02, 8, -1.5, 0.8, 75}, {-5, 0.96, 1.05, 3, -3, 0.9, 40},  {1, 1.1, 0.88, 0, 0, 1.02, -10},
  };
  std::vector<Frame> frames;
  for (const Key& k : keys) {
    Pose p;
    p.bodyY = k.y, p.scaleX = k.sx, p.scaleY = k.sy, p.footLift = k.lift, p.stride = k.stride;
    // The shadow shrinks and fades with height, fading less. At the top of the jump, y -13, its
    // scale is 0.75 and its alpha 0.9.
    p.shadowScale = k.shadow, p.shadowAlpha = 0.6 + 0.4 * k.shadow, p.armRaise = k.arms;
    frames.push_back(fig.frame(p));
  }
  return heroClip(name, std::move(frames));
}

ClipPtr makeHeroDeath(const std::string& name, int direction) {
  // The second argument creates the hurt shapes that p.hurt selects from frame 2 on; frame 1 still
  // shows the normal hero.
  Figure fig(direction, true);
  auto puff = smoke();
  std::vector<ShapePtr> stars = {sparkle(0xFFE14D), sparkle(0xFFE14D), sparkle(0xFFE14D)};
  constexpr int FRAMES = 20;
  std::vector<Frame> frames;
  for (int f = 1; f <= FRAMES; ++f) {
    Pose p;
    Frame over;
    p.hurt = f >= 2;
    if (f <= 6) {
      // A startled hop.
      const double hop[] = {0, -5, -9, -10, -7, -2};
      p.bodyY = hop[f - 1];
      p.scaleY = f == 3 ? 1.1 : 1;
      p.armRaise = f == 1 ? 0 : 110;
      // The feet rise 0.6 as far as the body. In frame 4 the body is 10 up, the feet 6, and the
      // shadow shrinks to 0.75.
      p.footLift = -p.bodyY * 0.6;
      p.shadowScale = 1 + p.bodyY / 40;
    } else if (f <= 11) {
      // Wobbling, dizzy stars around the head.
      p.rotation = (f % 2 == 0 ? 9 : -9);
      p.armRaise = (f % 2 == 0 ? 70 : 40);
      p.bodyX = (f % 2 == 0 ? 2 : -2);
      for (int i = 0; i < 3; ++i) {
        // The stars stand a third of a turn apart and advance 0.9 radians per frame on a flat
        // ellipse. Frame 7 starts with the first one at (14, -52).
        const double a = (f - 7) * 0.9 + i * 2 * M_PI / 3;
        over.push_back(fig.place(stars[i], 14 * std::cos(a), -52 + 4 * std::sin(a), 1, 1, 0, 1));
      }
    } else if (f <= 17) {
      // Shrinking into a puff of smoke.
      const double t = (f - 11) / 6.0;
      p.scaleX = p.scaleY = 1 - 0.9 * t;
      p.bodyAlpha = 1 - 0.7 * t;
      p.feetAlpha = 1 - t;
      p.shadowScale = 1 - 0.6 * t;
      // The puff reaches scale 1.3 in frame 17, where the next phase picks it up. The alpha
      // formula would reach 1.5 by then, hence the clamp.
      over.push_back(at(puff, 0, 0, 0.4 + 0.9 * t, 0.4 + 0.9 * t, 0, clamp01(0.3 + 1.2 * t)));
    } else {
      const double t = (f - 17) / 3.0;
      p.showBody = false;
      p.feetAlpha = 0;
      p.shadowAlpha = 0.4 * (1 - t);
      p.shadowScale = 0.4;
      over.push_back(at(puff, 0, -6 * t, 1.3 + 0.2 * t, 1.3 + 0.2 * t, 0, 1 - 0.8 * t));
    }
    frames.push_back(fig.frame(p, {}, over));
  }
  return heroClip(name, std::move(frames));
}

ClipPtr makeHeroTeleport(const std::string& name, int direction, Tint tint, bool arriving) {
  Figure fig(direction);
  const TintColors c = tintColors(tint);
  auto light = beam(c);
  std::vector<ShapePtr> rings = {ring(c), ring(c)};
  std::vector<ShapePtr> sparks = {sparkle(c.ring), sparkle(c.beam), sparkle(c.ring), sparkle(0xFFFFFF)};
  constexpr int FRAMES = 12;
  std::vector<Frame> frames;
  for (int f = 1; f <= FRAMES; ++f) {
    // t runs 0 (the hero standing) to 1 (gone); an arrival plays the departure backwards.
    const int step = arriving ? FRAMES - f : f - 1;
    // Dividing by 11 rather than 12 lets t reach exactly 0 and 1. An arrival starts at step 11
    // with t = 1 and ends at step 0 with the hero standing plainly.
    const double t = static_cast<double>(step) / (FRAMES - 1);
    Pose p;
    Frame under, over;
    // The light peaks near t = 0.43 and is out from about 0.87, so it has faded before the end of
    // a departure.
    const double glow = std::sin(M_PI * std::min(1.0, t * 1.15));
    if (t > 0) under.push_back(at(light, 0, 0, 0.5 + 0.6 * glow, 1, 0, glow));
    if (t < 0.25) {
      // Gathering: a squash before the stretch.
      p.scaleX = 1 + 0.4 * t, p.scaleY = 1 - 0.4 * t;
      p.armRaise = 160 * t;
    } else {
      // s runs from 0 at t = 0.25 to 1 at t = 0.8. It starts from scales 1.1 and 0.9, where the
      // squash ends, so the outline doesn't jump. The body is dropped once s is 1, from step 9 on.
      const double s = clamp01((t - 0.25) / 0.55);
      p.scaleX = 1.1 - 0.95 * s, p.scaleY = 0.9 + 0.9 * s;
      p.bodyY = -22 * s * s;
      p.bodyAlpha = 1 - 0.8 * s;
      p.feetAlpha = 1 - std::min(1.0, s * 1.8);
      p.showBody = s < 1;
      p.armRaise = 40 + 100 * (1 - s);
    }
    p.shadowScale = 1 - 0.5 * t, p.shadowAlpha = 1 - t;
    if (t > 0 && t < 1) {
      for (int i = 0; i < 2; ++i) {
        // The two rings run half a cycle apart, rising from y -6 to -70. Alpha falls to 0 as life
        // nears 1, which hides the jump back to the bottom.
        const double life = std::fmod(t * 1.6 + i * 0.5, 1.0);
        over.push_back(at(rings[i], 0, -6 - 64 * life, 1 - 0.35 * life, 1 - 0.35 * life, 0, glow * (1 - life)));
      }
      const double spots[][2] = {{-20, -40}, {18, -58}, {-14, -70}, {22, -30}};
      for (int i = 0; i < 4; ++i) {
        // The absolute value keeps the scale from going negative, which would flip the spark. The
        // 1.7 offset puts the four sparks out of step.
        const double twinkle = std::abs(std::sin((step + i * 1.7) * 1.3));
        over.push_back(at(sparks[i], spots[i][0], spots[i][1] - 10 * t, twinkle, twinkle, 0, glow));
      }
    }
    frames.push_back(fig.frame(p, under, over));
  }
  return heroClip(name, std::move(frames));
}

}  // namespace game::art
