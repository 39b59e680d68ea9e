#include "rt/render/StageRenderer.h"

#include <cairo.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>

#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/Shape.h"
#include "rt/display/Stage.h"
#include "rt/loop/Loop.h"
#include "rt/render/CairoUtil.h"
#include "rt/render/Filters.h"
#include "rt/render/RenderCache.h"
#include "rt/text/Fonts.h"

namespace rt {

namespace {

void mix(std::uint64_t& h, std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

std::uint64_t bitsOf(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

void mixMatrix(std::uint64_t& h, const Matrix& m) {
  for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) mix(h, bitsOf(v));
}

// State of a subtree relative to its root: what a group raster depends on besides the root's transform.
std::uint64_t subtreeState(const DisplayObject& o) {
  std::uint64_t h = o.serial();
  mix(h, o.contentVersion());
  if (auto* c = dynamic_cast<const Container*>(&o)) {
    for (const auto& child : c->children()) {
      if (!child->visible()) continue;
      mix(h, subtreeState(*child));
      mixMatrix(h, child->localMatrix());
      mix(h, bitsOf(child->alpha()));
    }
  }
  return h;
}

cairo_antialias_t antialiasFor(StageQuality q) {
  switch (q) {
    case StageQuality::Low: return CAIRO_ANTIALIAS_NONE;
    case StageQuality::Medium: return CAIRO_ANTIALIAS_FAST;
    case StageQuality::High: return CAIRO_ANTIALIAS_GOOD;
    case StageQuality::Best: return CAIRO_ANTIALIAS_BEST;
  }
  return CAIRO_ANTIALIAS_GOOD;
}

// An object scaled to nothing shows nothing; cairo would also refuse its matrix and put the whole
// context (the frame's, or a group's) into an error state that stops every later drawing.
bool drawable(const Matrix& m) {
  double det = m.determinant();
  return std::isfinite(det) && std::abs(det) > 1e-12 && std::isfinite(m.tx) && std::isfinite(m.ty);
}

void applyMatrix(cairo_t* cr, const Matrix& m) {
  cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
  cairo_transform(cr, &cm);
}

void drawBitmapDirect(cairo_t* cr, const Bitmap& bitmap, const Matrix& m, double alpha) {
  if (!drawable(m)) return;
  cairo_save(cr);
  applyMatrix(cr, m);
  cairo_surface_t* src = bitmap.bitmapData()->surface();
  cairo_set_source_surface(cr, src, 0, 0);
  bool identityScale = std::abs(m.a - 1) < 1e-9 && std::abs(m.d - 1) < 1e-9 && m.axisAligned();
  cairo_pattern_set_filter(cairo_get_source(cr),
                           bitmap.smoothing() && !identityScale ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, bitmap.bitmapData()->width(), bitmap.bitmapData()->height());
  cairo_clip(cr);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

struct Raster {
  CairoSurfaceHandle surface;
  int x = 0, y = 0;
};

Raster rasterise(const DisplayObject& o, const Matrix& m, bool subtree, double filterScale, cairo_antialias_t aa,
                 const Rect* clip = nullptr);

// How far the filters in a subtree can paint outside its bounds, in device pixels: a shadowed child
// near the edge of a group casts past the group's own bounds.
double subtreeFilterExtent(const DisplayObject& o, double filterScale) {
  double inner = 0;
  if (auto* c = dynamic_cast<const Container*>(&o))
    for (const auto& child : c->children())
      if (child->visible()) inner = std::max(inner, subtreeFilterExtent(*child, filterScale));
  return (o.filters().empty() ? 0 : filterExtent(o.filters(), filterScale)) + inner;
}

bool paintsAsOneLayer(const DisplayObject& o);

// Whether what a container paints, children included, is one layer: its own drawing alone, or a
// single child that paints as one layer. Painting it with an alpha then shows the same as painting
// it into a layer and the layer with that alpha. Children that draw nothing but are not known to
// (invisible fills, children faded to nothing further up) count as drawing.
bool containerPaintsAsOneLayer(const Container& c) {
  const DisplayObject* shown = nullptr;
  for (const auto& child : c.children()) {
    if (!child->visible() || child->alpha() <= 0) continue;
    if (shown || c.hasContent()) return false;
    shown = child.get();
  }
  return !shown || paintsAsOneLayer(*shown);
}

// A group raster is one layer, and so is a translucent container: the renderer draws it as a group
// unless it already paints as one layer.
bool paintsAsOneLayer(const DisplayObject& o) {
  if (!o.filters().empty() || o.alpha() < 1) return true;
  auto* c = dynamic_cast<const Container*>(&o);
  return !c || containerPaintsAsOneLayer(*c);
}

// Draws an object (and, when asked, its subtree) on cr, whose matrix is the device space.
void drawTree(cairo_t* cr, const DisplayObject& o, const Matrix& m, double alpha, bool subtree, double filterScale,
              cairo_antialias_t aa) {
  if (!o.visible() || alpha <= 0 || !drawable(m)) return;
  if (o.hasContent()) {
    if (auto* bitmap = dynamic_cast<const Bitmap*>(&o)) {
      drawBitmapDirect(cr, *bitmap, m, alpha);
    } else {
      cairo_save(cr);
      applyMatrix(cr, m);
      if (alpha < 1) cairo_push_group(cr);
      o.drawContent(cr);
      if (alpha < 1) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
      }
      cairo_restore(cr);
    }
  }
  if (!subtree) return;
  if (auto* c = dynamic_cast<const Container*>(&o)) {
    for (const auto& child : c->children()) {
      if (!child->visible() || child->alpha() <= 0) continue;
      Matrix cm = m * child->localMatrix();
      if (!child->filters().empty()) {
        // Only what can reach this surface is rasterised (the child may be far larger).
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        Rect visible = Rect{x1, y1, x2 - x1, y2 - y1}.inflated(subtreeFilterExtent(*child, filterScale));
        Raster r = rasterise(*child, cm, true, filterScale, aa, &visible);
        if (r.surface) {
          cairo_set_source_surface(cr, r.surface.get(), r.x, r.y);
          cairo_paint_with_alpha(cr, alpha * child->alpha());
        }
      } else {
        drawTree(cr, *child, cm, alpha * child->alpha(), true, filterScale, aa);
      }
    }
  }
}

constexpr int MAX_RASTER = 4096;
// A frame that repainted no more than this share of the screen and made no raster leaves time to
// rasterise covered content ahead.
constexpr double QUIET_SHARE = 0.25;

struct PixelBox {
  int x0, y0, x1, y1;
  bool contains(const PixelBox& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
};

// The whole pixels an item may touch when painted.
PixelBox touchedPixels(const Rect& d) {
  const int x = static_cast<int>(std::floor(d.x)), y = static_cast<int>(std::floor(d.y));
  return {x, y, x + static_cast<int>(std::ceil(d.width)) + 1, y + static_cast<int>(std::ceil(d.height)) + 1};
}

// The whole pixels inside a device rectangle; none when it holds none (or lies absurdly far out).
std::optional<PixelBox> innerPixels(const Rect& d) {
  // An edge a rounding error away from a pixel's edge still covers that pixel.
  constexpr double SLACK = 1e-6;
  const double x0 = std::ceil(d.x - SLACK), y0 = std::ceil(d.y - SLACK);
  const double x1 = std::floor(d.right() + SLACK), y1 = std::floor(d.bottom() + SLACK);
  if (!(x1 > x0 && y1 > y0) || std::abs(x0) > 1e9 || std::abs(y0) > 1e9 || std::abs(x1) > 1e9 || std::abs(y1) > 1e9)
    return std::nullopt;
  return PixelBox{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
}

// The rectangle a plain shape covers opaquely, in its own space; empty when it covers none or is
// not a plain shape.
Rect opaqueShapeRect(const DisplayObject& o) {
  if (typeid(o) != typeid(Shape)) return {};
  return static_cast<const Shape&>(o).graphics().opaqueRect();
}

// The whole pixels that an item paints over with full opacity: those of a plain shape's opaque
// rectangle, when nothing turns it.
std::optional<PixelBox> opaquePixels(const StageRenderer::Item& item) {
  if (item.group || item.alpha < 1) return std::nullopt;
  const Matrix& m = item.matrix;
  if (m.b != 0 || m.c != 0) return std::nullopt;
  const Rect local = opaqueShapeRect(*item.object);
  if (local.width <= 0 || local.height <= 0) return std::nullopt;
  return innerPixels(m.apply(local));
}

// Marks the items that lie wholly under an opaque rectangle painted after them (a full-screen
// backdrop over the screen it replaces), as far as the frame reaches: nothing of them would show,
// so they are not painted.
void markCovered(std::vector<StageRenderer::Item>& items, int width, int height) {
  std::vector<PixelBox> covers;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    PixelBox touched = touchedPixels(it->deviceRect);
    touched = {std::max(touched.x0, 0), std::max(touched.y0, 0), std::min(touched.x1, width), std::min(touched.y1, height)};
    it->covered = std::any_of(covers.begin(), covers.end(), [&](const PixelBox& c) { return c.contains(touched); });
    if (it->covered) continue;
    if (auto opaque = opaquePixels(*it)) covers.push_back(*opaque);
  }
}

// Paints a raster of which the pixels in `inside` are all opaque (a shape's opaque rectangle, drawn
// at the raster's own placement): those through an RGB24 view of the same memory, which pixman
// composites as opaque (a copy at full alpha, a blend that reads no alpha below it) with the same
// result, and the rim around them, where edges are antialiased, as it is.
void paintWithOpaqueInside(cairo_t* cr, cairo_surface_t* raster, int x, int y, const PixelBox& inside, double alpha) {
  const int w = cairo_image_surface_get_width(raster), h = cairo_image_surface_get_height(raster);
  const PixelBox in{std::max(inside.x0, x), std::max(inside.y0, y), std::min(inside.x1, x + w), std::min(inside.y1, y + h)};
  CairoSurfaceHandle view;
  if (in.x1 > in.x0 && in.y1 > in.y0) {
    cairo_surface_flush(raster);
    view.reset(cairo_image_surface_create_for_data(cairo_image_surface_get_data(raster), CAIRO_FORMAT_RGB24, w, h,
                                                   cairo_image_surface_get_stride(raster)));
  }
  if (!view || cairo_surface_status(view.get()) != CAIRO_STATUS_SUCCESS) {
    cairo_set_source_surface(cr, raster, x, y);
    cairo_paint_with_alpha(cr, alpha);
    return;
  }
  cairo_save(cr);
  cairo_rectangle(cr, in.x0, in.y0, in.x1 - in.x0, in.y1 - in.y0);
  cairo_clip(cr);
  cairo_set_source_surface(cr, view.get(), x, y);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  view.reset();
  // The rim: up to four strips, which cairo keeps as pixel boxes rather than a mask.
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, in.y0 - y);
  cairo_rectangle(cr, x, in.y1, w, y + h - in.y1);
  cairo_rectangle(cr, x, in.y0, in.x0 - x, in.y1 - in.y0);
  cairo_rectangle(cr, in.x1, in.y0, x + w - in.x1, in.y1 - in.y0);
  cairo_clip(cr);
  cairo_set_source_surface(cr, raster, x, y);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// Rasters of this size or more get memory pages of their own, which go back to the system with the
// raster. Taken from the heap, the ever larger rasters of a zoom left holes that the next one did
// not fit, and the heap kept the megabytes it grew by for the rest of the run.
constexpr std::size_t OWN_PAGES_BYTES = 512 * 1024;
const cairo_user_data_key_t OWN_PAGES_KEY{};

struct OwnPages {
  void* at;
  std::size_t size;
};

// A raster's pages go back on the loop's next turn, once the frame that let them go is presented:
// unmapping the rasters of a screen that goes (a few megabytes, a few tenths of a millisecond)
// would otherwise hold back the frame that shows the next one. At once when no runtime is there.
void givePagesBack(OwnPages* own) {
  std::shared_ptr<OwnPages> pages(own, [](OwnPages* p) {
    munmap(p->at, p->size);
    delete p;
  });
  if (Runtime* runtime = Runtime::currentOrNull()) runtime->loop().post([pages]() mutable { pages.reset(); });
}

CairoSurfaceHandle newRasterSurface(int w, int h) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  const std::size_t bytes = static_cast<std::size_t>(std::max(stride, 0)) * static_cast<std::size_t>(std::max(h, 0));
  if (bytes < OWN_PAGES_BYTES) return CairoSurfaceHandle(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return CairoSurfaceHandle(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  // Fresh pages read as zero: the transparent surface cairo would have cleared.
  CairoSurfaceHandle surface(
      cairo_image_surface_create_for_data(static_cast<unsigned char*>(pages), CAIRO_FORMAT_ARGB32, w, h, stride));
  auto* own = new OwnPages{pages, bytes};
  const auto release = [](void* data) { givePagesBack(static_cast<OwnPages*>(data)); };
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface.get(), &OWN_PAGES_KEY, own, release) != CAIRO_STATUS_SUCCESS) {
    surface.reset();
    munmap(own->at, own->size);
    delete own;
    return CairoSurfaceHandle(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  }
  return surface;
}

Raster rasterise(const DisplayObject& o, const Matrix& m, bool subtree, double filterScale, cairo_antialias_t aa,
                 const Rect* clip) {
  if (!drawable(m)) return {};
  Rect local = subtree ? o.localBounds() : o.DisplayObject::localBounds();
  if (!subtree) {
    // Own content only: containers report children too, so ask the drawing itself.
    if (auto* c = dynamic_cast<const Container*>(&o)) {
      local = c->graphicsIfAny() ? c->graphicsIfAny()->bounds() : Rect{};
    } else {
      local = o.localBounds();
    }
  }
  Rect r = m.apply(local);
  double pad = 2 + (subtree ? subtreeFilterExtent(o, filterScale) : 0);
  r = r.inflated(pad);
  if (clip) r = r.intersected(*clip);
  if (r.empty()) return {};
  int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  int w = std::min(MAX_RASTER, static_cast<int>(std::ceil(r.right())) - x0);
  int h = std::min(MAX_RASTER, static_cast<int>(std::ceil(r.bottom())) - y0);
  if (w <= 0 || h <= 0) return {};
  CairoSurfaceHandle surface = newRasterSurface(w, h);
  {
    CairoContextHandle context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    cairo_set_antialias(cr, aa);
    cairo_translate(cr, -x0, -y0);
    if (subtree) {
      // The root's own filters are applied below, after its subtree is drawn.
      drawTree(cr, o, m, 1.0, true, filterScale, aa);
    } else {
      cairo_save(cr);
      applyMatrix(cr, m);
      o.drawContent(cr);
      cairo_restore(cr);
    }
  }
  if (subtree && !o.filters().empty()) surface.reset(applyFilters(surface.release(), o.filters(), filterScale));
  return {std::move(surface), x0, y0};
}

// How an object's placement has been changing. At rest it is rasterised for its exact placement, as
// sharp as drawn directly. While its placement changes from frame to frame a blit shows the change
// instead of a new raster every frame: a move, by one raster at phase zero drawn at the fractional
// position; a turn or a scale, by a raster for the transform rounded to a coarse grid, drawn with the
// small remainder. Animations often hold a pose for a frame or two; a pause that short is no rest.
enum RenderMotion { AT_REST = 0, MOVING = 1, TRANSFORMING = 2 };
constexpr int REST_FRAMES = 12;

double fractionQuantised(double v, int& whole) {
  double f = std::floor(v);
  double frac = std::round((v - f) * 4) / 4;
  if (frac >= 1) {
    f += 1;
    frac = 0;
  }
  whole = static_cast<int>(f);
  return frac;
}

// A turning or scaling object is rasterised at its overall scale rounded up to a geometric grid, this
// many steps a doubling (19 % apart), in the shape (aspect, rotation, shear) it had when the raster
// was made; it is drawn from that raster shrunk by the remainder, never magnified. A zoom of a fifth
// then needs one raster or two, where rounding each coefficient on its own made one every few frames.
constexpr double SCALE_STEPS_PER_DOUBLING = 4;
// Shapes one raster serves: those whose coefficients, at a scale of one, round to the same 1/32.
constexpr double SHAPE_GRID = 32;

// The placement key and the raster transform of a transforming object drawn with the linear part of m.
std::uint64_t transformingPlacement(const Matrix& m, Matrix& rasterMatrix) {
  const double scale = std::sqrt(std::abs(m.determinant()));
  // A scale a rounding error above a step of the grid is drawn from that step's raster.
  const double step = std::ceil(std::log2(scale) * SCALE_STEPS_PER_DOUBLING - 1e-9);
  const double rasterScale = std::exp2(step / SCALE_STEPS_PER_DOUBLING) / scale;
  rasterMatrix = {m.a * rasterScale, m.b * rasterScale, m.c * rasterScale, m.d * rasterScale, 0, 0};
  std::uint64_t placement = bitsOf(step);
  for (double v : {m.a, m.b, m.c, m.d}) mix(placement, bitsOf(std::round(v / scale * SHAPE_GRID)));
  return placement;
}

// The raster of an item's cache that it is painted from, made now when the cache has none for its
// placement (counted in `rasterised`); where it goes: the integer part of the translation and the
// quantised fraction. The entry keeps the transform the raster was made for.
struct CachedRaster {
  RenderCache::Entry* entry;
  int ix, iy;
  double fx, fy;
};

CachedRaster cachedRaster(StageRenderer::Item& item, cairo_antialias_t aa, double filterScale, std::uint64_t& rasterised) {
  DisplayObject& o = *item.object;
  CachedRaster out{nullptr, 0, 0, 0, 0};
  out.fx = fractionQuantised(item.matrix.tx, out.ix);
  out.fy = fractionQuantised(item.matrix.ty, out.iy);
  RenderCache* cache = o.renderCache();
  if (!cache) {
    o.setRenderCache(std::make_unique<RenderCache>());
    cache = o.renderCache();
  }
  cache->useContent(item.group ? subtreeState(o) : o.contentVersion());
  const Matrix& m = item.matrix;
  const int motion = item.motion;
  Matrix rasterMatrix{m.a, m.b, m.c, m.d, out.fx, out.fy};
  if (motion == MOVING) rasterMatrix.tx = rasterMatrix.ty = 0;
  std::uint64_t placement = static_cast<std::uint64_t>(motion);
  if (motion == TRANSFORMING) {
    mix(placement, transformingPlacement(m, rasterMatrix));
  } else {
    mixMatrix(placement, rasterMatrix);
  }
  mix(placement, static_cast<std::uint64_t>(aa));
  mix(placement, bitsOf(filterScale));
  out.entry = cache->find(placement);
  if (!out.entry) {
    Raster r = rasterise(o, rasterMatrix, item.group, filterScale, aa);
    out.entry = &cache->add(placement, rasterMatrix, std::move(r.surface), r.x, r.y);
    ++rasterised;
  }
  return out;
}

}  // namespace

void drawDisplayObject(cairo_surface_t* surface, const DisplayObject& object, const Matrix& matrix) {
  CairoContextHandle context(cairo_create(surface));
  cairo_t* cr = context.get();
  Matrix m = matrix * object.localMatrix();
  if (!object.filters().empty()) {
    Raster r = rasterise(object, m, true, 1, CAIRO_ANTIALIAS_GOOD);
    if (r.surface) {
      cairo_set_source_surface(cr, r.surface.get(), r.x, r.y);
      cairo_paint_with_alpha(cr, object.alpha());
    }
  } else {
    drawTree(cr, object, m, object.alpha(), true, 1, CAIRO_ANTIALIAS_GOOD);
  }
}

StageRenderer::StageRenderer() = default;

StageRenderer::~StageRenderer() = default;

int StageRenderer::trackMotion(std::uint64_t serial, const Matrix& m) {
  int whole = 0;
  const double fx = fractionQuantised(m.tx, whole), fy = fractionQuantised(m.ty, whole);
  auto [it, fresh] = motion_.try_emplace(serial, MotionState{m.a, m.b, m.c, m.d, fx, fy, REST_FRAMES, REST_FRAMES, 0});
  MotionState& s = it->second;
  if (!fresh && s.seen != stats_.frames) {
    s.sinceTransform = std::min(s.sinceTransform + 1, REST_FRAMES);
    s.sinceMove = std::min(s.sinceMove + 1, REST_FRAMES);
    if (m.a != s.a || m.b != s.b || m.c != s.c || m.d != s.d) s.sinceTransform = 0;
    if (fx != s.fx || fy != s.fy) s.sinceMove = 0;
    s.a = m.a, s.b = m.b, s.c = m.c, s.d = m.d, s.fx = fx, s.fy = fy;
  }
  s.seen = stats_.frames;
  if (s.sinceTransform < REST_FRAMES) return TRANSFORMING;
  if (s.sinceMove < REST_FRAMES) return MOVING;
  return AT_REST;
}

void StageRenderer::collect(DisplayObject& o, const Matrix& parent, double alpha, std::vector<Item>& out) {
  if (!o.visible()) return;
  double a = alpha * o.alpha();
  if (a <= 0.001) return;
  Matrix m = parent * o.localMatrix();
  if (!drawable(m)) return;  // nothing of it or its children shows
  auto* container = dynamic_cast<Container*>(&o);
  // Filters need the whole subtree at once; a translucent container is composited as one layer so
  // its overlapping children do not show through each other. What already paints as one layer
  // needs no layer of its own: it takes the alpha, and keeps the rasters it has.
  bool group = !o.filters().empty() || (o.alpha() < 1 && container && !containerPaintsAsOneLayer(*container));
  if (group) {
    std::uint64_t state = subtreeState(o);
    mixMatrix(state, m);
    mix(state, bitsOf(a));
    const int motion = trackMotion(o.serial(), m);
    mix(state, static_cast<std::uint64_t>(motion));
    Rect rect = m.apply(o.localBounds()).inflated(3 + subtreeFilterExtent(o, filterScale_));
    out.push_back({o.serial(), &o, m, a, rect, state, true, motion});
    return;
  }
  if (!o.hasContent()) {
    // A container drawn as a layer while it faded in has nothing of its own to paint once opaque:
    // the layer's rasters would stay for as long as it lives (a tutorial panel's, a screenful).
    if (RenderCache* cache = o.renderCache(); cache && cache->size() > 0) cache->clear();
  } else {
    Rect local = container ? (container->graphicsIfAny() ? container->graphicsIfAny()->bounds() : Rect{}) : o.localBounds();
    std::uint64_t state = o.serial();
    mix(state, o.contentVersion());
    mixMatrix(state, m);
    mix(state, bitsOf(a));
    const int motion = trackMotion(o.serial(), m);
    mix(state, static_cast<std::uint64_t>(motion));
    out.push_back({o.serial(), &o, m, a, m.apply(local).inflated(3), state, false, motion});
  }
  if (container)
    for (const auto& child : container->children()) collect(*child, m, a, out);
}

void StageRenderer::paint(cairo_t* cr, Item& item) {
  DisplayObject& o = *item.object;
  if (!item.group) {
    if (auto* bitmap = dynamic_cast<Bitmap*>(&o)) {
      drawBitmapDirect(cr, *bitmap, item.matrix, item.alpha);
      return;
    }
  }
  auto aa = antialiasFor(o.stage() ? o.stage()->quality() : StageQuality::High);
  // A raster is capped in size: what is larger is drawn from its vectors, and only where it shows.
  bool oversized = item.deviceRect.width > MAX_RASTER || item.deviceRect.height > MAX_RASTER;
  if (!caching_ || oversized) {
    if (item.group) {
      Rect frame{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
      Rect visible = frame.inflated(subtreeFilterExtent(o, filterScale_));
      Raster r = rasterise(o, item.matrix, true, filterScale_, aa, &visible);
      if (!r.surface) return;
      cairo_set_source_surface(cr, r.surface.get(), r.x, r.y);
      cairo_paint_with_alpha(cr, item.alpha);
    } else {
      drawTree(cr, o, item.matrix, item.alpha, false, filterScale_, aa);
    }
    return;
  }
  const CachedRaster cached = cachedRaster(item, aa, filterScale_, stats_.rasterised);
  RenderCache::Entry* entry = cached.entry;
  RenderCache* cache = o.renderCache();
  const Matrix& m = item.matrix;
  const int motion = item.motion;
  const int ix = cached.ix, iy = cached.iy;
  const double fx = cached.fx, fy = cached.fy;
  // Come to rest: the rasters of the way there are not needed any more.
  if (motion == AT_REST && cache->size() > 1) entry = &cache->keepOnly(*entry);
  if (!entry->surface) return;
  switch (motion) {
    case AT_REST: {
      const int x = ix + entry->originX, y = iy + entry->originY;
      // A large opaque rectangle (a backdrop) is composited as opaque where the raster shows it so.
      const Rect opaque = item.group || m.b != 0 || m.c != 0 ? Rect{} : opaqueShapeRect(o);
      constexpr double MIN_OPAQUE_PIXELS = 64 * 64;
      std::optional<PixelBox> inside;
      if (opaque.width * opaque.height * std::abs(m.a * m.d) >= MIN_OPAQUE_PIXELS)
        inside = innerPixels(Matrix{m.a, 0, 0, m.d, ix + fx, iy + fy}.apply(opaque));
      if (inside) {
        paintWithOpaqueInside(cr, entry->surface.get(), x, y, *inside, item.alpha);
      } else {
        cairo_set_source_surface(cr, entry->surface.get(), x, y);
        cairo_paint_with_alpha(cr, item.alpha);
      }
      break;
    }
    case MOVING:
      cairo_set_source_surface(cr, entry->surface.get(), m.tx + entry->originX, m.ty + entry->originY);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
      cairo_paint_with_alpha(cr, item.alpha);
      break;
    case TRANSFORMING: {
      // The raster holds the object at the entry's transform; the remainder takes it to m.
      Matrix linear{m.a, m.b, m.c, m.d, 0, 0};
      Matrix rest = linear * entry->matrix.inverted();
      cairo_save(cr);
      cairo_translate(cr, m.tx, m.ty);
      applyMatrix(cr, rest);
      cairo_set_source_surface(cr, entry->surface.get(), entry->originX, entry->originY);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
      cairo_paint_with_alpha(cr, item.alpha);
      cairo_restore(cr);
      break;
    }
  }
}

cairo_surface_t* StageRenderer::render(Stage& stage, cairo_surface_t* target) {
  int w = stage.viewportWidth(), h = stage.viewportHeight();
  const bool own = surface_ && surface_ == ownSurface_.get();
  if (target ? target != surface_ : !own || w != width_ || h != height_) {
    ownSurface_ = target ? nullptr : newRasterSurface(w, h);
    surface_ = target ? target : ownSurface_.get();
    forceFull_ = true;
  }
  if (w != width_ || h != height_) {
    width_ = w, height_ = h;
    forceFull_ = true;
  }
  Matrix root = stage.viewportMatrix();
  filterScale_ = std::sqrt(std::abs(root.determinant()));
  // What every pixel depends on but no item records.
  int quality = static_cast<int>(stage.quality());
  if (stage.backgroundColor() != lastBackground_ || quality != lastQuality_) {
    lastBackground_ = stage.backgroundColor();
    lastQuality_ = quality;
    forceFull_ = true;
  }
  if (Runtime* rt = Runtime::currentOrNull()) {
    if (rt->fonts().generation() != lastFontGeneration_) {
      lastFontGeneration_ = rt->fonts().generation();
      forceFull_ = true;
    }
  }

  current_.clear();
  if (stage.hasContent()) {
    std::uint64_t state = stage.serial();
    mix(state, stage.contentVersion());
    mixMatrix(state, root);
    current_.push_back({stage.serial(), &stage, root, 1, root.apply(stage.graphicsIfAny()->bounds()).inflated(3), state, false});
  }
  for (const auto& child : stage.children()) collect(*child, root, 1, current_);
  markCovered(current_, w, h);
  // Objects no longer drawn are forgotten now and then.
  if (stats_.frames % 64 == 0)
    std::erase_if(motion_, [this](const auto& entry) { return entry.second.seen != stats_.frames; });

  bool full = forceFull_ || !damageTracking_;
  cairo_region_t* damage = cairo_region_create();
  if (!full) {
    std::unordered_map<std::uint64_t, std::size_t> before;
    before.reserve(previous_.size());
    for (std::size_t i = 0; i < previous_.size(); ++i) before.emplace(previous_[i].serial, i);
    auto addRect = [&](const Rect& r) {
      Rect c = r.intersected({0, 0, static_cast<double>(w), static_cast<double>(h)});
      if (c.empty()) return;
      cairo_rectangle_int_t ir{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)), 0, 0};
      ir.width = static_cast<int>(std::ceil(c.right())) - ir.x;
      ir.height = static_cast<int>(std::ceil(c.bottom())) - ir.y;
      cairo_region_union_rectangle(damage, &ir);
    };
    std::vector<bool> seen(previous_.size(), false);
    std::ptrdiff_t lastIndex = -1;
    for (const Item& item : current_) {
      auto it = before.find(item.serial);
      if (it == before.end()) {
        addRect(item.deviceRect);
        continue;
      }
      const Item& old = previous_[it->second];
      seen[it->second] = true;
      // Items that swapped their paint order change what covers what: repaint everything.
      if (static_cast<std::ptrdiff_t>(it->second) < lastIndex) full = true;
      lastIndex = static_cast<std::ptrdiff_t>(it->second);
      if (old.state != item.state || old.group != item.group) {
        addRect(old.deviceRect);
        addRect(item.deviceRect);
      }
    }
    for (std::size_t i = 0; i < previous_.size(); ++i)
      if (!seen[i]) addRect(previous_[i].deviceRect);
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(damage, &extents);
    double area = 0;
    for (int i = 0, n = cairo_region_num_rectangles(damage); i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(damage, i, &r);
      area += static_cast<double>(r.width) * r.height;
    }
    if (area > 0.6 * w * h) full = true;
    stats_.damagedArea = full ? static_cast<double>(w) * h : area;
  }
  if (full) {
    cairo_region_destroy(damage);
    cairo_rectangle_int_t all{0, 0, w, h};
    damage = cairo_region_create_rectangle(&all);
    stats_.damagedArea = static_cast<double>(w) * h;
  }
  stats_.fullRepaint = full;
  stats_.rasterised = 0;
  ++stats_.frames;

  damage_.clear();
  for (int i = 0, n = cairo_region_num_rectangles(damage); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(damage, i, &r);
    damage_.push_back({r.x, r.y, r.width, r.height});
  }
  if (!damage_.empty()) {
    CairoContextHandle context(cairo_create(surface_));
    cairo_t* cr = context.get();
    for (const PixelRect& r : damage_) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSourceRgb(cr, stage.backgroundColor());
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (Item& item : current_) {
      Rect d = item.deviceRect;
      cairo_rectangle_int_t ir{static_cast<int>(std::floor(d.x)), static_cast<int>(std::floor(d.y)),
                               static_cast<int>(std::ceil(d.width)) + 1, static_cast<int>(std::ceil(d.height)) + 1};
      if (item.covered || cairo_region_contains_rectangle(damage, &ir) == CAIRO_REGION_OVERLAP_OUT) continue;
      paint(cr, item);
    }
    context.reset();
    cairo_surface_flush(surface_);
  }
  cairo_region_destroy(damage);
  forceFull_ = false;
  if (caching_ && stats_.rasterised == 0 && stats_.damagedArea <= QUIET_SHARE * w * h) prepareCovered();
  std::swap(previous_, current_);
  return surface_;
}

// Content under an opaque cover that has never been drawn (a screen built beneath the one that
// shows, as the game's background is beneath the splash) would all be drawn in the frame that
// uncovers it, a fade's first; one object of it is rasterised ahead in a frame that drew little.
void StageRenderer::prepareCovered() {
  for (Item& item : current_) {
    if (!item.covered) continue;
    DisplayObject& o = *item.object;
    const RenderCache* cache = o.renderCache();
    if ((cache && cache->size() > 0) || (!item.group && dynamic_cast<Bitmap*>(&o))) continue;
    if (item.deviceRect.width > MAX_RASTER || item.deviceRect.height > MAX_RASTER) continue;
    auto aa = antialiasFor(o.stage() ? o.stage()->quality() : StageQuality::High);
    std::uint64_t made = 0;
    cachedRaster(item, aa, filterScale_, made);
    return;
  }
}

bool StageRenderer::writePng(const std::string& path) const {
  if (!surface_) return false;
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace rt
