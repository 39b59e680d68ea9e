#pragma once
// Drawing helpers shared by the art families: the tile's isometric geometry, colour mixing, filled
// and stroked shapes, and building a timeline clip from frame lists. Loop thread only.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "rt/display/Graphics.h"
#include "rt/display/MovieClip.h"
#include "rt/display/Shape.h"

namespace game::art {

using ClipPtr = std::shared_ptr<rt::MovieClip>;
using ShapePtr = std::shared_ptr<rt::Shape>;
using Frame = std::vector<rt::FramePlacement>;

// The tile is drawn at cell scale around its registration point: 120.9 wide and 89.85 high, its top
// face a rhombus 71.85 high centred 9 above the registration point, over a side band 18 high.
constexpr double TILE_HALF_W = 60.45;
constexpr double TILE_HALF_H = 44.925;
constexpr double FACE_HALF_H = 35.925;
constexpr double FACE_CY = -9;
constexpr double BAND = 18;

// A point of the top face: u runs along direction 0 (down and right), v along direction 1 (down and
// left), both from -1 to 1 across the face; lift raises the point above the face.
rt::Point iso(double u, double v, double lift = 0);
// The unit steps of u and v on screen.
constexpr double ISO_DX = TILE_HALF_W / 2;
constexpr double ISO_DY = FACE_HALF_H / 2;
// Forward and sideways unit vectors (in u, v) of a direction; sideways is the next direction.
void directionAxes(int direction, double& fu, double& fv, double& su, double& sv);
// A point given along a direction's axes: f forward, s to its right.
rt::Point isoAlong(int direction, double f, double s, double lift = 0, double cu = 0, double cv = 0);

std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t);
inline std::uint32_t lighten(std::uint32_t c, double t) { return mix(c, 0xFFFFFF, t); }
inline std::uint32_t darken(std::uint32_t c, double t) { return mix(c, 0x000000, t); }

ShapePtr newShape();
// A new shape showing the drawing that draw records. A family's drawing depends on nothing but what
// it is drawn for, which its key names (keys are unique across the families), so each drawing is
// recorded once for the life of the module and shared by every later shape: the twenty tiles of a
// level cost one recording, not twenty, and a rebuilt level none.
ShapePtr drawnShape(const std::string& key, const std::function<void(rt::Graphics&)>& draw);
// The key of a drawing made from a family's name and the numbers it is drawn for, exactly.
std::string drawingKey(const char* family, std::initializer_list<double> values);
void fillPolygon(rt::Graphics& g, const std::vector<rt::Point>& points, std::uint32_t color, double alpha = 1);
void outlinePolygon(rt::Graphics& g, const std::vector<rt::Point>& points, double width, std::uint32_t color,
                    double alpha = 1);
void strokeLine(rt::Graphics& g, const std::vector<rt::Point>& points, double width, std::uint32_t color,
                double alpha = 1);
void fillEllipse(rt::Graphics& g, double cx, double cy, double rx, double ry, std::uint32_t color, double alpha = 1);
void outlineEllipse(rt::Graphics& g, double cx, double cy, double rx, double ry, double width, std::uint32_t color,
                    double alpha = 1);
// A circle of radius r (in u, v units) on the face, as the ellipse it projects to.
void fillIsoCircle(rt::Graphics& g, double cu, double cv, double r, double lift, std::uint32_t color,
                   double alpha = 1);
void outlineIsoCircle(rt::Graphics& g, double cu, double cv, double r, double lift, double width,
                      std::uint32_t color, double alpha = 1);
// The rhombus of the face scaled by s (1: the whole face), raised by lift.
std::vector<rt::Point> faceRhombus(double s, double lift = 0);
// A vertical linear gradient from top to bottom over [top, bottom].
rt::Gradient verticalGradient(double top, double bottom, std::uint32_t from, std::uint32_t to, double left = -60,
                              double width = 120);
rt::Gradient radialGradient(double cx, double cy, double rx, double ry, std::vector<rt::GradientStop> stops);

rt::FramePlacement at(std::shared_ptr<rt::DisplayObject> object, double x = 0, double y = 0, double scaleX = 1,
                      double scaleY = 1, double rotation = 0, double alpha = 1);
// A stopped clip named name with one frame per list.
ClipPtr clipOf(const std::string& name, std::vector<Frame> frames);
// A stopped clip named name showing one shape on its only frame.
ClipPtr stillClip(const std::string& name, ShapePtr shape);

}  // namespace game::art
