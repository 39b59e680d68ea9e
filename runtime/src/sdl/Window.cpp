#include "rt/sdl/Window.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Stage.h"
#include "rt/display/TextField.h"

namespace rt::sdl {

namespace {

// Letters give the code of their capital, with or without shift: SDLK_c is 99, so 99 - 97 + 65 =
// 67.
std::uint32_t keyCodeOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<std::uint32_t>(k - SDLK_a + 'A');
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<std::uint32_t>(k);
  switch (k) {
    case SDLK_ESCAPE: return keys::ESCAPE;
    case SDLK_RETURN: case SDLK_KP_ENTER: return keys::ENTER;
    case SDLK_BACKSPACE: return keys::BACKSPACE;
    case SDLK_SPACE: return keys::SPACE;
    case SDLK_LEFT: return keys::LEFT;
    case SDLK_UP: return keys::UP;
    case SDLK_RIGHT: return keys::RIGHT;
    case SDLK_DOWN: return keys::DOWN;
    case SDLK_AC_BACK: return keys::BACK;
    case SDLK_MENU: return keys::MENU;
    case SDLK_TAB: return 9;
    // SDL sets bit 30 on keys that have no character; the mask drops it, so F1 (0x4000003A)
    // becomes 0x3A.
    default: return static_cast<std::uint32_t>(k & 0xFFFF);
  }
}

// Copies rectangles of a cairo frame into an SDL surface: rows straight across where both are
// 32-bit xRGB in memory (cairo's ARGB32 is native-endian ARGB), else through SDL's converting blit.
void copyRects(cairo_surface_t* frame, SDL_Surface* target, const std::vector<PixelRect>& rects) {
  const int fw = cairo_image_surface_get_width(frame), fh = cairo_image_surface_get_height(frame);
  const int stride = cairo_image_surface_get_stride(frame);
  unsigned char* data = cairo_image_surface_get_data(frame);
  const Uint32 format = target->format->format;
  const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
  SdlSurfaceHandle source;
  if (!direct) {
    source.reset(SDL_CreateRGBSurfaceWithFormatFrom(data, fw, fh, 32, stride, SDL_PIXELFORMAT_ARGB8888));
    if (!source) return;
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
  }
  if (direct && SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  for (const PixelRect& r : rects) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min({r.x + r.width, fw, target->w}), y1 = std::min({r.y + r.height, fh, target->h});
    if (x1 <= x0 || y1 <= y0) continue;
    if (direct) {
      auto* out = static_cast<unsigned char*>(target->pixels);
      for (int y = y0; y < y1; ++y)
        std::memcpy(out + static_cast<std::size_t>(y) * target->pitch + x0 * 4,
                    data + static_cast<std::size_t>(y) * stride + x0 * 4, static_cast<std::size_t>(x1 - x0) * 4);
    } else {
      SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
      SDL_Rect at = area;
      SDL_BlitSurface(source.get(), &area, target, &at);
    }
  }
  if (direct && SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

// SDL falls back to drivers that draw into memory when no window system answers (a DISPLAY naming
// a server that is not there); a window on them is never seen by anybody.
bool showsOnScreen(const char* driver) {
  // SDL names no driver while video is not running.
  if (!driver) return false;
  const std::string name = driver;
  return name != "offscreen" && name != "dummy";
}

// The window an event is for; 0 for events of no window (quit, a device's).
Uint32 windowOf(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_WINDOWEVENT: return e.window.windowID;
    default: return 0;
  }
}

InputEvent inputOf(InputEvent::Kind kind) {
  InputEvent in{};
  in.kind = kind;
  return in;
}

// displayAvailable() starts video to find out; the window that follows takes that start over.
bool videoStartedByCheck = false;

}  // namespace

// The scale is taken per axis: in a window 800 points and 1600 pixels wide, x = 100 becomes 200. A
// size of zero leaves that axis unscaled instead of dividing by zero or collapsing every position
// to 0.
Point windowToPixels(double x, double y, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  const double sx = windowWidth > 0 && pixelWidth > 0 ? static_cast<double>(pixelWidth) / windowWidth : 1.0;
  const double sy = windowHeight > 0 && pixelHeight > 0 ? static_cast<double>(pixelHeight) / windowHeight : 1.0;
  return {x * sx, y * sy};
}

struct Window::Impl {
  SdlWindowHandle window;
  Uint32 windowId = 0;
  // The window surface last drawn into; SDL makes a new one when the window's size changes.
  SDL_Surface* target = nullptr;
  // The window surface's pixels as a cairo surface for the renderer, and what it was made over.
  CairoSurfaceHandle frame;
  SDL_Surface* frameOver = nullptr;
  void* framePixels = nullptr;
  bool exposed = true;
  // Where the window system offers no software surface (Wayland has none in SDL 2): SDL's renderer
  // and a streaming texture, updated in the damaged rectangles.
  SdlRendererHandle renderer;
  SdlTextureHandle texture;
  int textureW = 0, textureH = 0;
  bool rendererTried = false;
  SdlCursorHandle arrow;
  SdlCursorHandle hand;
  bool handShown = false;
  bool textInput = false;
  // The program's other windows, by SDL window id.
  std::map<Uint32, EventHandler> others;
  // With other windows there, a window losing the focus may only be handing it to another of the
  // program's: whether the program has lost it is settled after the next pump.
  bool appFocused = true;
  int focusCheckIn = 0;

  Point toPixels(int x, int y) const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window.get(), &ww, &wh);
    SDL_GetWindowSizeInPixels(window.get(), &pw, &ph);
    return windowToPixels(x, y, ww, wh, pw, ph);
  }
};

bool Window::displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  // With neither variable set to something there is no server to ask, and SDL is not started at
  // all.
  if ((!x || !*x) && (!wl || !*wl)) return false;
  // Video that already runs is only looked at: no further start is counted, so a second call of
  // this check leaves nothing to undo.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return showsOnScreen(SDL_GetCurrentVideoDriver());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (!showsOnScreen(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // Video stays running on purpose; the flag tells the next Window that this start is still
  // without an owner.
  videoStartedByCheck = true;
  return true;
}

Window::Window(Stage& stage, const std::string& title, int width, int height) : impl_(std::make_unique<Impl>()), stage_(stage) {
  // The frame is drawn by cairo on the CPU: the window's surface stays a software one (on X11 a
  // shared-memory image) instead of a texture of a GPU renderer, which without a GPU is OpenGL on
  // the CPU with its own threads and a full upload every frame. The environment may still ask for it.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // A click that gives a window the focus (a window manager's click-to-focus) is a click: SDL would
  // drop it, and the player's first press after using another window would do nothing.
  SDL_SetHintWithPriority(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1", SDL_HINT_DEFAULT);
  if (videoStartedByCheck) {
    videoStartedByCheck = false;
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw Error(std::string("cannot open a window: ") + SDL_GetError());
  }
  if (const char* driver = SDL_GetCurrentVideoDriver(); !showsOnScreen(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Error(std::string("cannot open a window: no window system answers (video driver ") +
                (driver ? driver : "none") + ")");
  }
  impl_->window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!impl_->window) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Error("cannot open a window: " + error);
  }
  impl_->windowId = SDL_GetWindowID(impl_->window.get());
  impl_->arrow.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
  impl_->hand.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
  SDL_StopTextInput();
  // The window system may have given another size than asked for, or pixels that are not points.
  int pw = 0, ph = 0;
  SDL_GetWindowSizeInPixels(impl_->window.get(), &pw, &ph);
  if (pw > 0 && ph > 0 && (pw != stage_.viewportWidth() || ph != stage_.viewportHeight()))
    stage_.setViewportSize(pw, ph);
}

Window::~Window() {
  // The texture goes before its renderer, both before their window, all before video stops.
  impl_->frame.reset();
  impl_->texture.reset();
  impl_->renderer.reset();
  impl_->window.reset();
  impl_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window* Window::sdlWindow() const { return impl_->window.get(); }

void Window::setSize(int width, int height) {
  SDL_SetWindowSize(impl_->window.get(), width, height);
  int pw = 0, ph = 0;
  SDL_GetWindowSizeInPixels(impl_->window.get(), &pw, &ph);
  stage_.setViewportSize(pw > 0 ? pw : width, ph > 0 ? ph : height);
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window.get(), title.c_str()); }

std::uint32_t Window::windowId() const { return SDL_GetWindowID(impl_->window.get()); }

void Window::setIcon(const BitmapData& picture) {
  const int w = picture.width(), h = picture.height();
  if (w <= 0 || h <= 0) return;
  // getPixel32 gives straight (not premultiplied) ARGB, which is what SDL wants.
  SdlSurfaceHandle icon(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!icon) return;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < w; ++x) row[x] = picture.getPixel32(x, y);
  }
  SDL_SetWindowIcon(impl_->window.get(), icon.get());
}

void Window::addWindow(std::uint32_t windowId, EventHandler handler) {
  if (impl_->others.empty()) impl_->appFocused = true;
  impl_->others[windowId] = std::move(handler);
}

void Window::removeWindow(std::uint32_t windowId) {
  impl_->others.erase(windowId);
  if (impl_->others.empty()) impl_->focusCheckIn = 0;
}

std::optional<std::pair<int, int>> Window::usableSize() const {
  SDL_Rect bounds{};
  int display = SDL_GetWindowDisplayIndex(impl_->window.get());
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
    return std::nullopt;
  return std::pair(bounds.w, bounds.h);
}

cairo_surface_t* Window::frameSurface(int width, int height, bool& fresh) {
  fresh = false;
  SDL_Surface* target = impl_->renderer ? nullptr : SDL_GetWindowSurface(impl_->window.get());
  // cairo draws 32-bit native-endian ARGB, which is how SDL keeps xRGB and ARGB in memory.
  const bool usable = target && target->w == width && target->h == height && !SDL_MUSTLOCK(target) &&
                      (target->format->format == SDL_PIXELFORMAT_RGB888 ||
                       target->format->format == SDL_PIXELFORMAT_ARGB8888) &&
                      target->pitch % 4 == 0 && target->pitch >= width * 4;
  if (!usable) return nullptr;
  if (impl_->frame && impl_->frameOver == target && impl_->framePixels == target->pixels) return impl_->frame.get();
  impl_->frame.reset(cairo_image_surface_create_for_data(static_cast<unsigned char*>(target->pixels),
                                                         CAIRO_FORMAT_ARGB32, width, height, target->pitch));
  impl_->frameOver = target;
  impl_->framePixels = target->pixels;
  fresh = true;
  return impl_->frame.get();
}

void Window::present(cairo_surface_t* frame, const std::vector<PixelRect>& damaged) {
  const int fw = cairo_image_surface_get_width(frame), fh = cairo_image_surface_get_height(frame);
  SDL_Surface* target = impl_->renderer ? nullptr : SDL_GetWindowSurface(impl_->window.get());
  if (!target) {
    presentThroughRenderer(frame, damaged);
    return;
  }
  // Drawn straight into the window's pixels: nothing to copy.
  const bool drawnThere = frame == impl_->frame.get() && impl_->frameOver == target && impl_->framePixels == target->pixels;
  // A new surface (the window was resized), an exposed window or a frame of another size: all of it.
  const bool whole = target != impl_->target || impl_->exposed || fw != target->w || fh != target->h;
  if (!whole && damaged.empty()) {
    presentStats_.pixels = 0, presentStats_.rectangles = 0;
    return;
  }
  cairo_surface_flush(frame);
  if (whole) {
    if (!drawnThere) copyRects(frame, target, {PixelRect{0, 0, target->w, target->h}});
    SDL_UpdateWindowSurface(impl_->window.get());
    presentStats_.pixels = static_cast<std::uint64_t>(target->w) * target->h;
    presentStats_.rectangles = 1;
  } else {
    if (!drawnThere) copyRects(frame, target, damaged);
    std::vector<SDL_Rect> rects;
    rects.reserve(damaged.size());
    std::uint64_t pixels = 0;
    for (const PixelRect& r : damaged) {
      rects.push_back({r.x, r.y, r.width, r.height});
      pixels += static_cast<std::uint64_t>(r.width) * r.height;
    }
    SDL_UpdateWindowSurfaceRects(impl_->window.get(), rects.data(), static_cast<int>(rects.size()));
    presentStats_.pixels = pixels;
    presentStats_.rectangles = static_cast<int>(rects.size());
  }
  impl_->target = target;
  impl_->exposed = false;
  ++presentStats_.presents;
}

void Window::presentThroughRenderer(cairo_surface_t* frame, const std::vector<PixelRect>& damaged) {
  if (!impl_->renderer && !impl_->rendererTried) {
    impl_->rendererTried = true;
    logWarning("window", std::string("the window has no picture surface of its own (") + SDL_GetError() +
                             "); drawing through SDL's renderer instead");
    impl_->renderer.reset(SDL_CreateRenderer(impl_->window.get(), -1, 0));
    if (!impl_->renderer) logError("window", std::string("the window cannot show pictures: ") + SDL_GetError());
  }
  if (!impl_->renderer) return;
  const int fw = cairo_image_surface_get_width(frame), fh = cairo_image_surface_get_height(frame);
  bool whole = impl_->exposed;
  if (!impl_->texture || fw != impl_->textureW || fh != impl_->textureH) {
    impl_->texture.reset();
    impl_->texture.reset(
        SDL_CreateTexture(impl_->renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fw, fh));
    impl_->textureW = fw, impl_->textureH = fh;
    whole = true;
  }
  if (!impl_->texture) return;
  if (!whole && damaged.empty()) {
    presentStats_.pixels = 0, presentStats_.rectangles = 0;
    return;
  }
  cairo_surface_flush(frame);
  const unsigned char* data = cairo_image_surface_get_data(frame);
  const int stride = cairo_image_surface_get_stride(frame);
  // cairo's ARGB32 is native-endian ARGB, which is SDL's ARGB8888.
  std::uint64_t pixels = 0;
  const std::vector<PixelRect> all{{0, 0, fw, fh}};
  for (const PixelRect& r : whole ? all : damaged) {
    SDL_Rect area{r.x, r.y, r.width, r.height};
    SDL_UpdateTexture(impl_->texture.get(), &area, data + static_cast<std::size_t>(r.y) * stride + r.x * 4, stride);
    pixels += static_cast<std::uint64_t>(r.width) * r.height;
  }
  SDL_RenderCopy(impl_->renderer.get(), impl_->texture.get(), nullptr, nullptr);
  SDL_RenderPresent(impl_->renderer.get());
  impl_->exposed = false;
  presentStats_.pixels = pixels;
  presentStats_.rectangles = static_cast<int>(whole ? 1 : damaged.size());
  ++presentStats_.presents;
}

CairoSurfaceHandle Window::capture() const {
  if (!impl_->target) return nullptr;
  SDL_Surface* target = SDL_GetWindowSurface(impl_->window.get());
  if (!target) return nullptr;
  SdlSurfaceHandle argb(SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return nullptr;
  CairoSurfaceHandle copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, argb->w, argb->h));
  unsigned char* out = cairo_image_surface_get_data(copy.get());
  const int stride = cairo_image_surface_get_stride(copy.get());
  for (int y = 0; y < argb->h; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<unsigned char*>(argb->pixels) +
                                                            static_cast<std::size_t>(y) * argb->pitch);
    auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<std::size_t>(y) * stride);
    // What a window shows is opaque, whatever its surface keeps in the unused byte.
    for (int x = 0; x < argb->w; ++x) row[x] = in[x] | 0xFF000000u;
  }
  cairo_surface_mark_dirty(copy.get());
  return copy;
}

void Window::poll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    InputEvent in{};
    if (const Uint32 id = windowOf(e); id && id != impl_->windowId) {
      if (auto other = impl_->others.find(id); other != impl_->others.end()) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !impl_->appFocused) {
          // Back from another program straight into another of the program's windows.
          impl_->appFocused = true;
          stage_.queueInput(inputOf(InputEvent::Kind::Activate));
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          impl_->focusCheckIn = 2;
        }
        const EventHandler handler = other->second;  // it may remove its window
        handler(e);
        continue;
      }
    }
    switch (e.type) {
      case SDL_QUIT: in.kind = InputEvent::Kind::Quit; break;
      case SDL_MOUSEMOTION: {
        Point p = impl_->toPixels(e.motion.x, e.motion.y);
        in.kind = InputEvent::Kind::PointerMove, in.x = p.x, in.y = p.y;
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) continue;
        Point p = impl_->toPixels(e.button.x, e.button.y);
        in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
        in.x = p.x, in.y = p.y;
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        in.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        in.keyCode = keyCodeOf(e.key.keysym.sym);
        break;
      case SDL_TEXTINPUT: in.kind = InputEvent::Kind::Text, in.text = e.text.text; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            impl_->appFocused = true;
            in.kind = InputEvent::Kind::Activate;
            break;
          case SDL_WINDOWEVENT_RESTORED: in.kind = InputEvent::Kind::Activate; break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!impl_->others.empty()) {
              impl_->focusCheckIn = 2;
              continue;
            }
            in.kind = InputEvent::Kind::Deactivate;
            break;
          case SDL_WINDOWEVENT_MINIMIZED: in.kind = InputEvent::Kind::Deactivate; break;
          case SDL_WINDOWEVENT_CLOSE:
            // With another window open SDL sends no quit when this one closes: it would alone.
            if (impl_->others.empty()) continue;
            in.kind = InputEvent::Kind::Quit;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int w = 0, h = 0;
            SDL_GetWindowSizeInPixels(impl_->window.get(), &w, &h);
            in.kind = InputEvent::Kind::Resize, in.x = w, in.y = h;
            break;
          }
          case SDL_WINDOWEVENT_EXPOSED: impl_->exposed = true; continue;
          case SDL_WINDOWEVENT_LEAVE:
            if (e.window.windowID != impl_->windowId) continue;
            in.kind = InputEvent::Kind::PointerLeave;
            break;
          default: continue;
        }
        break;
      default: continue;
    }
    stage_.queueInput(std::move(in));
  }
  // The pump after a window of the program lost the focus: none of them has it now.
  if (impl_->focusCheckIn > 0 && --impl_->focusCheckIn == 0 && impl_->appFocused && !SDL_GetKeyboardFocus()) {
    impl_->appFocused = false;
    stage_.queueInput(inputOf(InputEvent::Kind::Deactivate));
  }
  // Cursor and text input follow the stage's state.
  SDL_ShowCursor(stage_.systemPointerVisible() ? SDL_ENABLE : SDL_DISABLE);
  if (stage_.handCursor() != impl_->handShown) {
    impl_->handShown = stage_.handCursor();
    SDL_SetCursor(impl_->handShown ? impl_->hand.get() : impl_->arrow.get());
  }
  auto field = std::dynamic_pointer_cast<TextField>(stage_.focus());
  bool wantText = field && field->type() == TextFieldType::Input;
  if (wantText != impl_->textInput) {
    impl_->textInput = wantText;
    wantText ? SDL_StartTextInput() : SDL_StopTextInput();
  }
}

bool Window::wait(double timeoutMs) {
  // With a null pointer the event stays in the queue for poll(). The timeout is at least 1 ms and
  // loses its fraction: 0.4 becomes 1, 16.7 becomes 16.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max(1.0, timeoutMs)));
  return true;
}

}  // namespace rt::sdl
