#include "rt/display/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rt/render/CairoUtil.h"

namespace rt {

namespace {
constexpr std::size_t INITIAL_COMMANDS = 32;
}  // namespace

// Gradients live in a square from -819.2 to 819.2, so dividing by 1638.4 scales it to the wanted
// size. With width 200, rotation 0 and tx 0, the ends -819.2 and 819.2 land on 0 and 200. The
// rotation is in radians and is applied before the stretch to width and height.
Matrix Gradient::createBox(double width, double height, double rotation, double tx, double ty) {
  double cs = std::cos(rotation), sn = std::sin(rotation);
  return {cs * width / 1638.4, sn * height / 1638.4, -sn * width / 1638.4, cs * height / 1638.4,
          tx + width / 2, ty + height / 2};
}

std::shared_ptr<const Graphics> Graphics::share(Graphics drawing) {
  return std::make_shared<const Graphics>(std::move(drawing));
}

void Graphics::push(Command command) {
  // Most drawings have a few dozen commands: one allocation instead of a doubling series.
  if (commands_.empty() && commands_.capacity() == 0) commands_.reserve(INITIAL_COMMANDS);
  commands_.push_back(command);
  // Every recorded command counts as a change, which outdates the cached opaque rectangle and
  // anything else keyed on the version.
  ++version_;
}

// Takes in the point with half the line width around it: a width of 4 at (10, 10) covers 8 to 12
// both ways. The round joins and caps that replay() sets reach no farther. With no line the box is
// just the point.
void Graphics::growBounds(double x, double y) {
  double half = lineWidth_ / 2;
  Rect r{x - half, y - half, 2 * half, 2 * half};
  // The flag is needed because an empty box at the origin would otherwise pull the origin into the
  // bounds.
  if (!hasBounds_) {
    bounds_ = {x - half, y - half, 2 * half, 2 * half};
    hasBounds_ = true;
  } else {
    double l = std::min(bounds_.x, r.x), t = std::min(bounds_.y, r.y);
    double rr = std::max(bounds_.right(), r.right()), b = std::max(bounds_.bottom(), r.bottom());
    bounds_ = {l, t, rr - l, b - t};
  }
}

void Graphics::clear() {
  commands_.clear();
  gradients_.clear();
  hasBounds_ = false;
  bounds_ = {};
  lineWidth_ = 0;
  pen_ = {};
  // The version goes on counting rather than restarting, so a cleared drawing never looks like an
  // earlier state.
  ++version_;
}

// The alpha travels in v[0] here, but in v[1] for lineStyle(), where v[0] is the width; walk()
// reads them accordingly.
void Graphics::beginFill(std::uint32_t color, double alpha) { push({Op::Fill, {alpha}, color, -1}); }

void Graphics::beginGradientFill(const Gradient& gradient) {
  // The gradient is copied, and its index stays valid because the list only shrinks in clear(),
  // together with the commands.
  gradients_.push_back(gradient);
  push({Op::GradientFill, {}, 0, static_cast<int>(gradients_.size() - 1)});
}

void Graphics::endFill() { push({Op::EndFill, {}, 0, -1}); }

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha) {
  // A hairline of 0 still shows as one pixel, as authoring tools draw it.
  lineWidth_ = std::max(thickness, 1.0);
  push({Op::Line, {lineWidth_, alpha}, color, -1});
}

// Changes only the paint of the line. The width comes from an earlier lineStyle(); without one it
// is 0 and nothing is stroked.
void Graphics::lineGradientStyle(const Gradient& gradient) {
  gradients_.push_back(gradient);
  push({Op::LineGradient, {}, 0, static_cast<int>(gradients_.size() - 1)});
}

void Graphics::noLine() {
  lineWidth_ = 0;
  push({Op::NoLine, {}, 0, -1});
}

// A move alone draws nothing, so the bounds are left as they are; the next line or curve takes in
// the pen position.
void Graphics::moveTo(double x, double y) {
  pen_ = {x, y};
  push({Op::Move, {x, y}, 0, -1});
}

void Graphics::lineTo(double x, double y) {
  growBounds(pen_.x, pen_.y);
  growBounds(x, y);
  pen_ = {x, y};
  push({Op::LineTo, {x, y}, 0, -1});
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
  growBounds(pen_.x, pen_.y);
  // A curve stays within the hull of its end and control points, so including the control point
  // may make the bounds too wide but never too narrow.
  growBounds(cx, cy);
  growBounds(x, y);
  pen_ = {x, y};
  push({Op::Curve, {cx, cy, x, y}, 0, -1});
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  growBounds(pen_.x, pen_.y);
  growBounds(c1x, c1y);
  growBounds(c2x, c2y);
  growBounds(x, y);
  pen_ = {x, y};
  push({Op::Cubic, {c1x, c1y, c2x, c2y, x, y}, 0, -1});
}

void Graphics::drawRect(double x, double y, double w, double h) {
  growBounds(x, y);
  // Two opposite corners span the box, whichever sign the width and height have.
  growBounds(x + w, y + h);
  push({Op::Rect, {x, y, w, h}, 0, -1});
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH) {
  // A negative height stands for "same as the width". Both sizes are full diameters, halved into
  // radii in addRoundRect().
  if (ellipseH < 0) ellipseH = ellipseW;
  growBounds(x, y);
  growBounds(x + w, y + h);
  push({Op::RoundRect, {x, y, w, h, ellipseW, ellipseH}, 0, -1});
}

void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }

void Graphics::drawEllipse(double x, double y, double w, double h) {
  growBounds(x, y);
  growBounds(x + w, y + h);
  push({Op::Ellipse, {x, y, w, h}, 0, -1});
}

void Graphics::drawPolygon(const std::vector<Point>& points) {
  if (points.empty()) return;
  moveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) lineTo(points[i].x, points[i].y);
  // Returns to the first point so that the outline is stroked on its last side too.
  lineTo(points[0].x, points[0].y);
}

Rect Graphics::bounds() const { return hasBounds_ ? bounds_ : Rect{}; }

namespace {

// The caller owns the returned pattern and must destroy it, as setSource() does.
cairo_pattern_t* makeGradient(const Gradient& g) {
  Matrix box = g.matrix;
  double det = box.determinant();
  // Written as a negated comparison so that a NaN determinant also lands here.
  if (!(std::abs(det) > 1e-12) || !std::isfinite(det)) {
    // A gradient box of no size has no inverse, and cairo would refuse the pattern and every later
    // drawing on the context. A linear gradient only varies along its box's first axis: any second
    // axis across it gives the same colours. Otherwise the box shows its last colour.
    bool firstAxis = std::hypot(box.a, box.b) > 1e-9;
    if (g.type == GradientType::Linear && firstAxis && std::isfinite(box.a) && std::isfinite(box.b)) {
      // A second axis at right angles and equally long makes the box invertible: (0.1, 0) gets (0,
      // 0.1), with determinant 0.01.
      box.c = -box.b;
      box.d = box.a;
    } else {
      if (g.stops.empty()) return cairo_pattern_create_rgba(0, 0, 0, 0);
      const GradientStop& last = g.stops.back();
      return cairo_pattern_create_rgba(((last.color >> 16) & 0xFF) / 255.0, ((last.color >> 8) & 0xFF) / 255.0,
                                       (last.color & 0xFF) / 255.0, last.alpha);
    }
  }
  cairo_pattern_t* p = g.type == GradientType::Linear ? cairo_pattern_create_linear(-819.2, 0, 819.2, 0)
                                                      : cairo_pattern_create_radial(0, 0, 0, 0, 0, 819.2);
  for (const auto& stop : g.stops) {
    // Ratios run from 0 to 255 and cairo's offsets from 0 to 1, so 51 becomes 0.2.
    double off = std::clamp(stop.ratio / 255.0, 0.0, 1.0);
    cairo_pattern_add_color_stop_rgba(p, off, ((stop.color >> 16) & 0xFF) / 255.0, ((stop.color >> 8) & 0xFF) / 255.0,
                                      (stop.color & 0xFF) / 255.0, stop.alpha);
  }
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  // A cairo pattern matrix leads from user space to pattern space, the opposite way to the
  // gradient box, hence the inverse.
  Matrix inv = box.inverted();
  cairo_matrix_t m{inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
  cairo_pattern_set_matrix(p, &m);
  return p;
}

// Fills the current path with a radial gradient as cairo would, many times faster: cairo works out
// every pixel of a radial gradient in double precision, and a full-screen backdrop spent most of a
// first frame there. Here the colours come from a table (colour and alpha interpolated between
// the stops, then premultiplied, as cairo's do), for the pixels the fill can reach, into an image
// that the fill then paints. False, with nothing drawn, when the gradient is not one this handles
// (a degenerate box) or the fill is too small to pay.
bool fillRadial(cairo_t* cr, const Gradient& g) {
  constexpr double MIN_PIXELS = 4096, MAX_PIXELS = 16384.0 * 4096;
  constexpr int TABLE = 4096;
  constexpr std::size_t KEPT_PIXELS = 256 * 1024;
  if (g.type != GradientType::Radial || g.stops.empty()) return false;
  const Matrix& box = g.matrix;
  const double det = box.determinant();
  if (!(std::abs(det) > 1e-12) || !std::isfinite(det)) return false;

  // The device pixels the fill can reach: its extents within the clip's.
  double fx1, fy1, fx2, fy2, cx1, cy1, cx2, cy2;
  cairo_fill_extents(cr, &fx1, &fy1, &fx2, &fy2);
  cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
  auto deviceBox = [cr](double x1, double y1, double x2, double y2) {
    double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    const double l = *std::min_element(xs, xs + 4), t = *std::min_element(ys, ys + 4);
    return Rect{l, t, *std::max_element(xs, xs + 4) - l, *std::max_element(ys, ys + 4) - t};
  };
  const Rect reach = deviceBox(fx1, fy1, fx2, fy2).intersected(deviceBox(cx1, cy1, cx2, cy2));
  if (!std::isfinite(reach.x) || !std::isfinite(reach.y) || !std::isfinite(reach.width) || !std::isfinite(reach.height))
    return false;
  if (reach.width <= 0 || reach.height <= 0) return true;  // nothing of it shows
  const double x0 = std::floor(reach.x), y0 = std::floor(reach.y);
  const double wd = std::ceil(reach.right()) - x0, hd = std::ceil(reach.bottom()) - y0;
  if (wd * hd < MIN_PIXELS || wd * hd > MAX_PIXELS || std::abs(x0) > 1e7 || std::abs(y0) > 1e7) return false;

  struct Stop {
    double at, r, g, b, a;
  };
  std::vector<Stop> stops;
  stops.reserve(g.stops.size());
  bool opaque = true;
  for (const GradientStop& s : g.stops) {
    if (!std::isfinite(s.ratio) || std::isnan(s.alpha)) return false;
    const double alpha = std::clamp(s.alpha, 0.0, 1.0);
    opaque = opaque && alpha >= 1;
    stops.push_back({std::clamp(s.ratio / 255.0, 0.0, 1.0), static_cast<double>((s.color >> 16) & 0xFF),
                     static_cast<double>((s.color >> 8) & 0xFF), static_cast<double>(s.color & 0xFF), alpha});
  }
  // Stops at the same place keep their order, as cairo keeps them.
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.at < b.at; });
  const int w = static_cast<int>(wd), h = static_cast<int>(hd);

  // From device space to the gradient's own, where the colour depends on the distance from the
  // centre (819.2 at the last stop).
  cairo_matrix_t toUser;
  cairo_get_matrix(cr, &toUser);
  if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS) return false;
  const Matrix inv = box.inverted();
  const cairo_matrix_t toBox{inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
  cairo_matrix_t toGradient;
  cairo_matrix_multiply(&toGradient, &toUser, &toBox);

  std::vector<std::uint32_t> table(TABLE);
  // The table's values are never negative: rounded half up, as lround rounds them, without a call
  // to it for each of its 16 K channels.
  auto rounded = [](double v) { return static_cast<std::uint32_t>(v + 0.5); };
  for (int k = 0; k < TABLE; ++k) {
    const double t = static_cast<double>(k) / (TABLE - 1);
    std::size_t next = 0;
    while (next < stops.size() && stops[next].at <= t) ++next;
    const Stop& a = stops[next == 0 ? 0 : next - 1];
    const Stop& b = stops[next == stops.size() ? stops.size() - 1 : next];
    const double f = b.at > a.at ? (t - a.at) / (b.at - a.at) : 0;
    const double alpha = a.a + (b.a - a.a) * f;
    auto channel = [&](double from, double to) { return rounded((from + (to - from) * f) * alpha); };
    table[static_cast<std::size_t>(k)] =
        rounded(alpha * 255) << 24 | channel(a.r, b.r) << 16 | channel(a.g, b.g) << 8 | channel(a.b, b.b);
  }

  // The pixels go to memory kept from one fill to the next (up to a megabyte): fresh memory for
  // each would cost more in page faults than the colours.
  const cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
  const int stride = cairo_format_stride_for_width(format, w);
  thread_local std::vector<std::uint32_t> pixels;
  pixels.resize(static_cast<std::size_t>(stride / 4) * static_cast<std::size_t>(h));
  cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                               format, w, h, stride);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return false;
  }
  const float scale = static_cast<float>((TABLE - 1) / 819.2);
  const float stepX = static_cast<float>(toGradient.xx), stepY = static_cast<float>(toGradient.yx);
  for (int j = 0; j < h; ++j) {
    std::uint32_t* row = pixels.data() + static_cast<std::ptrdiff_t>(j) * (stride / 4);
    double ox = x0 + 0.5, oy = y0 + j + 0.5;
    cairo_matrix_transform_point(&toGradient, &ox, &oy);
    const float gx = static_cast<float>(ox), gy = static_cast<float>(oy);
    for (int i = 0; i < w; ++i) {
      const float x = gx + stepX * static_cast<float>(i), y = gy + stepY * static_cast<float>(i);
      // Written so that a NaN distance (a NaN in the box's translation) takes the last entry.
      const float d = std::sqrt(x * x + y * y) * scale + 0.5f;
      row[i] = table[d < TABLE - 1 ? static_cast<std::size_t>(d) : TABLE - 1];
    }
  }
  cairo_surface_mark_dirty(image);
  cairo_save(cr);
  // The path is kept in device space: with the identity matrix the image sits on device pixels.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, image, x0, y0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_fill_preserve(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
  if (pixels.size() > KEPT_PIXELS) std::vector<std::uint32_t>().swap(pixels);
  return true;
}

// One paint setting, used for fills and lines alike. The gradient index counts only for Grad, and
// the width only for lines, where 0 means no stroke.
struct Style {
  enum Kind { None, Solid, Grad } kind = None;
  std::uint32_t color = 0;
  double alpha = 1;
  int gradient = -1;
  double width = 0;
};

void setSource(cairo_t* cr, const Style& s, const std::vector<Gradient>& gradients) {
  if (s.kind == Style::Grad) {
    cairo_pattern_t* p = makeGradient(gradients[s.gradient]);
    cairo_set_source(cr, p);
    // cairo_set_source() took its own reference, so ours can go at once.
    cairo_pattern_destroy(p);
  } else {
    setSourceRgb(cr, s.color, s.alpha);
  }
}

void addRoundRect(cairo_t* cr, double x, double y, double w, double h, double ew, double eh) {
  // A radius is at most half a side, so opposite corners meet without overlapping: a 100 by 40 box
  // with a 60 by 60 ellipse gets radii 30 and 20.
  double rx = std::min(ew / 2, w / 2), ry = std::min(eh / 2, h / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // Without a fresh sub-path the first arc would be joined by a line to wherever the path ended
  // before.
  cairo_new_sub_path(cr);
  // Scaling turns a unit arc into an elliptical one. Each restore undoes it before anything is
  // stroked, so the line width is not stretched. The straight sides come from cairo joining each
  // arc to the previous one.
  cairo_save(cr);
  cairo_translate(cr, x + w - rx, y + ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, -M_PI / 2, 0);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, x + w - rx, y + h - ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, M_PI / 2);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, x + rx, y + h - ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, M_PI / 2, M_PI);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, x + rx, y + ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, M_PI, 3 * M_PI / 2);
  cairo_restore(cr);
  cairo_close_path(cr);
}

void addEllipse(cairo_t* cr, double x, double y, double w, double h) {
  // A scale of zero would put the cairo context into an error state and stop all later drawing.
  if (w <= 0 || h <= 0) return;
  cairo_new_sub_path(cr);
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_close_path(cr);
}

// Walks the commands, building one path per fill or line style and handing each finished path to
// `finish` (which fills/strokes or hit-tests it). Returning true from finish stops the walk.
template <class Finish>
void walk(cairo_t* cr, const std::vector<Graphics::Command>& commands, Finish&& finish) {
  Style fill, line;
  Point pen{}, start{};
  bool hasPath = false;
  // Must run before a style changes, so that the finished path still gets the styles it was drawn
  // under. A path of moves alone is dropped without calling finish.
  auto flush = [&]() -> bool {
    bool stop = false;
    if (hasPath) stop = finish(fill, line);
    // The callbacks leave the path in place, so it is cleared here; otherwise it would be painted
    // again with the next one.
    cairo_new_path(cr);
    hasPath = false;
    return stop;
  };
  for (const auto& c : commands) {
    using Op = Graphics::Op;
    switch (c.op) {
      case Op::Fill:
        if (flush()) return;
        fill = {Style::Solid, c.color, c.v[0], -1, 0};
        break;
      case Op::GradientFill:
        if (flush()) return;
        fill = {Style::Grad, 0, 1, c.gradient, 0};
        break;
      case Op::EndFill:
        if (flush()) return;
        fill = {};
        break;
      case Op::Line:
        if (flush()) return;
        line = {Style::Solid, c.color, c.v[1], -1, c.v[0]};
        break;
      case Op::LineGradient:
        if (flush()) return;
        // Colour source only: the width set by the last Line command stays in force.
        line.kind = Style::Grad;
        line.gradient = c.gradient;
        break;
      case Op::NoLine:
        if (flush()) return;
        line = {};
        break;
      case Op::Move:
        // Sub-paths under one style gather in a single path, which is what lets an inner outline
        // cut a hole under the even-odd rule.
        cairo_move_to(cr, c.v[0], c.v[1]);
        pen = start = {c.v[0], c.v[1]};
        break;
      case Op::LineTo:
        // After a style change the path is empty, so drawing resumes from the remembered pen: a
        // line to (10, 0), a new line style, then a line to (10, 10) starts at (10, 0).
        if (!cairo_has_current_point(cr)) cairo_move_to(cr, pen.x, pen.y);
        cairo_line_to(cr, c.v[0], c.v[1]);
        pen = {c.v[0], c.v[1]};
        hasPath = true;
        break;
      case Op::Curve: {
        if (!cairo_has_current_point(cr)) cairo_move_to(cr, pen.x, pen.y);
        // Quadratic to cubic.
        double x0 = pen.x, y0 = pen.y;
        // Each cubic control point lies two thirds of the way from an end to the quadratic one:
        // from (0, 0) via (30, 60) to (60, 0) they are (20, 40) and (40, 40).
        double cx = c.v[0], cy = c.v[1], x = c.v[2], y = c.v[3];
        cairo_curve_to(cr, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x),
                       y + 2.0 / 3 * (cy - y), x, y);
        pen = {x, y};
        hasPath = true;
        break;
      }
      case Op::Cubic:
        if (!cairo_has_current_point(cr)) cairo_move_to(cr, pen.x, pen.y);
        cairo_curve_to(cr, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
        pen = {c.v[4], c.v[5]};
        hasPath = true;
        break;
      case Op::Rect:
        cairo_rectangle(cr, c.v[0], c.v[1], c.v[2], c.v[3]);
        hasPath = true;
        break;
      case Op::RoundRect:
        addRoundRect(cr, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
        hasPath = true;
        break;
      case Op::Ellipse:
        addEllipse(cr, c.v[0], c.v[1], c.v[2], c.v[3]);
        hasPath = true;
        break;
      case Op::Clear:
        break;
    }
  }
  (void)start;
  // The last path has no style change after it to finish it.
  flush();
}

}  // namespace

// Finds the largest single rectangle, in local coordinates, that one fully opaque fill covers. It
// leans towards too little: rectangles are not merged, and a path with any other piece is passed
// over. The result is cached per version.
Rect Graphics::opaqueRect() const {
  if (opaqueVersion_ == version_) return opaqueRect_;
  Rect best{};
  bool opaqueFill = false;
  const Command* lone = nullptr;  // the path so far when it is one rectangle
  int pathCommands = 0;
  auto flush = [&] {
    if (opaqueFill && pathCommands == 1 && lone) {
      // A negative size is turned around: x 50 with width -20 becomes 30 to 50.
      Rect r{std::min(lone->v[0], lone->v[0] + lone->v[2]), std::min(lone->v[1], lone->v[1] + lone->v[3]),
             std::abs(lone->v[2]), std::abs(lone->v[3])};
      if (std::isfinite(r.width * r.height) && r.width * r.height > best.width * best.height) best = r;
    }
    lone = nullptr;
    pathCommands = 0;
  };
  for (const Command& c : commands_) {
    switch (c.op) {
      case Op::Fill:
        // The pending path belongs to the previous fill, so it is judged before the flag changes.
        flush();
        opaqueFill = c.v[0] >= 1;
        break;
      case Op::GradientFill: {
        flush();
        const Gradient& g = gradients_[static_cast<std::size_t>(c.gradient)];
        // A blend of opaque stops is opaque, and padding extends the end colours over the whole
        // path, so checking the stops suffices.
        opaqueFill = !g.stops.empty() &&
                     std::all_of(g.stops.begin(), g.stops.end(), [](const GradientStop& s) { return s.alpha >= 1; });
        break;
      }
      case Op::EndFill:
        flush();
        opaqueFill = false;
        break;
      case Op::Line:
      case Op::LineGradient:
      case Op::NoLine:
        // walk() also ends the path at a line style, so rectangles on either side of it are
        // separate paths and cannot cut each other.
        flush();
        break;
      case Op::Clear:
        break;
      case Op::Rect:
        ++pathCommands;
        lone = &c;
        break;
      default:
        // Any other piece of path: under the even-odd rule it could cut a hole in a rectangle.
        ++pathCommands;
        lone = nullptr;
        break;
    }
  }
  flush();
  opaqueRect_ = best;
  opaqueVersion_ = version_;
  return best;
}

void Graphics::replay(cairo_t* cr) const {
  cairo_save(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  walk(cr, commands_, [&](const Style& fill, const Style& line) {
    if (fill.kind == Style::Grad && fillRadial(cr, gradients_[static_cast<std::size_t>(fill.gradient)])) {
      // drawn
    } else if (fill.kind != Style::None) {
      setSource(cr, fill, gradients_);
      cairo_fill_preserve(cr);
    }
    if (line.kind != Style::None && line.width > 0) {
      setSource(cr, line, gradients_);
      cairo_set_line_width(cr, line.width);
      cairo_stroke_preserve(cr);
    }
    return false;
  });
  cairo_restore(cr);
}

bool Graphics::hitTest(double x, double y) const {
  if (!hasBounds_ || !bounds_.contains(x, y)) return false;
  CairoSurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  CairoContextHandle context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  bool hit = false;
  walk(cr, commands_, [&](const Style& fill, const Style& line) {
    if (fill.kind != Style::None && cairo_in_fill(cr, x, y)) hit = true;
    if (!hit && line.kind != Style::None && line.width > 0) {
      cairo_set_line_width(cr, line.width);
      if (cairo_in_stroke(cr, x, y)) hit = true;
    }
    return hit;
  });
  return hit;
}

}  // namespace rt
