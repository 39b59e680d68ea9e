/*
 * Builds the gradients, text, outlines and filters from which the screens' pictures are put
 * together. Shapes are appended to a graphics object that the caller owns, while labels and
 * containers come back as new objects for the caller to place. Round forms are narrowed by SQ
 * about their centre, but the centre itself is taken as given, so callers squeeze positions
 * themselves.
 */
#include "art/ScreenArtKit.h"

#include <cmath>

namespace game::art {

rt::Gradient verticalStops(double top, double bottom, const std::vector<std::uint32_t>& colors, double left,
                           double width) {
  rt::Gradient gradient;
  gradient.type = rt::GradientType::Linear;
  const std::size_t n = colors.size();
  // Positions run from 0 to 255 in even steps, so three colours land on 0, 127.5 and 255. A single
  // colour stays at 0, which avoids a division by zero.
  for (std::size_t i = 0; i < n; ++i)
    gradient.stops.push_back({n > 1 ? 255.0 * static_cast<double>(i) / static_cast<double>(n - 1) : 0, colors[i], 1});
  gradient.matrix = rt::Gradient::createBox(width, bottom - top, M_PI / 2, left, top);
  return gradient;
}

std::shared_ptr<rt::TextField> label(const std::string& text, double size, std::uint32_t color, double cx, double cy,
                                     const std::string& font, double sx, bool bold) {
  auto field = rt::make<rt::TextField>();
  rt::TextFormat format;
  format.font = font;
  format.size = size;
  format.color = color;
  format.bold = bold;
  format.align = rt::TextAlign::Center;
  field->setFormat(format);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setText(text);
  const double w = field->textWidth() + 4;
  const double h = field->textHeight() + 4;
  field->setFieldSize(w, h);
  field->setScaleX(sx);
  // The scale narrows what is drawn, so half the scaled width is subtracted: a field 100 wide at
  // the default squeeze starts 39.06 left of cx.
  field->setPosition(cx - w * sx / 2, cy - h / 2);
  return field;
}

std::shared_ptr<rt::Container> outlinedLabel(const std::string& text, double size, std::uint32_t fill,
                                             std::uint32_t outline, double thickness, double cx, double cy,
                                             const std::string& font, double sx) {
  auto holder = newContainer();
  holder->setMouseChildren(false);
  holder->setMouseEnabled(false);
  constexpr int STEPS = 12;
  for (int i = 0; i < STEPS; ++i) {
    const double a = 2 * M_PI * i / STEPS;
    // Copies sit every 30 degrees around the text, and the fill copy added afterwards covers their
    // middle. At thickness 7 neighbours are up to 3.6 apart; a much thicker outline needs more
    // steps to stay smooth.
    holder->addChild(label(text, size, outline, cx + std::cos(a) * thickness * sx, cy + std::sin(a) * thickness, font, sx));
  }
  holder->addChild(label(text, size, fill, cx, cy, font, sx));
  return holder;
}

void roundRect(rt::Graphics& g, double cx, double cy, double w, double h, double radius) {
  // The corner arguments are diameters: radius 12 gives 18.75 by 24, which is 30 by 30 on screen.
  // The width w is not squeezed here.
  g.drawRoundRect(cx - w / 2, cy - h / 2, w, h, 2 * radius * SQ, 2 * radius);
}

void glossyBody(rt::Graphics& g, double w, double h, double radius, std::uint32_t base) {
  const double top = -h / 2, bottom = h / 2;
  // Rim: a darker outline, one unit all round.
  g.noLine();
  g.beginFill(darken(base, 0.35));
  roundRect(g, 0, 0, w, h, radius);
  g.endFill();
  // Face: light at the top, the colour itself, a deeper tone at the bottom.
  g.beginGradientFill(verticalStops(top + 1.5, bottom - 1.5, {lighten(base, 0.35), base, darken(base, 0.18)}, -w / 2, w));
  roundRect(g, 0, 0, w - 3 * SQ * 1.0, h - 3, radius - 1.5);
  g.endFill();
  // Sheen over the upper half.
  rt::Gradient sheen = verticalStops(top + 3, 0, {0xFFFFFF, 0xFFFFFF}, -w / 2, w);
  sheen.stops[0].alpha = 0.55;
  sheen.stops[1].alpha = 0.08;
  g.beginGradientFill(sheen);
  // For h 55 the sheen runs from y -24.5 to exactly 0. The floor of 2 keeps its corners rounded
  // when the radius is small.
  roundRect(g, 0, top / 2 + 1.5, w - 10 * SQ, h / 2 - 3, std::max(2.0, radius - 4));
  g.endFill();
}

void roundDot(rt::Graphics& g, double cx, double cy, double r, std::uint32_t color, double alpha) {
  g.noLine();
  g.beginFill(color, alpha);
  g.drawEllipse(cx - r * SQ, cy - r, 2 * r * SQ, 2 * r);
  g.endFill();
}

std::vector<rt::Point> starPoints(double cx, double cy, double outer, double inner, int points, double rotationDeg) {
  std::vector<rt::Point> out;
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate, so five points give ten vertices 36 degrees apart, starting with
    // a tip.
    const double r = i % 2 ? inner : outer;
    const double a = (rotationDeg + 180.0 * i / points) * M_PI / 180;
    out.push_back({cx + std::cos(a) * r * SQ, cy + std::sin(a) * r});
  }
  return out;
}

rt::DropShadowFilter softShadow(double distance, double alpha, double blur, std::uint32_t color) {
  return rt::DropShadowFilter{.distance = distance, .angle = 90, .color = color, .alpha = alpha, .blurX = blur, .blurY = blur};
}

std::shared_ptr<rt::Container> newContainer(const std::string& name) {
  auto c = rt::make<rt::Container>();
  if (!name.empty()) c->setName(name);
  return c;
}

}  // namespace game::art
