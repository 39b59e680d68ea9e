#pragma once
// A recorded list of vector drawing commands (fills, strokes, rectangles, rounded rectangles, circles,
// paths, gradients) that the renderer replays and hit testing fills. Owned by its display object.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rt/core/CHandles.h"
#include "rt/display/Geometry.h"

namespace rt {

enum class GradientType { Linear, Radial };

struct GradientStop {
  double ratio;  // 0..255 as in authoring tools, kept as given
  std::uint32_t color;
  double alpha;
};

struct Gradient {
  GradientType type = GradientType::Linear;
  std::vector<GradientStop> stops;
  // Maps the unit gradient box (-819.2..819.2 in authoring units) onto the shape; createBox builds it.
  Matrix matrix;
  // The matrix of a gradient box of the given size, rotated by radians, at (tx, ty).
  static Matrix createBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);
};

class Graphics {
public:
  // Any change bumps the version so cached rasters know to redraw.
  std::uint64_t version() const { return version_; }

  void clear();
  void beginFill(std::uint32_t color, double alpha = 1);
  void beginGradientFill(const Gradient& gradient);
  void endFill();
  void lineStyle(double thickness, std::uint32_t color = 0, double alpha = 1);
  void lineGradientStyle(const Gradient& gradient);
  void noLine();

  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double cx, double cy, double x, double y);
  void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void drawRect(double x, double y, double w, double h);
  void drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH = -1);
  void drawCircle(double x, double y, double r);
  void drawEllipse(double x, double y, double w, double h);
  // A closed polygon from a list of points.
  void drawPolygon(const std::vector<Point>& points);

  // A drawing for Shape::shareGraphics. Made in the runtime, so it may outlive the module that
  // recorded it.
  static std::shared_ptr<const Graphics> share(Graphics drawing);

  bool empty() const { return commands_.empty(); }
  // Bounds of everything drawn, strokes included.
  Rect bounds() const;
  // A rectangle (local coordinates) that the drawing covers with full opacity, for the renderer to
  // leave out what lies under it: the largest rectangle that is a path of its own filled with an
  // opaque colour or a gradient of opaque stops. Empty when there is none.
  Rect opaqueRect() const;

  // Replays the commands on a cairo context (cairo_t*); the renderer and hit testing use this.
  void replay(cairo_t* cr) const;
  // True when the point (local coordinates) is inside a filled area or on a stroke.
  bool hitTest(double x, double y) const;

  enum class Op { Fill, GradientFill, EndFill, Line, LineGradient, NoLine, Move, LineTo, Curve, Cubic, Rect, RoundRect,
                  Ellipse, Clear };
  struct Command {
    Op op;
    double v[6];
    std::uint32_t color;
    int gradient;  // index into gradients_
  };

private:
  void push(Command command);
  void growBounds(double x, double y);

  std::vector<Command> commands_;
  std::vector<Gradient> gradients_;
  std::uint64_t version_ = 0;
  mutable std::uint64_t opaqueVersion_ = ~std::uint64_t{0};
  mutable Rect opaqueRect_{};
  Rect bounds_{};
  bool hasBounds_ = false;
  double lineWidth_ = 0;
  double maxLineWidth_ = 0;
  Point pen_{};
};

}  // namespace rt
