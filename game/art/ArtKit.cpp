/*
 * Maps tile coordinates to screen points, records vector drawings and packs the resulting shapes
 * into timeline clips. Everything placed on a tile passes through iso, so directions, circles and
 * rhombuses all agree with the tile's face. The fill and stroke helpers each end with no fill open
 * and no line style set, so they can be called one after another and the later call paints over
 * the earlier. Recordings in drawnShape are the only state kept between calls; at, clipOf and
 * stillClip then turn shapes into frames.
 */
#include "art/ArtKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "rt/display/DisplayObject.h"

namespace game::art {

// Lift is subtracted because screen y grows downwards. For example, iso(1, 0) is (30.225, 8.9625),
// and iso(1, 1) is the face's bottom corner at (0, 26.925).
rt::Point iso(double u, double v, double lift) {
  return {(u - v) * ISO_DX, FACE_CY + (u + v) * ISO_DY - lift};
}

void directionAxes(int direction, double& fu, double& fv, double& su, double& sv) {
  static constexpr double U[] = {1, 0, -1, 0};
  static constexpr double V[] = {0, 1, 0, -1};
  // The remainder of a negative number is negative in C++, so 4 is added before the second
  // remainder: -1 becomes 3 and stays inside the tables.
  const int d = ((direction % 4) + 4) % 4;
  const int s = (d + 1) % 4;
  fu = U[d], fv = V[d], su = U[s], sv = V[s];
}

// With direction 1, f 0.5 and s 0.2 around the centre, u is -0.2 and v is 0.5, because sideways
// for direction 1 is direction 2, which runs along negative u.
rt::Point isoAlong(int direction, double f, double s, double lift, double cu, double cv) {
  double fu, fv, su, sv;
  directionAxes(direction, fu, fv, su, sv);
  return iso(cu + f * fu + s * su, cv + f * fv + s * sv, lift);
}

std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
  // Outside 0 to 1 a channel could leave 0 to 255 and spill into its neighbours. Halfway from
  // 0xFF9A1F to black gives 0x804D10, as halves round up.
  t = std::clamp(t, 0.0, 1.0);
  auto channel = [&](int shift) {
    double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    return static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

ShapePtr newShape() {
  auto shape = rt::make<rt::Shape>();
  shape->setMouseEnabled(false);
  return shape;
}

// When the key is already known, draw is not called at all. Anything it captures that the key does
// not hold would therefore show whatever was recorded first. Entries are not removed, so keys
// should come from a small fixed set of values.
ShapePtr drawnShape(const std::string& key, const std::function<void(rt::Graphics&)>& draw) {
  // Plain drawing commands, no display objects: they outlive any one runtime safely.
  static std::unordered_map<std::string, std::shared_ptr<const rt::Graphics>> drawings;
  auto it = drawings.find(key);
  if (it == drawings.end()) {
    rt::Graphics recorded;
    draw(recorded);
    // The entry is added only once draw has finished, so a draw that throws leaves no half-made
    // drawing behind.
    it = drawings.emplace(key, rt::Graphics::share(std::move(recorded))).first;
  }
  auto shape = newShape();
  shape->shareGraphics(it->second);
  return shape;
}

std::string drawingKey(const char* family, std::initializer_list<double> values) {
  // The numbers' bytes, not their text: exact, and no formatting on every shape made.
  std::string key = family;
  key.reserve(key.size() + 1 + values.size() * sizeof(double));
  key += '|';
  for (double v : values) {
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    key.append(bytes, sizeof v);
  }
  return key;
}

void fillPolygon(rt::Graphics& g, const std::vector<rt::Point>& points, std::uint32_t color, double alpha) {
  g.noLine();
  g.beginFill(color, alpha);
  g.drawPolygon(points);
  g.endFill();
}

void outlinePolygon(rt::Graphics& g, const std::vector<rt::Point>& points, double width, std::uint32_t color,
                    double alpha) {
  // Ending the fill first keeps a fill left open by the caller from flooding the outline's inside.
  g.endFill();
  g.lineStyle(width, color, alpha);
  g.drawPolygon(points);
  g.noLine();
}

void strokeLine(rt::Graphics& g, const std::vector<rt::Point>& points, double width, std::uint32_t color,
                double alpha) {
  // This also protects the read of points[0] from an empty list.
  if (points.size() < 2) return;
  g.endFill();
  g.lineStyle(width, color, alpha);
  g.moveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) g.lineTo(points[i].x, points[i].y);
  g.noLine();
}

void fillEllipse(rt::Graphics& g, double cx, double cy, double rx, double ry, std::uint32_t color, double alpha) {
  if (rx <= 0 || ry <= 0) return;
  g.noLine();
  g.beginFill(color, alpha);
  // drawEllipse takes the top left corner and full size of the bounding box, not a centre and
  // radii.
  g.drawEllipse(cx - rx, cy - ry, 2 * rx, 2 * ry);
  g.endFill();
}

void outlineEllipse(rt::Graphics& g, double cx, double cy, double rx, double ry, double width, std::uint32_t color,
                    double alpha) {
  if (rx <= 0 || ry <= 0) return;
  g.endFill();
  g.lineStyle(width, color, alpha);
  g.drawEllipse(cx - rx, cy - ry, 2 * rx, 2 * ry);
  g.noLine();
}

void fillIsoCircle(rt::Graphics& g, double cu, double cv, double r, double lift, std::uint32_t color, double alpha) {
  rt::Point c = iso(cu, cv, lift);
  // On a circle of radius r, both u - v and u + v reach at most r times the square root of 2,
  // hence the factor. A radius of 0.78 gives an ellipse about 33.3 by 19.8 in half-axes.
  fillEllipse(g, c.x, c.y, r * ISO_DX * std::sqrt(2.0), r * ISO_DY * std::sqrt(2.0), color, alpha);
}

void outlineIsoCircle(rt::Graphics& g, double cu, double cv, double r, double lift, double width, std::uint32_t color,
                      double alpha) {
  rt::Point c = iso(cu, cv, lift);
  outlineEllipse(g, c.x, c.y, r * ISO_DX * std::sqrt(2.0), r * ISO_DY * std::sqrt(2.0), width, color, alpha);
}

// The corners run top, right, bottom, left, so the polygon's edges do not cross.
std::vector<rt::Point> faceRhombus(double s, double lift) {
  return {iso(-s, -s, lift), iso(s, -s, lift), iso(s, s, lift), iso(-s, s, lift)};
}

rt::Gradient verticalGradient(double top, double bottom, std::uint32_t from, std::uint32_t to, double left,
                              double width) {
  rt::Gradient gradient;
  gradient.type = rt::GradientType::Linear;
  gradient.stops = {{0, from, 1}, {255, to, 1}};
  // The quarter turn makes the ramp run down the box instead of across it.
  gradient.matrix = rt::Gradient::createBox(width, bottom - top, M_PI / 2, left, top);
  return gradient;
}

rt::Gradient radialGradient(double cx, double cy, double rx, double ry, std::vector<rt::GradientStop> stops) {
  rt::Gradient gradient;
  gradient.type = rt::GradientType::Radial;
  gradient.stops = std::move(stops);
  gradient.matrix = rt::Gradient::createBox(2 * rx, 2 * ry, 0, cx - rx, cy - ry);
  return gradient;
}

rt::FramePlacement at(std::shared_ptr<rt::DisplayObject> object, double x, double y, double scaleX, double scaleY,
                      double rotation, double alpha) {
  rt::FramePlacement p;
  p.object = std::move(object);
  p.x = x, p.y = y, p.scaleX = scaleX, p.scaleY = scaleY, p.rotation = rotation, p.alpha = alpha;
  return p;
}

// One object may stand in several frames, as the pad does in makeFinish; only what changes needs a
// shape per frame.
ClipPtr clipOf(const std::string& name, std::vector<Frame> frames) {
  auto clip = rt::make<rt::MovieClip>();
  clip->setName(name);
  for (auto& frame : frames) clip->addFrame(std::move(frame));
  clip->stop();
  return clip;
}

ClipPtr stillClip(const std::string& name, ShapePtr shape) {
  std::vector<Frame> frames;
  frames.push_back({at(std::move(shape))});
  return clipOf(name, std::move(frames));
}

}  // namespace game::art
