// Frame rendering at 1024x600 of a scene like a game screen, one object moving each frame.
//
//   render_bench                       all cases; each reports its per-frame median in median_ms
//   BM_Floor                           one alpha-blended blit of a cached 1024x600 image
//   BM_Frame                           the renderer as the game uses it: raster caches and damage
//   BM_FrameFullRepaintCached          caches on, damage tracking off (every frame composites all)
//   BM_FrameNaiveVectors               caches and damage tracking off (every frame redraws vectors)
//
// BM_Frame also reports x_floor, its median over the floor's median measured in the same run. The
// target is a median of at most 2 ms and at most 5 times the floor.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/Runtime.h"
#include "rt/display/Container.h"
#include "rt/display/Shape.h"
#include "rt/display/Stage.h"
#include "rt/display/TextField.h"
#include "rt/render/StageRenderer.h"

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 600;

rt::Gradient linear(std::uint32_t from, std::uint32_t to, double w, double h, double rotation = 0, double tx = 0,
                    double ty = 0) {
  rt::Gradient g;
  g.stops = {{0, from, 1}, {255, to, 1}};
  g.matrix = rt::Gradient::createBox(w, h, rotation, tx, ty);
  return g;
}

// A board tile: a diamond face with a gradient, two darker side bands and a light outline.
std::shared_ptr<rt::Sprite> tile(std::uint32_t light, std::uint32_t dark) {
  auto t = rt::make<rt::Sprite>();
  auto& g = t->graphics();
  g.beginFill(dark);
  g.drawPolygon({{0, 30}, {60, 60}, {60, 72}, {0, 42}});
  g.beginFill(dark, 0.7);
  g.drawPolygon({{60, 60}, {120, 30}, {120, 42}, {60, 72}});
  g.beginGradientFill(linear(light, dark, 120, 60, M_PI / 2));
  g.lineStyle(1, 0xFFFFFF, 0.5);
  g.drawPolygon({{0, 30}, {60, 0}, {120, 30}, {60, 60}});
  g.endFill();
  return t;
}

// Everything the scene holds; the runtime it lives in is made first and goes last.
struct GameScreen {
  GameScreen() {
    rt::RuntimeOptions options;
    options.clock = std::make_shared<rt::ManualClock>();
    options.viewportWidth = WIDTH;
    options.viewportHeight = HEIGHT;
    options.renderFrames = false;
    options.dataDirectory = std::filesystem::temp_directory_path() / "lumvar-render-bench";
    runtime = std::make_unique<rt::Runtime>(options);
    rt::Stage& stage = runtime->stage();

    auto background = rt::make<rt::Shape>();
    background->graphics().beginGradientFill(linear(0x2A7BD5, 0x0B1E4A, WIDTH, HEIGHT, M_PI / 2));
    background->graphics().drawRect(0, 0, WIDTH, HEIGHT);
    stage.addChild(background);

    const std::uint32_t palette[][2] = {{0x9BE15D, 0x3C8D2F}, {0xF6D365, 0xD4862A}, {0x84C5F4, 0x2C6FB7},
                                        {0xF5A3C7, 0xB8437A}};
    auto board = rt::make<rt::Sprite>();
    board->setPosition(60, 150);
    for (int i = 0; i < 25; ++i) {
      int row = i / 5, col = i % 5;
      auto t = tile(palette[i % 4][0], palette[i % 4][1]);
      t->setPosition(col * 120 + (row % 2) * 60, row * 30);
      board->addChild(t);
    }
    stage.addChild(board);

    // About thirty other shapes: buttons, stars, bubbles, frames.
    for (int i = 0; i < 30; ++i) {
      auto s = rt::make<rt::Shape>();
      auto& g = s->graphics();
      switch (i % 3) {
        case 0:
          g.beginGradientFill(linear(0xFFFFFF, 0xC8D6EA, 90, 40, M_PI / 2));
          g.lineStyle(2, 0x1B3A6B);
          g.drawRoundRect(0, 0, 90, 40, 16);
          break;
        case 1: {
          std::vector<rt::Point> star;
          for (int k = 0; k < 10; ++k) {
            double r = k % 2 ? 8 : 18, a = -M_PI / 2 + k * M_PI / 5;
            star.push_back({18 + r * std::cos(a), 18 + r * std::sin(a)});
          }
          g.beginFill(0xFFD23F);
          g.drawPolygon(star);
          break;
        }
        default:
          g.beginFill(0xFFFFFF, 0.2);
          g.drawCircle(16, 16, 16);
          break;
      }
      s->setPosition(750 + (i % 3) * 95, 20 + (i / 3) * 56);
      stage.addChild(s);
    }

    // Eight text fields of 16 to 40 pixels: a title and two columns of captions.
    struct Caption {
      const char* font;
      double size;
      const char* text;
      double x, y;
    };
    const Caption captions[] = {
        {"Cooper Black", 40, "Lumvar", 30, 20},
        {"Arial", 16, "Moves left: 12", 30, 370},
        {"MarioLuigi2Name", 24, "Level 7", 30, 396},
        {"Cooper Black", 32, "Score 4 250", 30, 434},
        {"Arial", 18, "Best: 9 800", 30, 490},
        {"MarioLuigi2Name", 20, "Crystals 3 / 5", 380, 370},
        {"Arial", 28, "Time 01:42", 380, 402},
        {"MarioLuigi2Name", 36, "Well done!", 380, 446},
    };
    for (const Caption& c : captions) {
      auto f = rt::make<rt::TextField>();
      f->setFormat({.font = c.font, .size = c.size, .color = 0xFFFFFF});
      f->setFieldSize(320, c.size * 1.5);
      f->setText(c.text);
      f->setPosition(c.x, c.y);
      stage.addChild(f);
    }

    mover = tile(0xFFFFFF, 0x888888);
    mover->setPosition(60, 180);
    stage.addChild(mover);
  }

  // One step of the moving object: a few pixels and a fraction along the board, back and forth.
  void step() {
    x += dx;
    if (x > 600 || x < 40) dx = -dx;
    mover->setPosition(x, 180 + 20 * std::sin(x / 40));
  }

  rt::StageRenderer& renderer() { return runtime->renderer(); }
  cairo_surface_t* render() { return renderer().render(runtime->stage()); }

  std::unique_ptr<rt::Runtime> runtime;
  std::shared_ptr<rt::Sprite> mover;
  double x = 60, dx = 3.3;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The floor's median in this run, for BM_Frame's ratio.
double floorMedianMs = 0;

template <class F>
void timeFrames(benchmark::State& state, F&& frame) {
  std::vector<double> times;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    frame();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000);
    times.push_back(ms);
  }
  state.counters["median_ms"] = median(times);
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  state.counters["p90_ms"] = sorted.empty() ? 0 : sorted[sorted.size() * 9 / 10];
}

void BM_Floor(benchmark::State& state) {
  // The cached image: a frame of the scene made translucent, so that the blit really blends.
  GameScreen screen;
  cairo_surface_t* frame = screen.render();
  rt::CairoSurfaceHandle cached(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT));
  {
    rt::CairoContextHandle prep(cairo_create(cached.get()));
    cairo_set_source_surface(prep.get(), frame, 0, 0);
    cairo_paint_with_alpha(prep.get(), 0.8);
  }
  rt::CairoSurfaceHandle target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT));
  rt::CairoContextHandle cr(cairo_create(target.get()));
  cairo_set_source_surface(cr.get(), cached.get(), 0, 0);
  timeFrames(state, [&] {
    cairo_paint(cr.get());
    cairo_surface_flush(target.get());
  });
  floorMedianMs = state.counters["median_ms"];
}

void BM_Frame(benchmark::State& state) {
  GameScreen screen;
  screen.render();
  screen.render();
  timeFrames(state, [&] {
    screen.step();
    screen.render();
  });
  if (floorMedianMs > 0) state.counters["x_floor"] = state.counters["median_ms"] / floorMedianMs;
  state.counters["damaged_px"] = screen.renderer().stats().damagedArea;
}

void BM_FrameFullRepaintCached(benchmark::State& state) {
  GameScreen screen;
  screen.renderer().setDamageTracking(false);
  screen.render();
  timeFrames(state, [&] {
    screen.step();
    screen.render();
  });
}

void BM_FrameNaiveVectors(benchmark::State& state) {
  GameScreen screen;
  screen.renderer().setCaching(false);
  screen.renderer().setDamageTracking(false);
  timeFrames(state, [&] {
    screen.step();
    screen.render();
  });
}

}  // namespace

BENCHMARK(BM_Floor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Frame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FrameFullRepaintCached)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FrameNaiveVectors)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
