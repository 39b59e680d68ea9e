#include "ui/ConsoleWindow.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>

#include "rt/core/LifeGuard.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/render/StageRenderer.h"
#include "rt/sdl/Window.h"

namespace shell {

namespace {
constexpr const char* LOG_TAG = "ConsoleWindow";
// Room between the two windows, enough for a window manager's frame.
constexpr int WINDOW_GAP = 16;

// Moves the app's window aside where needed and returns where the console goes; without the app's
// window (or a display to measure) the window system chooses.
SDL_Point placeBesideApp(int width, int height) {
  SDL_Point undefined{int(SDL_WINDOWPOS_UNDEFINED), int(SDL_WINDOWPOS_UNDEFINED)};
  rt::Runtime* runtime = rt::Runtime::currentOrNull();
  SDL_Window* app = runtime && runtime->window() ? SDL_GetWindowFromID(runtime->window()->windowId()) : nullptr;
  if (!app) return undefined;
  ConsoleWindow::Box appBox;
  SDL_GetWindowPosition(app, &appBox.x, &appBox.y);
  SDL_GetWindowSize(app, &appBox.width, &appBox.height);
  SDL_Rect usable{};
  const int display = SDL_GetWindowDisplayIndex(app);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return undefined;
  const auto placement =
      ConsoleWindow::placeBeside(appBox, width, height, {usable.x, usable.y, usable.w, usable.h});
  if (placement.appX != appBox.x || placement.appY != appBox.y)
    SDL_SetWindowPosition(app, placement.appX, placement.appY);
  return {placement.consoleX, placement.consoleY};
}

}  // namespace

ConsoleWindow::Placement ConsoleWindow::placeBeside(const Box& app, int consoleWidth, int consoleHeight,
                                                    const Box& area) {
  Placement placement{app.x, app.y, 0, app.y};
  const int right = area.x + area.width;
  if (app.x + app.width + WINDOW_GAP + consoleWidth <= right) {
    placement.consoleX = app.x + app.width + WINDOW_GAP;
  } else if (app.x - WINDOW_GAP - consoleWidth >= area.x) {
    placement.consoleX = app.x - WINDOW_GAP - consoleWidth;
  } else {
    const int both = app.width + WINDOW_GAP + consoleWidth;
    placement.appX = both <= area.width ? area.x + (area.width - both) / 2 : area.x;
    placement.consoleX = placement.appX + app.width + WINDOW_GAP;
  }
  // The console's top on the app's, as far as the area lets it be seen.
  const int lowest = area.y + std::max(0, area.height - consoleHeight);
  placement.consoleY = std::clamp(app.y, area.y, std::max(area.y, lowest));
  return placement;
}

struct ConsoleWindow::Impl {
  rt::SdlWindowHandle window;
  // What was last drawn, and the window surface it was drawn into: a new surface (the window
  // system resized the window) needs it drawn again.
  std::weak_ptr<const rt::DisplayObject> content;
  SDL_Surface* drawnOn = nullptr;
  void* drawnPixels = nullptr;
  int width = 0;
  int height = 0;
  Uint32 windowId = 0;
  ClickHandler onClick;
  // Lets clicks posted to the loop find out that the window has gone meanwhile.
  rt::LifeGuard lifeGuard;

  // The console's own events, handed over by the app's window as they come; the focus moving
  // between the two windows the app's window settles itself.
  void handle(const SDL_Event& event) {
    if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
      postClick(event.button.x, event.button.y);
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
      SDL_HideWindow(window.get());
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      repaint();
    }
  }

  void postClick(double x, double y) {
    rt::Runtime* runtime = rt::Runtime::currentOrNull();
    if (!runtime) return;
    rt::DomainScope scope(runtime->systemDomain());
    runtime->loop().post([alive = lifeGuard.watch(), handler = onClick, x, y] {
      if (alive && handler) handler(x, y);
    });
  }

  // Draws the content into the window's own pixels, white beneath, and shows them. Where they are
  // 32-bit xRGB (as cairo draws) the drawing goes straight there, else through a picture of its
  // own; no further copy of the window's size is kept.
  void draw(const rt::DisplayObject& shown) {
    SDL_Surface* target = SDL_GetWindowSurface(window.get());
    if (!target) return;
    const Uint32 format = target->format->format;
    if ((format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) && !SDL_MUSTLOCK(target) &&
        target->pitch % 4 == 0) {
      rt::CairoSurfaceHandle surface(cairo_image_surface_create_for_data(
          static_cast<unsigned char*>(target->pixels), CAIRO_FORMAT_ARGB32, target->w, target->h, target->pitch));
      {
        rt::CairoContextHandle cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
      }
      rt::drawDisplayObject(surface.get(), shown, rt::Matrix{});
      cairo_surface_flush(surface.get());
    } else {
      rt::BitmapData pixels(target->w, target->h, 0xFFFFFFFF);
      pixels.draw(shown);
      cairo_surface_t* surface = pixels.surface();
      cairo_surface_flush(surface);
      // cairo's ARGB32 is native-endian ARGB, which is SDL's ARGB8888.
      rt::SdlSurfaceHandle from(SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(surface), target->w,
                                                                   target->h, 32, cairo_image_surface_get_stride(surface),
                                                                   SDL_PIXELFORMAT_ARGB8888));
      if (from) {
        SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(from.get(), nullptr, target, nullptr);
      }
    }
    drawnOn = target;
    drawnPixels = target->pixels;
    SDL_UpdateWindowSurface(window.get());
  }

  void repaint() {
    SDL_Surface* target = SDL_GetWindowSurface(window.get());
    auto shown = content.lock();
    if (shown && (target != drawnOn || (target && target->pixels != drawnPixels))) {
      draw(*shown);
    } else if (target) {
      SDL_UpdateWindowSurface(window.get());
    }
  }
};

std::unique_ptr<ConsoleWindow> ConsoleWindow::open(const std::string& title, int width, int height,
                                                   ClickHandler onClick) {
  rt::Runtime* runtime = rt::Runtime::currentOrNull();
  if (!runtime || !runtime->window()) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    rt::logWarning(LOG_TAG, std::string("no console window: ") + SDL_GetError());
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->width = width;
  impl->height = height;
  impl->onClick = std::move(onClick);
  const SDL_Point at = placeBesideApp(width, height);
  impl->window.reset(SDL_CreateWindow(title.c_str(), at.x, at.y, width, height, SDL_WINDOW_UTILITY));
  // The console draws into the window's software surface (on X11 a shared-memory image).
  if (!impl->window || !SDL_GetWindowSurface(impl->window.get())) {
    rt::logWarning(LOG_TAG, std::string("no console window: ") + SDL_GetError());
    impl->window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  impl->windowId = SDL_GetWindowID(impl->window.get());
  runtime->window()->addWindow(impl->windowId, [self = impl.get()](const SDL_Event& event) { self->handle(event); });
  return std::unique_ptr<ConsoleWindow>(new ConsoleWindow(std::move(impl)));
}

ConsoleWindow::ConsoleWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ConsoleWindow::~ConsoleWindow() {
  if (rt::Runtime* runtime = rt::Runtime::currentOrNull(); runtime && runtime->window())
    runtime->window()->removeWindow(impl_->windowId);
  impl_->window.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void ConsoleWindow::present(const rt::DisplayObject& content) {
  impl_->content = content.weak_from_this();
  impl_->draw(content);
}

void ConsoleWindow::raise() { SDL_ShowWindow(impl_->window.get()); }

}  // namespace shell
