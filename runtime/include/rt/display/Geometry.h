/*
 * Value types for 2D layout: rectangles answer overlap and bounds questions, and matrices carry
 * points and rectangles between coordinate spaces. A transform is built with compose, chained with
 * operator* and undone with inverted. Nothing here throws or reports an error; degenerate input
 * comes back as an empty rectangle or an all-zero matrix, so callers test for that themselves.
 */
#pragma once
// Points, rectangles and 2D affine matrices of the display runtime.
#include <algorithm>
#include <cmath>

namespace rt {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  // The negated comparisons make a NaN size count as empty, along with zero and negative sizes.
  bool empty() const { return !(width > 0) || !(height > 0); }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  // The right and bottom edges are excluded, so a point on the border of two adjoining rectangles
  // belongs to one of them.
  bool contains(double px, double py) const { return px >= x && py >= y && px < right() && py < bottom(); }
  bool intersects(const Rect& o) const {
    return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
  // An empty operand is ignored, position included, so a default Rect can seed an accumulating
  // union without pulling in 0,0.
  Rect united(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
  Rect intersected(const Rect& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
  }
  Rect inflated(double d) const { return {x - d, y - d, width + 2 * d, height + 2 * d}; }
  bool operator==(const Rect&) const = default;
};

// A rectangle of whole device pixels (damaged areas of a frame).
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (the usual 2D display convention).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Scale, then rotate (degrees), then translate: the transform of a display object.
  static Matrix compose(double x, double y, double sx, double sy, double rotationDeg) {
    // Skipping the trigonometry keeps b and c exactly zero, which axisAligned() compares for; at
    // 180 degrees sin leaves a tiny residue and that test fails.
    if (rotationDeg == 0) return {sx, 0, 0, sy, x, y};
    double r = rotationDeg * M_PI / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }

  // this applied after `inner`: (this * inner)(p) = this(inner(p)).
  Matrix operator*(const Matrix& m) const {
    // Order matters: translation(10, 0) * scaling(2, 2) takes x = 3 to 16, the reverse order to
    // 26.
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
            a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  double determinant() const { return a * d - b * c; }
  Matrix inverted() const {
    double det = determinant();
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
  Rect apply(const Rect& r) const {
    if (r.empty()) return {};
    // All four corners are needed because rotation or a negative scale can make any of them the
    // extreme; the result is their enclosing upright box.
    Point p[4] = {apply(Point{r.x, r.y}), apply(Point{r.right(), r.y}), apply(Point{r.x, r.bottom()}),
                  apply(Point{r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (auto& q : p) {
      l = std::min(l, q.x), t = std::min(t, q.y), rr = std::max(rr, q.x), bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
  }
  bool axisAligned() const { return b == 0 && c == 0; }
  bool operator==(const Matrix&) const = default;
};

}  // namespace rt
