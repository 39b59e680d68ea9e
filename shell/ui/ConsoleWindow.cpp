#include "ui/ConsoleWindow.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/render/StageRenderer.h"
#include "rt/sdl/Window.h"

namespace shell {

namespace {
constexpr const char* LOG_TAG = "ConsoleWindow";
// Marks the focus events this window sends on to the app's window, so its filter lets them pass.
constexpr Sint32 SYNTHETIC_MARK = 0x4C554D56;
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
  SDL_Window* window = nullptr;
  // What was last drawn, and the window surface it was drawn into: a new surface (the window
  // system resized the window) needs it drawn again.
  std::weak_ptr<const rt::DisplayObject> content;
  SDL_Surface* drawnOn = nullptr;
  void* drawnPixels = nullptr;
  int width = 0;
  int height = 0;
  Uint32 windowId = 0;
  ClickHandler onClick;
  // Whether the app (either window) has the focus, as the app's window has last been told.
  bool appFocused = true;
  Uint32 appWindowId = 0;
  SDL_EventFilter previousFilter = nullptr;
  void* previousUserdata = nullptr;
  // Lets clicks posted to the loop find out that the window has gone meanwhile.
  std::shared_ptr<int> alive = std::make_shared<int>(0);

  // Runs inside SDL's event pumping, on the loop thread, before the app's window sees the event.
  static int filter(void* userdata, SDL_Event* event) {
    auto* self = static_cast<Impl*>(userdata);
    if (self->handle(*event)) return 0;
    return self->previousFilter ? self->previousFilter(self->previousUserdata, event) : 1;
  }

  // True when the event is the console's and must not reach the app's window.
  bool handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_MOUSEMOTION: return event.motion.windowID == windowId;
      case SDL_MOUSEBUTTONDOWN: return event.button.windowID == windowId;
      case SDL_MOUSEBUTTONUP:
        if (event.button.windowID != windowId) return false;
        if (event.button.button == SDL_BUTTON_LEFT) postClick(event.button.x, event.button.y);
        return true;
      case SDL_MOUSEWHEEL: return event.wheel.windowID == windowId;
      case SDL_KEYDOWN:
      case SDL_KEYUP: return event.key.windowID == windowId;
      case SDL_TEXTINPUT: return event.text.windowID == windowId;
      case SDL_WINDOWEVENT: return handleWindowEvent(event.window);
      default: return false;
    }
  }

  bool handleWindowEvent(const SDL_WindowEvent& event) {
    if (event.data1 == SYNTHETIC_MARK) return false;
    if (event.windowID == windowId) {
      switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: SDL_HideWindow(window); break;
        case SDL_WINDOWEVENT_EXPOSED: repaint(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // Back from another program straight into the console: the app is active again.
          if (!appFocused) sendToApp(SDL_WINDOWEVENT_FOCUS_GAINED);
          appFocused = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST: checkFocusAfterPump(); break;
        default: break;
      }
      return true;
    }
    appWindowId = event.windowID;
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE: {
        // With the console open SDL sends no quit when the app's window closes; the app's window
        // hears a quit as it would with no console.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return false;
      }
      case SDL_WINDOWEVENT_FOCUS_GAINED: appFocused = true; return false;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // The focus may only be moving to the console; told once the pump has settled where it went.
        checkFocusAfterPump();
        return true;
      default: return false;
    }
  }

  // After this turn's events: when neither window holds the focus, the app has lost it.
  void checkFocusAfterPump() {
    rt::Runtime* runtime = rt::Runtime::currentOrNull();
    if (!runtime) return;
    rt::DomainScope scope(runtime->systemDomain());
    runtime->loop().post([this, weak = std::weak_ptr<int>(alive)] {
      if (weak.expired() || !appFocused || SDL_GetKeyboardFocus() != nullptr) return;
      appFocused = false;
      sendToApp(SDL_WINDOWEVENT_FOCUS_LOST);
    });
  }

  void sendToApp(Uint8 windowEvent) {
    if (!appWindowId) return;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = appWindowId;
    event.window.event = windowEvent;
    event.window.data1 = SYNTHETIC_MARK;
    SDL_PushEvent(&event);
  }

  void postClick(double x, double y) {
    rt::Runtime* runtime = rt::Runtime::currentOrNull();
    if (!runtime) return;
    rt::DomainScope scope(runtime->systemDomain());
    runtime->loop().post([weak = std::weak_ptr<int>(alive), handler = onClick, x, y] {
      if (!weak.expired() && handler) handler(x, y);
    });
  }

  // Draws the content into the window's own pixels, white beneath, and shows them. Where they are
  // 32-bit xRGB (as cairo draws) the drawing goes straight there, else through a picture of its
  // own; no further copy of the window's size is kept.
  void draw(const rt::DisplayObject& shown) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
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
    SDL_UpdateWindowSurface(window);
  }

  void repaint() {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    auto shown = content.lock();
    if (shown && (target != drawnOn || (target && target->pixels != drawnPixels))) {
      draw(*shown);
    } else if (target) {
      SDL_UpdateWindowSurface(window);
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
  impl->window = SDL_CreateWindow(title.c_str(), at.x, at.y, width, height, SDL_WINDOW_UTILITY);
  // The console draws into the window's software surface (on X11 a shared-memory image).
  if (!impl->window || !SDL_GetWindowSurface(impl->window)) {
    rt::logWarning(LOG_TAG, std::string("no console window: ") + SDL_GetError());
    if (impl->window) SDL_DestroyWindow(impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  impl->windowId = SDL_GetWindowID(impl->window);
  SDL_GetEventFilter(&impl->previousFilter, &impl->previousUserdata);
  SDL_SetEventFilter(&Impl::filter, impl.get());
  return std::unique_ptr<ConsoleWindow>(new ConsoleWindow(std::move(impl)));
}

ConsoleWindow::ConsoleWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ConsoleWindow::~ConsoleWindow() {
  SDL_SetEventFilter(impl_->previousFilter, impl_->previousUserdata);
  SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void ConsoleWindow::present(const rt::DisplayObject& content) {
  impl_->content = content.weak_from_this();
  impl_->draw(content);
}

void ConsoleWindow::raise() { SDL_ShowWindow(impl_->window); }

}  // namespace shell
