#pragma once
// The desktop window: shows each rendered frame by handing only its damaged rectangles of the
// window's own software surface (an X shared-memory image on X11, no GPU renderer) to the window
// system, the frame drawn straight into that surface where it can be, else copied there; turns SDL
// input, focus and minimise events into stage input and sets the cursor; its event pump hands the
// events of the program's other windows to their own handlers. Owned by the Runtime; lives on the
// loop thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rt/core/CHandles.h"
#include "rt/display/Geometry.h"
#include "rt/loop/Loop.h"

namespace rt {
class BitmapData;
class Stage;
}

namespace rt::sdl {

// Window coordinates (what the window system reports the pointer in) to the pixels of the window's
// surface, which is the stage's viewport: they differ by the display's scale on HiDPI screens.
Point windowToPixels(double x, double y, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

struct PresentStats {
  std::uint64_t presents = 0;
  std::uint64_t pixels = 0;      // handed to the window system by the last present
  int rectangles = 0;            // in the last present
};

class Window : public LoopSource {
public:
  // Throws rt::Error when no display is available. The stage's viewport follows the window's size
  // in pixels from here on.
  Window(Stage& stage, const std::string& title, int width, int height);
  ~Window() override;

  // Shows a frame (ARGB32) of which only `damaged` changed since the last one.
  void present(cairo_surface_t* frame, const std::vector<PixelRect>& damaged);
  // The window's own pixels as a cairo image surface (owned by the window) for a
  // frame of that size to be drawn into, so that presenting it copies nothing; null where the
  // window has no such surface, or not of that size. `fresh` is set when it is not the surface
  // handed out last time, whose pixels held the last frame. Valid until the next call.
  cairo_surface_t* frameSurface(int width, int height, bool& fresh);
  void setSize(int width, int height);
  void setTitle(const std::string& title);
  // The most the window can take where it is: its display's usable bounds (the screen less panels);
  // nothing when SDL cannot tell.
  std::optional<std::pair<int, int>> usableSize() const;
  // The picture the window system shows for the window (title bar, task switcher).
  void setIcon(const BitmapData& picture);
  // SDL's id of the window, for program parts that open windows of their own beside it.
  std::uint32_t windowId() const;
  // Another top-level window of the program beside this one (the desktop console's): the SDL events
  // for its id go to `handler`, on the loop thread while this window polls, and never reach the
  // stage. While one is there, the focus moving between the program's windows is no deactivation,
  // and closing this window still ends the program.
  using EventHandler = std::function<void(const SDL_Event& event)>;
  void addWindow(std::uint32_t windowId, EventHandler handler);
  void removeWindow(std::uint32_t windowId);
  // A copy of what was last handed to the window system, as a new cairo image surface
  // that the caller owns; null before the first present.
  CairoSurfaceHandle capture() const;
  const PresentStats& presentStats() const { return presentStats_; }
  // The SDL window, for the platform parts that need it.
  SDL_Window* sdlWindow() const;

  // True when a window system is reachable: DISPLAY or WAYLAND_DISPLAY is set and SDL starts video on
  // it, not on a driver that only draws into memory. The video it starts is kept for the window that
  // follows, so that video is started once.
  static bool displayAvailable();

  // Implements LoopSource.
  void poll() override;
  bool wait(double timeoutMs) override;

private:
  void presentThroughRenderer(cairo_surface_t* frame, const std::vector<PixelRect>& damaged);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  Stage& stage_;
  PresentStats presentStats_;
};

}  // namespace rt::sdl
