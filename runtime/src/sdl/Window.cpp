#include "rt/sdl/Window.h"

#include <SDL.h>
#include <cairo.h>

#include <cstdlib>
#include <string>

#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Stage.h"
#include "rt/display/TextField.h"

namespace rt::sdl {

namespace {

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
    default: return static_cast<std::uint32_t>(k & 0xFFFF);
  }
}

// SDL falls back to drivers that draw into memory when no window system answers (a DISPLAY naming
// a server that is not there); a window on them is never seen by anybody.
bool showsOnScreen(const char* driver) {
  if (!driver) return false;
  const std::string name = driver;
  return name != "offscreen" && name != "dummy";
}

}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureW = 0, textureH = 0;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* hand = nullptr;
  bool handShown = false;
  bool textInput = false;
};

bool Window::displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) return showsOnScreen(SDL_GetCurrentVideoDriver());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool onScreen = showsOnScreen(SDL_GetCurrentVideoDriver());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return onScreen;
}

Window::Window(Stage& stage, const std::string& title, int width, int height) : impl_(std::make_unique<Impl>()), stage_(stage) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw Error(std::string("cannot open a window: ") + SDL_GetError());
  if (const char* driver = SDL_GetCurrentVideoDriver(); !showsOnScreen(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw Error(std::string("cannot open a window: no window system answers (video driver ") +
                (driver ? driver : "none") + ")");
  }
  impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl_->window) throw Error(std::string("cannot open a window: ") + SDL_GetError());
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl_->renderer) throw Error(std::string("cannot draw in the window: ") + SDL_GetError());
  impl_->arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  impl_->hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  SDL_StopTextInput();
}

Window::~Window() {
  if (impl_->texture) SDL_DestroyTexture(impl_->texture);
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->arrow) SDL_FreeCursor(impl_->arrow);
  if (impl_->hand) SDL_FreeCursor(impl_->hand);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::setSize(int width, int height) {
  SDL_SetWindowSize(impl_->window, width, height);
  stage_.setViewportSize(width, height);
}

std::uint32_t Window::windowId() const { return SDL_GetWindowID(impl_->window); }

void Window::setIcon(const BitmapData& picture) {
  const int w = picture.width(), h = picture.height();
  if (w <= 0 || h <= 0) return;
  // getPixel32 gives straight (not premultiplied) ARGB, which is what SDL wants.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < w; ++x) row[x] = picture.getPixel32(x, y);
  }
  SDL_SetWindowIcon(impl_->window, icon);
  SDL_FreeSurface(icon);
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

std::optional<std::pair<int, int>> Window::usableSize() const {
  SDL_Rect bounds{};
  int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
    return std::nullopt;
  return std::pair(bounds.w, bounds.h);
}

void Window::present(void* cairoSurface) {
  auto* surface = static_cast<cairo_surface_t*>(cairoSurface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  if (!impl_->texture || w != impl_->textureW || h != impl_->textureH) {
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    impl_->texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    impl_->textureW = w, impl_->textureH = h;
  }
  // cairo's ARGB32 is native-endian ARGB, which is SDL's ARGB8888.
  SDL_UpdateTexture(impl_->texture, nullptr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
  SDL_RenderClear(impl_->renderer);
  SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  SDL_RenderPresent(impl_->renderer);
}

void Window::poll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    InputEvent in{};
    switch (e.type) {
      case SDL_QUIT: in.kind = InputEvent::Kind::Quit; break;
      case SDL_MOUSEMOTION:
        in.kind = InputEvent::Kind::PointerMove, in.x = e.motion.x, in.y = e.motion.y;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) continue;
        in.kind = InputEvent::Kind::PointerDown, in.x = e.button.x, in.y = e.button.y;
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) continue;
        in.kind = InputEvent::Kind::PointerUp, in.x = e.button.x, in.y = e.button.y;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        in.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        in.keyCode = keyCodeOf(e.key.keysym.sym);
        break;
      case SDL_TEXTINPUT: in.kind = InputEvent::Kind::Text, in.text = e.text.text; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED: in.kind = InputEvent::Kind::Activate; break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED: in.kind = InputEvent::Kind::Deactivate; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
            in.kind = InputEvent::Kind::Resize, in.x = w, in.y = h;
            break;
          }
          default: continue;
        }
        break;
      default: continue;
    }
    stage_.queueInput(std::move(in));
  }
  // Cursor and text input follow the stage's state.
  SDL_ShowCursor(stage_.systemPointerVisible() ? SDL_ENABLE : SDL_DISABLE);
  if (stage_.handCursor() != impl_->handShown) {
    impl_->handShown = stage_.handCursor();
    SDL_SetCursor(impl_->handShown ? impl_->hand : impl_->arrow);
  }
  auto field = std::dynamic_pointer_cast<TextField>(stage_.focus());
  bool wantText = field && field->type() == TextFieldType::Input;
  if (wantText != impl_->textInput) {
    impl_->textInput = wantText;
    wantText ? SDL_StartTextInput() : SDL_StopTextInput();
  }
}

bool Window::wait(double timeoutMs) {
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max(1.0, timeoutMs)));
  return true;
}

}  // namespace rt::sdl
