#include "rt/display/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "rt/render/CairoUtil.h"

namespace rt {

namespace {
constexpr std::size_t INITIAL_COMMANDS = 32;
}  // namespace

Matrix Gradient::createBox(double width, double height, double rotation, double tx, double ty) {
  double cs = std::cos(rotation), sn = std::sin(rotation);
  return {cs * width / 1638.4, sn * height / 1638.4, -sn * width / 1638.4, cs * height / 1638.4,
          tx + width / 2, ty + height / 2};
}

void Graphics::push(Command command) {
  // Most drawings have a few dozen commands: one allocation instead of a doubling series.
  if (commands_.empty() && commands_.capacity() == 0) commands_.reserve(INITIAL_COMMANDS);
  commands_.push_back(command);
  ++version_;
}

void Graphics::growBounds(double x, double y) {
  double half = lineWidth_ / 2;
  Rect r{x - half, y - half, 2 * half, 2 * half};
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
  ++version_;
}

void Graphics::beginFill(std::uint32_t color, double alpha) { push({Op::Fill, {alpha}, color, -1}); }

void Graphics::beginGradientFill(const Gradient& gradient) {
  gradients_.push_back(gradient);
  push({Op::GradientFill, {}, 0, static_cast<int>(gradients_.size() - 1)});
}

void Graphics::endFill() { push({Op::EndFill, {}, 0, -1}); }

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha) {
  // A hairline of 0 still shows as one pixel, as authoring tools draw it.
  lineWidth_ = std::max(thickness, 1.0);
  push({Op::Line, {lineWidth_, alpha}, color, -1});
}

void Graphics::lineGradientStyle(const Gradient& gradient) {
  gradients_.push_back(gradient);
  push({Op::LineGradient, {}, 0, static_cast<int>(gradients_.size() - 1)});
}

void Graphics::noLine() {
  lineWidth_ = 0;
  push({Op::NoLine, {}, 0, -1});
}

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
  growBounds(x + w, y + h);
  push({Op::Rect, {x, y, w, h}, 0, -1});
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH) {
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
  lineTo(points[0].x, points[0].y);
}

Rect Graphics::bounds() const { return hasBounds_ ? bounds_ : Rect{}; }

namespace {

cairo_pattern_t* makeGradient(const Gradient& g) {
  Matrix box = g.matrix;
  double det = box.determinant();
  if (!(std::abs(det) > 1e-12) || !std::isfinite(det)) {
    // A gradient box of no size has no inverse, and cairo would refuse the pattern and every later
    // drawing on the context. A linear gradient only varies along its box's first axis: any second
    // axis across it gives the same colours. Otherwise the box shows its last colour.
    bool firstAxis = std::hypot(box.a, box.b) > 1e-9;
    if (g.type == GradientType::Linear && firstAxis && std::isfinite(box.a) && std::isfinite(box.b)) {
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
    double off = std::clamp(stop.ratio / 255.0, 0.0, 1.0);
    cairo_pattern_add_color_stop_rgba(p, off, ((stop.color >> 16) & 0xFF) / 255.0, ((stop.color >> 8) & 0xFF) / 255.0,
                                      (stop.color & 0xFF) / 255.0, stop.alpha);
  }
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  Matrix inv = box.inverted();
  cairo_matrix_t m{inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
  cairo_pattern_set_matrix(p, &m);
  return p;
}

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
    cairo_pattern_destroy(p);
  } else {
    setSourceRgb(cr, s.color, s.alpha);
  }
}

void addRoundRect(cairo_t* cr, double x, double y, double w, double h, double ew, double eh) {
  double rx = std::min(ew / 2, w / 2), ry = std::min(eh / 2, h / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  cairo_new_sub_path(cr);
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
  auto flush = [&]() -> bool {
    bool stop = false;
    if (hasPath) stop = finish(fill, line);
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
        line.kind = Style::Grad;
        line.gradient = c.gradient;
        break;
      case Op::NoLine:
        if (flush()) return;
        line = {};
        break;
      case Op::Move:
        cairo_move_to(cr, c.v[0], c.v[1]);
        pen = start = {c.v[0], c.v[1]};
        break;
      case Op::LineTo:
        if (!cairo_has_current_point(cr)) cairo_move_to(cr, pen.x, pen.y);
        cairo_line_to(cr, c.v[0], c.v[1]);
        pen = {c.v[0], c.v[1]};
        hasPath = true;
        break;
      case Op::Curve: {
        if (!cairo_has_current_point(cr)) cairo_move_to(cr, pen.x, pen.y);
        // Quadratic to cubic.
        double x0 = pen.x, y0 = pen.y;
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
  flush();
}

}  // namespace

Rect Graphics::opaqueRect() const {
  if (opaqueVersion_ == version_) return opaqueRect_;
  Rect best{};
  bool opaqueFill = false;
  const Command* lone = nullptr;  // the path so far when it is one rectangle
  int pathCommands = 0;
  auto flush = [&] {
    if (opaqueFill && pathCommands == 1 && lone) {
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
        flush();
        opaqueFill = c.v[0] >= 1;
        break;
      case Op::GradientFill: {
        flush();
        const Gradient& g = gradients_[static_cast<std::size_t>(c.gradient)];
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

void Graphics::replay(void* cairoContext) const {
  auto* cr = static_cast<cairo_t*>(cairoContext);
  cairo_save(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  walk(cr, commands_, [&](const Style& fill, const Style& line) {
    if (fill.kind != Style::None) {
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
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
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
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return hit;
}

}  // namespace rt
