// Tutorial art: a caption banner in the display font under the board, and pointers at the things the
// step is about — a tapping hand with a ripple on a cell, a bouncing arrow at a button, warning signs
// over lava, no-build badges over locked cells, and a spark that travels from a key to its door or
// from one portal to the other. The places come from the level's cells and the menus' layout.
//
// The game's design space is stretched 1.6 wide and 1.25 high on screen. Pictures that must keep their
// shape (hand, arrow, signs, text) are drawn in screen proportions and placed squeezed by 1.25 / 1.6;
// rings on cell faces and around the round buttons follow the design space like the art they ring.
#include "art/TutorialArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Engine/Levels/CellsMap/Place.h"
#include "Engine/Levels/XMLPar/XMLParser.h"
#include "Engine/Tutorial/TutorialLayout.h"
#include "rt/core/Error.h"
#include "rt/display/Container.h"
#include "rt/display/Filters.h"
#include "rt/display/TextField.h"

namespace game::art {

namespace {

constexpr double SQUEEZE = 1.25 / 1.6;
constexpr double DEG = M_PI / 180;
constexpr std::uint32_t INK = 0x1B2A44;
constexpr std::uint32_t GLOW = 0xFFE14D;
constexpr const char* CAPTION_FONT = "MarioLuigi2Name";
constexpr double CAPTION_SIZE = 22;
// Frames of one tap of the hand, one bounce of the arrow, one pulse of a sign.
constexpr int TAP = 48;
constexpr int BOUNCE = 36;
constexpr int PULSE = 48;
// One run of a spark from its start to its end, with the pauses around it.
constexpr int TRAVEL = 96;

// Places the level designs rely on: the cell where level 1's and level 2's wall belongs. Level 2 first
// has the player try the cell ahead of the hero, which only makes it pace, so that undo has something
// to take back before the wall goes here.
constexpr Place LEVEL_1_WALL{15, 8};
constexpr Place LEVEL_2_WALL{9, 8};
// How far the front of a closed door rises above its tile's face.
constexpr double DOOR_LIFT = 18;

using Content = std::vector<rt::FramePlacement>;
// How one object is placed on frame f (0-based) of a timeline.
using Placer = std::function<void(int f, rt::FramePlacement&)>;

struct Track {
  std::shared_ptr<rt::DisplayObject> object;
  Placer place;
};

void buildTimeline(rt::MovieClip& clip, int frames, const std::vector<Track>& tracks) {
  for (int f = 0; f < frames; ++f) {
    Content content;
    for (const Track& t : tracks) {
      rt::FramePlacement p;
      p.object = t.object;
      t.place(f, p);
      content.push_back(p);
    }
    clip.addFrame(std::move(content));
  }
  clip.stop();
}

double phase(int f, int period) { return static_cast<double>(((f % period) + period) % period) / period; }
double easeOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }
double easeInOut(double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }
// 0 at the ends of a period and 1 halfway.
double bump(double t) { return 0.5 - 0.5 * std::cos(2 * M_PI * t); }

// A placement at a fixed point, squeezed into the design space.
Placer still(rt::Point at, double alpha = 1) {
  return [at, alpha](int, rt::FramePlacement& p) {
    p.x = at.x;
    p.y = at.y;
    p.scaleX = SQUEEZE;
    p.alpha = alpha;
  };
}

// The body direction (from the tip towards the wrist or tail) of something drawn pointing up and
// turned clockwise by rotation degrees.
rt::Point bodyDirection(double rotation) { return {-std::sin(rotation * DEG), std::cos(rotation * DEG)}; }

// ----- pieces -------------------------------------------------------------------------------------

// A pointing glove, fingertip on the origin, finger up; drawn in screen proportions.
ShapePtr handShape() {
  auto shape = newShape();
  auto& g = shape->graphics();
  auto parts = [&](double dx, double dy, std::uint32_t fill, double alpha, bool ink) {
    if (ink) g.lineStyle(2.5, INK);
    else g.noLine();
    // Thumb, fist, finger, in that order so the finger lies on top.
    g.beginFill(fill, alpha);
    g.drawEllipse(-19 + dx, 30 + dy, 16, 22);
    g.endFill();
    g.beginFill(fill, alpha);
    g.drawRoundRect(-9 + dx, 24 + dy, 33, 32, 16);
    g.endFill();
    g.beginFill(fill, alpha);
    g.drawRoundRect(-7 + dx, 0 + dy, 14, 40, 14);
    g.endFill();
    // The cuff.
    g.beginFill(ink ? 0x2A6FC8 : fill, alpha);
    g.drawRoundRect(-9 + dx, 53 + dy, 33, 11, 6);
    g.endFill();
  };
  parts(3, 4, 0x000000, 0.25, false);
  parts(0, 0, 0xFFFFFF, 1, true);
  // The curled fingers' creases and a highlight on the finger.
  g.noLine();
  strokeLine(g, {{8, 29}, {8, 36}}, 2, INK);
  strokeLine(g, {{15, 29}, {15, 36}}, 2, INK);
  fillEllipse(g, -2, 10, 2.2, 6, 0xDCEBFF);
  return shape;
}

// A chunky arrow, tip on the origin, pointing up; drawn in screen proportions.
ShapePtr arrowShape() {
  auto shape = newShape();
  auto& g = shape->graphics();
  const std::vector<rt::Point> outline{{0, 0}, {20, 24}, {8, 24}, {8, 54}, {-8, 54}, {-8, 24}, {-20, 24}};
  std::vector<rt::Point> shadow;
  for (auto p : outline) shadow.push_back({p.x + 3, p.y + 4});
  fillPolygon(g, shadow, 0x000000, 0.25);
  g.lineStyle(3, 0x7A3300);
  g.beginGradientFill(verticalGradient(0, 54, 0xFFE36A, 0xFF7A1A, -20, 40));
  g.drawPolygon(outline);
  g.endFill();
  g.noLine();
  fillPolygon(g, {{0, 6}, {11, 20}, {3, 20}, {3, 48}, {-1, 48}, {-1, 20}}, 0xFFFFFF, 0.35);
  return shape;
}

// The caption: white display-font text with a dark rim on a glossy pill, centred on the origin, in
// screen proportions.
std::shared_ptr<rt::Container> banner(const std::string& text) {
  auto holder = rt::make<rt::Container>();
  holder->setName("caption");
  auto field = rt::make<rt::TextField>();
  field->setName("captionText");
  rt::TextFormat format;
  format.font = CAPTION_FONT;
  format.size = CAPTION_SIZE;
  format.color = 0xFFFFFF;
  format.align = rt::TextAlign::Center;
  field->setFormat(format);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setText(text);
  const double tw = field->textWidth() + 4;
  const double th = field->textHeight() + 4;
  field->setFieldSize(tw, th);
  field->setPosition(-tw / 2, -th / 2);
  rt::DropShadowFilter rim;
  rim.distance = 0;
  rim.color = 0x0B2A4A;
  rim.blurX = rim.blurY = 3;
  rim.strength = 4;
  field->setFilters({rim});

  const double w = tw + 44, h = 40;
  auto panel = newShape();
  auto& g = panel->graphics();
  g.beginFill(0x000000, 0.28);
  g.drawRoundRect(-w / 2 + 2, -h / 2 + 4, w, h, h);
  g.endFill();
  g.beginFill(0x0E3760);
  g.drawRoundRect(-w / 2 - 2, -h / 2 - 2, w + 4, h + 4, h + 4);
  g.endFill();
  g.beginGradientFill(verticalGradient(-h / 2, h / 2, 0x5BB4F0, 0x1A5C9E, -w / 2, w));
  g.drawRoundRect(-w / 2, -h / 2, w, h, h);
  g.endFill();
  g.beginFill(0xFFFFFF, 0.25);
  g.drawRoundRect(-w / 2 + 8, -h / 2 + 3, w - 16, h / 2 - 3, h / 2);
  g.endFill();
  // Two small stars on the ends of the pill.
  for (double side : {-1.0, 1.0}) {
    const double cx = side * (w / 2 - 15);
    std::vector<rt::Point> star;
    for (int i = 0; i < 10; ++i) {
      const double a = -M_PI / 2 + M_PI * i / 5;
      const double r = i % 2 == 0 ? 7 : 3;
      star.push_back({cx + r * std::cos(a), r * std::sin(a)});
    }
    fillPolygon(g, star, GLOW);
  }
  holder->addChild(panel);
  holder->addChild(field);
  return holder;
}

// The rhombus of a cell's top face around its centre, scaled by s.
std::vector<rt::Point> face(double s) {
  return {{0, -FACE_HALF_H * s}, {TILE_HALF_W * s, 0}, {0, FACE_HALF_H * s}, {-TILE_HALF_W * s, 0}};
}

// A glowing outline of a cell's face (design space).
ShapePtr faceRing(std::uint32_t color) {
  auto shape = newShape();
  auto& g = shape->graphics();
  outlinePolygon(g, face(0.86), 7, color, 0.35);
  outlinePolygon(g, face(0.86), 3.5, color);
  outlinePolygon(g, face(0.86), 1.2, 0xFFFFFF, 0.9);
  return shape;
}

// A soft fill of a cell's face (design space).
ShapePtr faceGlow(std::uint32_t color) {
  auto shape = newShape();
  fillPolygon(shape->graphics(), face(0.8), color, 0.45);
  return shape;
}

// A ring around a round button of radius r (design space, like the button).
ShapePtr discRing(double r) {
  auto shape = newShape();
  auto& g = shape->graphics();
  outlineEllipse(g, 0, 0, r, r, 8, GLOW, 0.35);
  outlineEllipse(g, 0, 0, r, r, 3.5, GLOW);
  outlineEllipse(g, 0, 0, r, r, 1.2, 0xFFFFFF, 0.9);
  return shape;
}

// A ring around an element-menu button (design space, like the button).
ShapePtr squareRing(double half) {
  auto shape = newShape();
  auto& g = shape->graphics();
  const double r = half * 0.7;
  g.lineStyle(8, GLOW, 0.35);
  g.drawRoundRect(-half, -half, 2 * half, 2 * half, r);
  g.lineStyle(3.5, GLOW);
  g.drawRoundRect(-half, -half, 2 * half, 2 * half, r);
  g.lineStyle(1.2, 0xFFFFFF, 0.9);
  g.drawRoundRect(-half, -half, 2 * half, 2 * half, r);
  return shape;
}

// A warning triangle with an exclamation mark, its foot on the origin (screen proportions).
ShapePtr warningSign() {
  auto shape = newShape();
  auto& g = shape->graphics();
  const std::vector<rt::Point> tri{{0, -46}, {25, -4}, {-25, -4}};
  std::vector<rt::Point> shadow;
  for (auto p : tri) shadow.push_back({p.x + 2, p.y + 3});
  fillPolygon(g, shadow, 0x000000, 0.3);
  g.lineStyle(5, 0x5A1A00);
  g.beginFill(0xFFD23F);
  g.drawPolygon(tri);
  g.endFill();
  g.noLine();
  g.beginFill(0x5A1A00);
  g.drawRoundRect(-3, -36, 6, 19, 6);
  g.drawCircle(0, -11, 3.4);
  g.endFill();
  // A thin stalk down to the cell.
  strokeLine(g, {{0, -2}, {0, 6}}, 3, 0x5A1A00, 0.8);
  return shape;
}

// A no-build badge: a red ring crossed out over a small wall, centred on the origin (screen
// proportions).
ShapePtr noBuildBadge() {
  auto shape = newShape();
  auto& g = shape->graphics();
  fillEllipse(g, 2, 3, 17, 17, 0x000000, 0.3);
  fillEllipse(g, 0, 0, 17, 17, 0xFFFFFF, 0.92);
  // The little wall: two rows of bricks.
  g.beginFill(0xB86A3C);
  g.drawRect(-9, -7, 8, 6);
  g.drawRect(1, -7, 8, 6);
  g.drawRect(-5, 1, 10, 6);
  g.endFill();
  outlineEllipse(g, 0, 0, 15, 15, 4.5, 0xE0241B);
  const double d = 15 * std::cos(M_PI / 4);
  strokeLine(g, {{-d, -d}, {d, d}}, 4.5, 0xE0241B);
  return shape;
}

// A four-pointed spark with a halo, centred on the origin (screen proportions).
ShapePtr spark(std::uint32_t color) {
  auto shape = newShape();
  auto& g = shape->graphics();
  fillEllipse(g, 0, 0, 18, 18, color, 0.18);
  fillEllipse(g, 0, 0, 11, 11, color, 0.35);
  fillPolygon(g, {{0, -16}, {4, -4}, {16, 0}, {4, 4}, {0, 16}, {-4, 4}, {-16, 0}, {-4, -4}}, 0xFFFFFF);
  fillEllipse(g, 0, 0, 4.5, 4.5, color);
  return shape;
}

// The point at t along a quadratic curve from a to b through the control point c.
rt::Point onCurve(rt::Point a, rt::Point c, rt::Point b, double t) {
  const double u = 1 - t;
  return {u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y};
}

// A dotted trail along that curve, its colour going from one end's to the other's (design space).
ShapePtr trail(rt::Point a, rt::Point c, rt::Point b, std::uint32_t fromColor, std::uint32_t toColor) {
  auto shape = newShape();
  auto& g = shape->graphics();
  constexpr int DOTS = 16;
  for (int i = 1; i < DOTS; ++i) {
    const double t = static_cast<double>(i) / DOTS;
    const rt::Point p = onCurve(a, c, b, t);
    const double r = 2.6 + 1.2 * std::sin(M_PI * t);
    fillEllipse(g, p.x, p.y, (r + 1.4) * SQUEEZE, r + 1.4, 0xFFFFFF, 0.9);
    fillEllipse(g, p.x, p.y, r * SQUEEZE, r, mix(fromColor, toColor, t));
  }
  return shape;
}

// ----- moving parts --------------------------------------------------------------------------------

// The hand tapping on a point: it comes down, presses, and lifts again once per TAP frames. The
// rotation leans it so that it comes from the lower right.
Track tappingHand(rt::Point at, double rotation = -28) {
  auto holder = rt::make<rt::Container>();
  holder->setName("hand");
  auto hand = handShape();
  hand->setRotation(rotation);
  holder->addChild(hand);
  const rt::Point body = bodyDirection(rotation);
  return {holder, [at, body](int f, rt::FramePlacement& p) {
            const double t = phase(f, TAP);
            double lift;
            if (t < 0.3) lift = 22 * (1 - easeOut(t / 0.3));
            else if (t < 0.42) lift = 0;
            else lift = 22 * easeInOut((t - 0.42) / 0.58);
            p.x = at.x + body.x * (lift + 4) * SQUEEZE;
            p.y = at.y + body.y * (lift + 4);
            p.scaleX = SQUEEZE;
            if (t >= 0.3 && t < 0.42) {
              p.scaleX *= 0.94;
              p.scaleY = 0.94;
            }
          }};
}

// A ring spreading out from a cell's face each time the hand presses.
Track faceRipple(rt::Point at) {
  auto ring = faceRing(GLOW);
  ring->setName("ripple");
  return {ring, [at](int f, rt::FramePlacement& p) {
            const double t = phase(f - static_cast<int>(TAP * 0.3), TAP);
            p.x = at.x;
            p.y = at.y;
            p.scaleX = p.scaleY = 0.55 + 0.65 * easeOut(t);
            p.alpha = std::pow(1 - t, 1.4);
          }};
}

// A face outline that breathes.
Track breathingRing(rt::Point at, std::uint32_t color, int offset = 0, const std::string& name = "ring") {
  auto ring = faceRing(color);
  ring->setName(name);
  return {ring, [at, offset](int f, rt::FramePlacement& p) {
            const double b = bump(phase(f + offset, PULSE));
            p.x = at.x;
            p.y = at.y;
            p.scaleX = p.scaleY = 0.96 + 0.1 * b;
            p.alpha = 0.65 + 0.35 * b;
          }};
}

Track glowOn(rt::Point at, std::uint32_t color, int offset = 0) {
  auto glow = faceGlow(color);
  glow->setName("glow");
  return {glow, [at, offset](int f, rt::FramePlacement& p) {
            p.x = at.x;
            p.y = at.y;
            p.alpha = 0.35 + 0.5 * bump(phase(f + offset, PULSE));
          }};
}

Track pulsing(ShapePtr shape, rt::Point at, double ringScale, int period) {
  return {std::move(shape), [at, ringScale, period](int f, rt::FramePlacement& p) {
            const double b = bump(phase(f, period));
            p.x = at.x;
            p.y = at.y;
            p.scaleX = p.scaleY = 1 + ringScale * b;
            p.alpha = 0.7 + 0.3 * b;
          }};
}

Track caption(const std::string& text) { return {banner(text), still(TutorialLayout::caption())}; }

// The bouncing arrow placed with its tip near a point.
Track arrowAt(rt::Point tip, double rotation, const std::string& name = "arrow") {
  auto arrow = makeTutorArrow(name, rotation);
  return {arrow, still(tip)};
}

// Where an arrow ends that points up and to the left at a menu button from its lower right.
constexpr double MENU_ARROW_ROTATION = -38;
rt::Point menuArrowTip(rt::Point button) { return {button.x + 24, button.y + 28}; }

// ----- the clips -----------------------------------------------------------------------------------

// A step about an element-menu button: ring and arrow at the button, the caption below the board.
void pointAtMenuButton(rt::MovieClip& clip, rt::Point button, const std::string& text) {
  buildTimeline(clip, PULSE,
                {pulsing(squareRing(37), button, 0.06, PULSE), arrowAt(menuArrowTip(button), MENU_ARROW_ROTATION),
                 caption(text)});
}

// A step about a round button of radius r: ring at it, an arrow from the side away from the board's
// middle, the caption above.
void pointAtRoundButton(rt::MovieClip& clip, rt::Point button, double r, bool fromRight, const std::string& text) {
  const rt::Point tip{button.x + (fromRight ? 1 : -1) * (r + 6), button.y};
  buildTimeline(clip, PULSE,
                {pulsing(discRing(r + 6), button, 0.12, PULSE), arrowAt(tip, fromRight ? -90 : 90, "pointer"),
                 caption(text)});
}

// A step about a cell: glow and ripple on its face, the hand tapping it.
void tapOnCell(rt::MovieClip& clip, rt::Point cell, const std::string& text) {
  buildTimeline(clip, TAP,
                {glowOn(cell, GLOW), faceRipple(cell), breathingRing(cell, GLOW), tappingHand(cell), caption(text)});
}

// Warning signs bobbing over every lava cell.
void warnOnCells(rt::MovieClip& clip, const std::vector<rt::Point>& cells, const std::string& text) {
  std::vector<Track> tracks;
  for (std::size_t i = 0; i < cells.size(); ++i) tracks.push_back(glowOn(cells[i], 0xFF3B2F, static_cast<int>(i) * 8));
  for (std::size_t i = 0; i < cells.size(); ++i)
    tracks.push_back(breathingRing(cells[i], 0xFF5A3C, static_cast<int>(i) * 8));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const rt::Point at = cells[i];
    const int offset = static_cast<int>(i) * 8;
    tracks.push_back({warningSign(), [at, offset](int f, rt::FramePlacement& p) {
                        p.x = at.x;
                        p.y = at.y - 6 - 7 * bump(phase(f + offset, PULSE));
                        p.scaleX = SQUEEZE;
                      }});
  }
  tracks.push_back(caption(text));
  buildTimeline(clip, PULSE, tracks);
}

// No-build badges throbbing over every locked cell.
void badgeCells(rt::MovieClip& clip, const std::vector<rt::Point>& cells, const std::string& text) {
  std::vector<Track> tracks;
  for (std::size_t i = 0; i < cells.size(); ++i)
    tracks.push_back(breathingRing(cells[i], 0xFF5A3C, static_cast<int>(i) * 6));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const rt::Point at = cells[i];
    const int offset = static_cast<int>(i) * 6;
    tracks.push_back({noBuildBadge(), [at, offset](int f, rt::FramePlacement& p) {
                        const double s = 1 + 0.1 * bump(phase(f + offset, PULSE));
                        p.x = at.x;
                        p.y = at.y;
                        p.scaleX = SQUEEZE * s;
                        p.scaleY = s;
                      }});
  }
  tracks.push_back(caption(text));
  buildTimeline(clip, PULSE, tracks);
}

// A soft round glow in screen proportions, centred on the origin.
ShapePtr flare(std::uint32_t color) {
  auto shape = newShape();
  auto& g = shape->graphics();
  g.beginGradientFill(radialGradient(0, 0, 34, 34, {{0, 0xFFFFFF, 0.95}, {90, color, 0.7}, {255, color, 0}}));
  g.drawCircle(0, 0, 34);
  g.endFill();
  return shape;
}

// A spark that rests on from, travels along a raised curve to to (lifted by toLift above its face,
// for an end that stands up from its tile), and flares there; frame 1 shows the start ringed and the
// spark resting on it.
void sparkBetween(rt::MovieClip& clip, rt::Point from, std::uint32_t fromColor, rt::Point toFace, std::uint32_t toColor,
                  double toLift, double bend, const std::string& text) {
  const rt::Point to{toFace.x, toFace.y - toLift};
  const rt::Point mid{(from.x + to.x) / 2 + bend, std::min(from.y, to.y) - 60};
  constexpr double REST = 0.18, ARRIVE = 0.62;
  auto afterArrival = [](int f) {
    const double t = phase(f, TRAVEL);
    return t < ARRIVE ? 0.0 : 1 - (t - ARRIVE) / (1 - ARRIVE);
  };
  std::vector<Track> tracks;
  tracks.push_back(glowOn(from, fromColor));
  tracks.push_back(breathingRing(from, fromColor, 0, "start"));
  if (toLift <= 0) {
    tracks.push_back({faceGlow(toColor), [toFace, afterArrival](int f, rt::FramePlacement& p) {
                        p.x = toFace.x;
                        p.y = toFace.y;
                        p.alpha = 0.25 + 0.6 * afterArrival(f);
                      }});
    tracks.push_back({faceRing(toColor), [toFace, afterArrival](int f, rt::FramePlacement& p) {
                        const double flare = afterArrival(f);
                        p.x = toFace.x;
                        p.y = toFace.y;
                        p.scaleX = p.scaleY = 0.96 + 0.25 * flare;
                        p.alpha = 0.7 + 0.3 * flare;
                      }});
  }
  tracks.push_back({trail(from, mid, to, fromColor, toColor), [](int, rt::FramePlacement& p) { p.alpha = 0.9; }});
  tracks.push_back({flare(toColor), [to, afterArrival](int f, rt::FramePlacement& p) {
                      const double a = afterArrival(f);
                      const double s = 0.6 + 0.9 * (1 - a);
                      p.visible = a > 0;
                      p.x = to.x;
                      p.y = to.y;
                      p.scaleX = SQUEEZE * s;
                      p.scaleY = s;
                      p.alpha = a;
                    }});
  // Rays that burst from the end when the spark arrives.
  for (int k = 0; k < 6; ++k) {
    const double a = -M_PI / 2 + 2 * M_PI * k / 6;
    tracks.push_back({spark(toColor), [to, a](int f, rt::FramePlacement& p) {
                        const double t = phase(f, TRAVEL);
                        const bool out = t >= ARRIVE && t < ARRIVE + 0.25;
                        const double u = out ? (t - ARRIVE) / 0.25 : 0;
                        p.visible = out;
                        p.x = to.x + std::cos(a) * 44 * easeOut(u) * SQUEEZE;
                        p.y = to.y + std::sin(a) * 44 * easeOut(u);
                        p.scaleX = SQUEEZE * 0.5;
                        p.scaleY = 0.5;
                        p.alpha = 1 - u;
                      }});
  }
  tracks.push_back({spark(fromColor), [from, mid, to](int f, rt::FramePlacement& p) {
                      const double t = phase(f, TRAVEL);
                      double s = 1;
                      rt::Point at = from;
                      if (t < REST) {
                        s = 0.9 + 0.2 * bump(t / REST);
                      } else if (t < ARRIVE) {
                        at = onCurve(from, mid, to, easeInOut((t - REST) / (ARRIVE - REST)));
                      } else {
                        at = to;
                        s = 1 - (t - ARRIVE) / (1 - ARRIVE);
                      }
                      p.x = at.x;
                      p.y = at.y - 4;
                      p.scaleX = SQUEEZE * s;
                      p.scaleY = s;
                    }});
  tracks.push_back(caption(text));
  buildTimeline(clip, TRAVEL, tracks);
}

// ----- which level each clip belongs to, and what it points at ---------------------------------------

rt::Point cellOf(const TutorialLayout& layout, Place p) { return layout.cellFace(p); }

std::vector<rt::Point> facesOf(const TutorialLayout& layout, const std::vector<Place>& places) {
  std::vector<rt::Point> faces;
  for (Place p : places) faces.push_back(layout.cellFace(p));
  return faces;
}

// The first cell ahead of the level's hero.
Place aheadOfHero(int level) {
  const auto objects = XMLParser::createObjects(level);
  if (objects.empty()) throw rt::Error("tutorial art: level " + std::to_string(level) + " has no hero");
  return neighbour({objects[0].x, objects[0].y}, objects[0].direction);
}

Place heroStart(int level) {
  const auto objects = XMLParser::createObjects(level);
  return objects.empty() ? Place{-1, -1} : Place{objects[0].x, objects[0].y};
}

struct ClipArt {
  const char* name;
  const char* caption;
  std::function<void(rt::MovieClip&, const std::string&)> draw;
};

const std::vector<ClipArt>& clipArts() {
  static const std::vector<ClipArt> arts = {
      {"lvlOneTutor", "Tap the wall to pick it up",
       [](rt::MovieClip& c, const std::string& text) {
         pointAtMenuButton(c, TutorialLayout(1).menuButtonOf(CellKind::Wall), text);
       }},
      {"lvlOneTutor2", "Place it here",
       [](rt::MovieClip& c, const std::string& text) {
         tapOnCell(c, cellOf(TutorialLayout(1), *tutorialCell("lvlOneTutor2")), text);
       }},
      {"lvlOneTutor3", "Press Start",
       [](rt::MovieClip& c, const std::string& text) {
         pointAtRoundButton(c, TutorialLayout::startButton(), 20, true, text);
       }},
      {"lvl24TutorTwo", "Put the wall here",
       [](rt::MovieClip& c, const std::string& text) {
         tapOnCell(c, cellOf(TutorialLayout(2), *tutorialCell("lvl24TutorTwo")), text);
       }},
      {"lvl24TutorThree", "Wrong cell? Press back to undo",
       [](rt::MovieClip& c, const std::string& text) {
         pointAtRoundButton(c, TutorialLayout::backButton(), 17, false, text);
       }},
      {"lvl24TutoFour", "Try this cell instead",
       [](rt::MovieClip& c, const std::string& text) {
         tapOnCell(c, cellOf(TutorialLayout(2), *tutorialCell("lvl24TutoFour")), text);
       }},
      {"lvl4Tutor", "Lava burns! Keep the hero off it",
       [](rt::MovieClip& c, const std::string& text) {
         TutorialLayout layout(4);
         warnOnCells(c, facesOf(layout, layout.cellsOf(CellKind::Lava)), text);
       }},
      {"lvl5Tutor", "Nothing can be built on locked cells",
       [](rt::MovieClip& c, const std::string& text) {
         TutorialLayout layout(5);
         std::vector<Place> locked = layout.cellsOf(CellKind::Locked);
         // The hero stands on one of them; its badge would sit on the hero's head.
         const Place start = heroStart(5);
         locked.erase(std::remove(locked.begin(), locked.end(), start), locked.end());
         badgeCells(c, facesOf(layout, locked), text);
       }},
      {"lvlTwoTutor", "Arrows turn the hero",
       [](rt::MovieClip& c, const std::string& text) {
         pointAtMenuButton(c, TutorialLayout(6).menuButtonOf(CellKind::Arrow), text);
       }},
      {"lvlThreeTutor", "Belts carry the hero along",
       [](rt::MovieClip& c, const std::string& text) {
         pointAtMenuButton(c, TutorialLayout(10).menuButtonOf(CellKind::Transporter), text);
       }},
      {"lvl15Tutor", "A key opens the door of its colour",
       [](rt::MovieClip& c, const std::string& text) {
         TutorialLayout layout(15);
         const auto keys = layout.cellsOf(CellKind::Key);
         const auto doors = layout.cellsOf(CellKind::ColoredWall);
         if (keys.empty() || doors.empty()) throw rt::Error("tutorial art: level 15 has no key and door");
         // The door stands up from its tile: the spark lands on its front.
         sparkBetween(c, layout.cellFace(keys[0]), 0xC77DFF, layout.cellFace(doors[0]), 0xC77DFF, DOOR_LIFT, 10, text);
       }},
      {"lvl20Tutor", "Portals carry the hero across",
       [](rt::MovieClip& c, const std::string& text) {
         TutorialLayout layout(21);
         const auto portals = layout.cellsOf(CellKind::Teleport);
         if (portals.size() < 2) throw rt::Error("tutorial art: level 21 has no pair of portals");
         sparkBetween(c, layout.cellFace(portals[0]), 0x4FC3FF, layout.cellFace(portals[1]), 0xFF9A3C, 0, -150, text);
       }},
  };
  return arts;
}

const ClipArt* findArt(const std::string& name) {
  for (const ClipArt& a : clipArts())
    if (name == a.name) return &a;
  return nullptr;
}

}  // namespace

ClipPtr makeTutorArrow(const std::string& name, double rotation) {
  auto clip = rt::make<rt::MovieClip>();
  clip->setName(name);
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  auto arrow = arrowShape();
  const rt::Point body = bodyDirection(rotation);
  buildTimeline(*clip, BOUNCE, {{arrow, [body, rotation](int f, rt::FramePlacement& p) {
                                   const double d = 12 * bump(phase(f, BOUNCE));
                                   p.x = body.x * (d + 2);
                                   p.y = body.y * (d + 2);
                                   p.rotation = rotation;
                                 }}});
  return clip;
}

void drawTutorial(rt::MovieClip& clip, const std::string& name) {
  const ClipArt* art = findArt(name);
  if (!art) throw rt::Error("art: no tutorial clip named '" + name + "'");
  art->draw(clip, art->caption);
}

std::string tutorialCaption(const std::string& name) {
  const ClipArt* art = findArt(name);
  return art ? art->caption : "";
}

std::optional<Place> tutorialCell(const std::string& name) {
  if (name == "lvlOneTutor2") return LEVEL_1_WALL;
  if (name == "lvl24TutorTwo") return aheadOfHero(2);
  if (name == "lvl24TutoFour") return LEVEL_2_WALL;
  return std::nullopt;
}

ClipPtr makeTutorialSymbol(const std::string& name) {
  if (name == "tutorArrow_mc") return makeTutorArrow(name, 0);
  if (!findArt(name)) return nullptr;
  auto clip = rt::make<rt::MovieClip>();
  clip->setName(name);
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  drawTutorial(*clip, name);
  clip->gotoAndStop(1);
  return clip;
}

const std::vector<std::string>& tutorialSymbolNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const ClipArt& a : clipArts()) all.emplace_back(a.name);
    all.emplace_back("tutorArrow_mc");
    return all;
  }();
  return names;
}

}  // namespace game::art
