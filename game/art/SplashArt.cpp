// The sponsor splash: a night-purple stage with the Pellmoor logo, a cat that walks in and sits
// down, and a round play button that pops into view and squashes when pressed. Only the timelines
// are drawn here; the splash's code puts the hooks on their frames.
#include <algorithm>
#include <cmath>

#include "art/ScreenArt.h"
#include "art/ScreenArtKit.h"
#include "rt/anim/Easing.h"

namespace game::art {

namespace {

constexpr double W = 640, H = 480;
constexpr double LOGO_X = 320, LOGO_Y = 165;
constexpr double BUTTON_X = 320, BUTTON_Y = 305;
constexpr double FLOOR_Y = 418;
constexpr std::uint32_t CAT = 0xFF9A3C;
constexpr std::uint32_t CAT_DARK = 0xD8711F;
constexpr std::uint32_t CAT_LIGHT = 0xFFD3A1;
constexpr std::uint32_t NIGHT = 0x2A1B5E;

// The input is clamped but the result is not: this curve rises past 1 before it settles, which
// gives the play button its bounce.
double ease(double t) { return rt::easing::easeOutBack(std::clamp(t, 0.0, 1.0)); }
// Clamping t keeps the result between a and b, even when t comes from the overshooting ease above.
double lerp(double a, double b, double t) { return a + (b - a) * std::clamp(t, 0.0, 1.0); }

std::shared_ptr<rt::Shape> backdrop() {
  auto shape = newShape();
  rt::Graphics& g = shape->graphics();
  g.noLine();
  g.beginGradientFill(radialGradient(320, 210, 420 * SQ, 360, {{0, 0x7E5AD6, 1}, {140, 0x4B3196, 1}, {255, NIGHT, 1}}));
  g.drawRect(0, 0, W, H);
  g.endFill();
  // Stars.
  const double stars[][3] = {{60, 50, 1.6}, {140, 110, 1.1}, {210, 40, 1.3}, {450, 60, 1.5}, {520, 120, 1.0},
                             {590, 45, 1.8}, {40, 200, 1.2}, {600, 230, 1.3}, {100, 300, 0.9}, {560, 330, 1.0}};
  for (const auto& s : stars) roundDot(g, s[0], s[1], s[2] * 1.6, 0xFFFFFF, 0.8);
  // The floor the cat walks on.
  g.beginGradientFill(radialGradient(320, FLOOR_Y + 20, 360 * SQ, 70, {{0, 0xB79BF5, 0.55}, {255, 0xB79BF5, 0}}));
  // The rectangle starts at y 368, exactly where the glow, centred at 438 with a radius of 70, has
  // faded to nothing, so no hard edge shows.
  g.drawRect(0, FLOOR_Y - 50, W, H - (FLOOR_Y - 50));
  g.endFill();
  return shape;
}

std::shared_ptr<rt::MovieClip> logo() {
  auto holder = newContainer();
  holder->setMouseChildren(false);
  auto plate = newShape();
  rt::Graphics& g = plate->graphics();
  // An invisible plate takes the pointer over the whole logo.
  g.beginFill(0xFFFFFF, 0);
  g.drawRect(-170, -80, 340, 150);
  g.endFill();
  // The cat's head emblem over the word.
  const double hy = -58;
  fillPolygon(g, {{-26 * SQ, hy - 4}, {-22 * SQ, hy - 36}, {-4 * SQ, hy - 20}}, CAT);
  fillPolygon(g, {{26 * SQ, hy - 4}, {22 * SQ, hy - 36}, {4 * SQ, hy - 20}}, CAT);
  fillPolygon(g, {{-20 * SQ, hy - 10}, {-19 * SQ, hy - 27}, {-9 * SQ, hy - 18}}, CAT_LIGHT);
  fillPolygon(g, {{20 * SQ, hy - 10}, {19 * SQ, hy - 27}, {9 * SQ, hy - 18}}, CAT_LIGHT);
  roundDot(g, 0, hy, 28, CAT);
  roundDot(g, 0, hy + 8, 14, CAT_LIGHT);
  roundDot(g, -10 * SQ, hy - 4, 4, NIGHT);
  roundDot(g, 10 * SQ, hy - 4, 4, NIGHT);
  roundDot(g, -9 * SQ, hy - 5.5, 1.4, 0xFFFFFF);
  roundDot(g, 11 * SQ, hy - 5.5, 1.4, 0xFFFFFF);
  fillPolygon(g, {{-3 * SQ, hy + 3}, {3 * SQ, hy + 3}, {0, hy + 7}}, 0xE2557A);
  holder->addChild(plate);
  holder->addChild(outlinedLabel("Pellmoor", 76, 0xFFFFFF, 0xE0701C, 5, 0, 12));
  auto games = label("G A M E S", 20, 0xFFD3A1, 0, 58, BODY_FONT, SQ, true);
  holder->addChild(games);
  holder->setFilters({softShadow(5, 0.45, 8, 0x120A30)});
  return clipOf("linkMC", {{at(holder)}});
}

std::shared_ptr<rt::Shape> playFace() {
  auto shape = newShape();
  rt::Graphics& g = shape->graphics();
  constexpr double R = 44;
  roundDot(g, 0, 3, R + 4, 0x1C6B23, 0.55);
  roundDot(g, 0, 0, R + 4, 0xFFFFFF);
  g.noLine();
  // The light is centred 17.6 above the middle. Its radius of 61.6 equals 17.6 + 44, so the
  // darkest green falls exactly on the bottom of the disc.
  g.beginGradientFill(radialGradient(0, -R * 0.4, R * 1.4 * SQ, R * 1.4, {{0, 0x9BF07A, 1}, {130, 0x4CC23A, 1}, {255, 0x2D8E26, 1}}));
  g.drawEllipse(-R * SQ, -R, 2 * R * SQ, 2 * R);
  g.endFill();
  rt::Gradient sheen = verticalStops(-R + 4, 0, {0xFFFFFF, 0xFFFFFF}, -R, 2 * R);
  sheen.stops[0].alpha = 0.6;
  sheen.stops[1].alpha = 0.05;
  g.beginGradientFill(sheen);
  g.drawEllipse(-R * 0.72 * SQ, -R + 5, 1.44 * R * SQ, R * 0.8);
  g.endFill();
  // The triangle reaches further right than left so that it looks centred: its corners average
  // about -0.33 in x.
  fillPolygon(g, {{-13 * SQ, -22}, {25 * SQ, 0}, {-13 * SQ, 22}}, 0xFFFFFF);
  return shape;
}

std::shared_ptr<rt::MovieClip> playButton() {
  // The press area is a shape of its own, placed unscaled on every frame, so it keeps its size
  // while the face grows, squashes or fades.
  auto hit = newShape();
  hit->graphics().beginFill(0xFFFFFF, 0);
  hit->graphics().drawEllipse(-48 * SQ, -48, 96 * SQ, 96);
  hit->graphics().endFill();
  auto face = playFace();
  face->setFilters({softShadow(4, 0.45, 6, 0x120A30)});
  std::vector<Frame> frames;
  // Frame 1: out of view, though a press on its place still counts.
  frames.push_back({at(hit)});
  // Frames 2 to 10: it pops into view.
  for (int f = 2; f <= 10; ++f) {
    // t runs from 1/9 on frame 2 to 1 on frame 10, where the face rests at its normal size. It is
    // fully opaque from frame 7, before the bounce has ended.
    const double t = (f - 1) / 9.0;
    frames.push_back({at(hit), at(face, 0, 0, ease(t), ease(t), 0, std::min(1.0, t * 1.6))});
  }
  // Frames 11 to 20: the press squashes it and it bursts away.
  const double press[] = {0.9, 0.82, 0.86, 1.0, 1.1, 1.14, 1.18, 1.24, 1.3, 1.36};
  for (int f = 11; f <= 20; ++f) {
    // The table needs one entry for each of the ten frames 11 to 20.
    const double s = press[f - 11];
    // Opacity holds through frame 15, then drops by 0.2 a frame: 0.8 on frame 16 and 0 on frame
    // 20.
    const double alpha = f < 16 ? 1.0 : lerp(1, 0, (f - 15) / 5.0);
    frames.push_back({at(hit), at(face, 0, 0, s, f <= 13 ? s * 0.96 : s, 0, alpha)});
  }
  return clipOf("playButton", std::move(frames));
}

// The cat's poses, drawn about the point between its feet on the floor, facing right.
std::shared_ptr<rt::Shape> catPose(int legs, bool sitting, bool blink, double tail) {
  auto shape = newShape();
  rt::Graphics& g = shape->graphics();
  // Shadow.
  g.noLine();
  g.beginFill(0x120A30, 0.3);
  g.drawEllipse(-34 * SQ, -4, 68 * SQ, 8);
  g.endFill();
  const double bodyY = sitting ? -30 : -26;
  // Tail: a thick curved stroke.
  g.lineStyle(8, CAT_DARK);
  g.moveTo(-26 * SQ, bodyY);
  // The tail value moves the tip: 0 puts it at x -44 and 1 at -36, before squeezing. The root
  // stays put and is covered by the body drawn later.
  g.curveTo(-52 * SQ, bodyY - 10, (-44 + tail * 8) * SQ, bodyY - 38);
  g.noLine();
  if (sitting) {
    roundDot(g, -4 * SQ, bodyY, 26, CAT);
    roundDot(g, 6 * SQ, bodyY + 6, 14, CAT_LIGHT);
    // Front paws.
    roundDot(g, 8 * SQ, -4, 6, CAT_LIGHT);
    roundDot(g, 20 * SQ, -4, 6, CAT_LIGHT);
  } else {
    // Legs: two pairs swinging with the step.
    const double swing = legs == 0 ? 6 : -6;
    for (double lx : {-18.0, 14.0}) {
      // The dark leg is drawn first and so lies behind. With legs 0 the rear pair's feet are at
      // -26.4 (dark) and -9.6 (light); any other value swaps them, so alternating the two poses
      // reads as walking.
      strokeLine(g, {{(lx - swing) * SQ, bodyY + 8}, {(lx - swing * 1.4) * SQ, -3}}, 7, CAT_DARK);
      strokeLine(g, {{(lx + swing) * SQ, bodyY + 8}, {(lx + swing * 1.4) * SQ, -3}}, 7, CAT);
    }
    g.noLine();
    g.beginFill(CAT);
    g.drawEllipse(-32 * SQ, bodyY - 14, 62 * SQ, 30);
    g.endFill();
    g.beginFill(CAT_DARK, 0.5);
    g.drawEllipse(-12 * SQ, bodyY - 13, 10 * SQ, 7);
    g.drawEllipse(4 * SQ, bodyY - 13, 8 * SQ, 6);
    g.endFill();
  }
  // Head.
  const double hx = sitting ? 4 : 30, hy = sitting ? -66 : -46;
  // Both ears go in before the head's disc, which hides their bases.
  fillPolygon(g, {{(hx - 16) * SQ, hy - 4}, {(hx - 13) * SQ, hy - 26}, {(hx - 2) * SQ, hy - 14}}, CAT);
  fillPolygon(g, {{(hx + 16) * SQ, hy - 4}, {(hx + 13) * SQ, hy - 26}, {(hx + 2) * SQ, hy - 14}}, CAT);
  roundDot(g, hx * SQ, hy, 18, CAT);
  roundDot(g, hx * SQ, hy + 6, 9, CAT_LIGHT);
  if (blink) {
    strokeLine(g, {{(hx - 10) * SQ, hy - 2}, {(hx - 4) * SQ, hy - 2}}, 2, NIGHT);
    strokeLine(g, {{(hx + 4) * SQ, hy - 2}, {(hx + 10) * SQ, hy - 2}}, 2, NIGHT);
  } else {
    roundDot(g, (hx - 7) * SQ, hy - 2, 3.2, NIGHT);
    roundDot(g, (hx + 7) * SQ, hy - 2, 3.2, NIGHT);
    roundDot(g, (hx - 6) * SQ, hy - 3.2, 1.1, 0xFFFFFF);
    roundDot(g, (hx + 8) * SQ, hy - 3.2, 1.1, 0xFFFFFF);
  }
  fillPolygon(g, {{(hx - 2) * SQ, hy + 3}, {(hx + 2) * SQ, hy + 3}, {hx * SQ, hy + 6}}, 0xE2557A);
  // Each whisker's outer end shifts by (dy - 6) * 0.8, so the upper one rises by 1.6 and the lower
  // one drops by 1.6.
  for (double side : {-1.0, 1.0})
    for (double dy : {4.0, 8.0})
      strokeLine(g, {{(hx + side * 8) * SQ, hy + dy}, {(hx + side * 22) * SQ, hy + dy + (dy - 6) * 0.8}}, 0.8, 0xFFFFFF,
                 0.8);
  return shape;
}

std::shared_ptr<rt::MovieClip> cat() {
  // Five drawings serve the whole timeline; the frames place these same shapes again and again.
  auto walkA = catPose(0, false, false, 0);
  auto walkB = catPose(1, false, false, 1);
  auto sit = catPose(0, true, false, 0);
  auto sitTail = catPose(0, true, false, 1);
  auto blink = catPose(0, true, true, 0);
  std::vector<Frame> frames;
  constexpr int WALK_END = 48;
  constexpr double START_X = -50, SIT_X = 182;
  for (int f = 1; f <= CAT_FRAMES; ++f) {
    if (f <= WALK_END) {
      const double t = (f - 1) / double(WALK_END - 1);
      // The walk slows towards its end: progress is 1 - 0.35u² - 0.65u with u = 1 - t. It gives 0
      // at the start, 0.5875 at half time (x about 86) and 1 at the seat.
      const double x = lerp(START_X, SIT_X, 1 - (1 - t) * (1 - t) * 0.35 - 0.65 * (1 - t));
      // The step changes when f reaches a multiple of 4: frames 1 to 3 show walkA, 4 to 7 walkB.
      // Lifting walkB by 2 makes the cat bob.
      const bool stepA = (f / 4) % 2 == 0;
      frames.push_back({at(stepA ? walkA : walkB, x, FLOOR_Y - (stepA ? 0 : 2))});
    } else {
      // The tail flicks on frames 54 to 59 and 66 to 71. The blink has its tail at 0 and falls
      // between them, so the tail does not jump.
      std::shared_ptr<rt::Shape> pose = (f >= 62 && f <= 64) ? blink : ((f / 6) % 2 ? sitTail : sit);
      frames.push_back({at(pose, SIT_X, FLOOR_Y)});
    }
  }
  return clipOf("cat", std::move(frames));
}

}  // namespace

PellmoorSplashParts buildPellmoorSplash(rt::MovieClip& splash) {
  // Each part is built once and placed on every frame, so the returned pointers refer to the very
  // objects on the timeline.
  PellmoorSplashParts parts{logo(), playButton(), cat()};
  auto back = backdrop();
  // The logo grows in on frames 1 to 14, rests until 45, swells once until 55 and fades out with
  // the scene until 90.
  for (int f = 1; f <= SPLASH_FRAMES; ++f) {
    double logoScale = 1, logoAlpha = 1, fade = 1;
    if (f <= 14) {
      const double t = (f - 1) / 13.0;
      logoScale = lerp(0.4, 1, ease(t)) / 1.0;
      logoAlpha = std::min(1.0, t * 1.8);
    } else if (f > 45 && f <= 55) {
      // Half a sine wave peaks at 1.06 on frame 50 and is back at 1 on frame 55, so the closing
      // zoom starts without a jump.
      logoScale = 1 + 0.06 * std::sin((f - 45) / 10.0 * M_PI);
    } else if (f > 55) {
      const double t = (f - 55) / double(SPLASH_FRAMES - 55);
      fade = 1 - t;
      logoScale = 1 + 0.18 * t;
      logoAlpha = fade;
    }
    // Placements are listed from back to front. The button takes neither scale nor opacity from
    // this loop; its own timeline shows and hides it.
    splash.addFrame({at(back, 0, 0, 1, 1, 0, fade), at(parts.cat, 0, 0, 1, 1, 0, fade),
                     at(parts.linkMC, LOGO_X, LOGO_Y, logoScale, logoScale, 0, logoAlpha),
                     at(parts.playButton, BUTTON_X, BUTTON_Y)});
  }
  return parts;
}

}  // namespace game::art
