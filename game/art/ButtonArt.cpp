// Buttons and icons of the screens: glossy pills with captions, the small square icons and the sound
// icon with its on and off frames.
#include <cmath>

#include "art/ScreenArt.h"
#include "art/ScreenArtKit.h"

namespace game::art {

namespace {

// Draws the finished pictures of the buttons and small icons from vector shapes and text under
// soft shadows. A caption button looks up its face colour here and derives its end radius and text
// size from its height. The square icons draw a white glyph into a shape of their own, which
// iconOf lays over a body of the given colour. Glyph coordinates are fractions of the icon's side,
// which glyph() turns into squeezed units around the centre. Nothing is kept between calls, so a
// picture can be changed without touching another.
std::uint32_t baseColor(ButtonColor color) {
  switch (color) {
    case ButtonColor::Orange: return 0xFF9A1F;
    case ButtonColor::Green: return 0x56C23A;
    case ButtonColor::Blue: return 0x3A9CF0;
    case ButtonColor::Purple: return 0x9D68E6;
    case ButtonColor::Pink: return 0xFF6B8E;
  }
  // Reached only by a value outside the enumerators, which gets the orange face.
  return 0xFF9A1F;
}

constexpr double ICON = 30;
constexpr double ICON_RADIUS = 9;

// Icon glyphs are drawn in a square box of side 1 around the centre, squeezed like everything round.
rt::Point glyph(double x, double y, double scale) { return {x * scale * SQ, y * scale}; }

std::shared_ptr<rt::Shape> iconBody(std::uint32_t base) {
  auto body = newShape();
  glossyBody(body->graphics(), ICON, ICON, ICON_RADIUS, base);
  return body;
}

void drawCross(rt::Graphics& g, double scale, std::uint32_t color, double width) {
  // At scale 30 an arm ends 0.28 * 30 = 8.4 down and 8.4 * SQ = 6.56 across; the screen scale of
  // 1.6 by 1.25 makes both 10.5, a true diagonal.
  strokeLine(g, {glyph(-0.28, -0.28, scale), glyph(0.28, 0.28, scale)}, width, color);
  strokeLine(g, {glyph(0.28, -0.28, scale), glyph(-0.28, 0.28, scale)}, width, color);
}

void drawSpeaker(rt::Graphics& g, double scale, std::uint32_t color) {
  fillPolygon(g,
              {glyph(-0.36, -0.12, scale), glyph(-0.2, -0.12, scale), glyph(0.02, -0.32, scale),
               glyph(0.02, 0.32, scale), glyph(-0.2, 0.12, scale), glyph(-0.36, 0.12, scale)},
              color);
}

void drawWaves(rt::Graphics& g, double scale, std::uint32_t color) {
  for (double r : {0.16, 0.3}) {
    // Ends the fill first, so that the wave is a bare stroke.
    g.endFill();
    g.lineStyle(2.2, color);
    g.moveTo(glyph(0.1 + r * 0.5, -r, scale).x, glyph(0, -r, scale).y);
    // A quadratic curve gets halfway to its control point, so the wave bulges to 0.1 + r: for r =
    // 0.16 the ends lie at 0.18, the control at 0.34 and the crest at 0.26.
    g.curveTo(glyph(0.1 + r * 1.5, 0, scale).x, 0, glyph(0.1 + r * 0.5, r, scale).x, glyph(0, r, scale).y);
    g.noLine();
  }
}

// Lays the glyph shape over the body; the holder is what the screens size and place.
std::shared_ptr<rt::Container> iconOf(std::uint32_t base, const std::shared_ptr<rt::Shape>& glyphShape) {
  auto holder = newContainer();
  holder->addChild(iconBody(base));
  // The glyph's tight shadow is a darker tone of its own body; the holder's wider one falls around
  // the whole icon.
  glyphShape->setFilters({softShadow(1, 0.5, 1, darken(base, 0.5))});
  holder->addChild(glyphShape);
  holder->setFilters({softShadow(2, 0.35, 3)});
  return holder;
}

}  // namespace

std::shared_ptr<rt::Container> makeCaptionButton(const std::string& caption, ButtonColor color, double width,
                                                 double height) {
  const std::uint32_t base = baseColor(color);
  auto button = newContainer();
  auto body = newShape();
  // A radius of half the height rounds the ends fully, 21 for the usual 42.
  glossyBody(body->graphics(), width, height, height / 2, base);
  button->addChild(body);
  button->addChild(outlinedLabel(caption, captionSize(height), 0xFFFFFF, darken(base, 0.45), 2, 0, -1.5));
  button->setFilters({softShadow(3, 0.35, 4)});
  return button;
}

std::shared_ptr<rt::Container> makeIconButton(Icon icon) {
  auto glyphShape = newShape();
  rt::Graphics& g = glyphShape->graphics();
  switch (icon) {
    case Icon::Close:
      drawCross(g, ICON, 0xFFFFFF, 4);
      return iconOf(0xF2574E, glyphShape);
    case Icon::MoreGames:
      for (double gx : {-0.17, 0.17})
        for (double gy : {-0.17, 0.17}) {
          g.beginFill(0xFFFFFF);
          // Centres lie 5.1 above and below the middle and squares are 7.8 tall, which leaves a
          // gap of 2.4 between the rows.
          roundRect(g, glyph(gx, gy, ICON).x, glyph(gx, gy, ICON).y, 0.26 * ICON * SQ, 0.26 * ICON, 2);
          g.endFill();
        }
      return iconOf(0x9D68E6, glyphShape);
  }
  // For a value outside the enumerators: the purple body with an empty glyph.
  return iconOf(0x9D68E6, glyphShape);
}

std::shared_ptr<rt::MovieClip> makeSoundIcon() {
  auto on = newShape();
  drawSpeaker(on->graphics(), ICON, 0xFFFFFF);
  drawWaves(on->graphics(), ICON, 0xFFFFFF);
  auto off = newShape();
  drawSpeaker(off->graphics(), ICON, 0xFFFFFF);
  rt::Graphics& g = off->graphics();
  // The small cross is centred at x 0.26, in the place the waves take on the other frame, so the
  // speaker stays put when the frames change.
  strokeLine(g, {glyph(0.14, -0.14, ICON), glyph(0.38, 0.14, ICON)}, 2.6, 0xFFFFFF);
  strokeLine(g, {glyph(0.38, -0.14, ICON), glyph(0.14, 0.14, ICON)}, 2.6, 0xFFFFFF);
  auto onIcon = iconOf(0x3A9CF0, on);
  auto offIcon = iconOf(0x8A9BB0, off);
  return clipOf("soundIcon", {{at(onIcon)}, {at(offIcon)}});
}

std::shared_ptr<rt::Container> makeMailButton() {
  constexpr double W = 150, H = 30;
  const std::uint32_t base = 0x27B9AE;
  auto button = newContainer();
  auto body = newShape();
  glossyBody(body->graphics(), W, H, H / 2, base);
  button->addChild(body);
  // The envelope, left of the caption.
  auto envelope = newShape();
  rt::Graphics& g = envelope->graphics();
  // The envelope's centre is at -75 + 22 = -53 and it spans about -61.6 to -44.4.
  const double ex = -W / 2 + 22, ew = 22 * SQ, eh = 15;
  g.beginFill(0xFFFFFF);
  g.drawRoundRect(ex - ew / 2, -eh / 2, ew, eh, 3 * SQ, 3);
  g.endFill();
  // The flap runs from one top corner down to just below the middle and up to the other, drawn
  // after the white fill to show on it.
  strokeLine(g, {{ex - ew / 2 + 1, -eh / 2 + 1.5}, {ex, 1.5}, {ex + ew / 2 - 1, -eh / 2 + 1.5}}, 1.6, darken(base, 0.2));
  button->addChild(envelope);
  // Centred 9 right of the middle to leave room for the envelope.
  button->addChild(outlinedLabel("Mail us", 17, 0xFFFFFF, darken(base, 0.45), 1.5, 9, -1));
  button->setFilters({softShadow(2, 0.35, 3)});
  return button;
}

}  // namespace game::art
