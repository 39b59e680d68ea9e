#pragma once
// The desktop window: shows each rendered frame (streaming texture), turns SDL input, focus and
// minimise events into stage input, sets the cursor. Owned by the Runtime; lives on the loop thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "rt/loop/Loop.h"

namespace rt {
class BitmapData;
class Stage;
}

namespace rt::sdl {

class Window : public LoopSource {
public:
  // Throws rt::Error when no display is available.
  Window(Stage& stage, const std::string& title, int width, int height);
  ~Window() override;

  void present(void* cairoSurface);
  void setSize(int width, int height);
  void setTitle(const std::string& title);
  // The most the window can take where it is: its display's usable bounds (the screen less panels);
  // nothing when SDL cannot tell.
  std::optional<std::pair<int, int>> usableSize() const;
  // The picture the window system shows for the window (title bar, task switcher).
  void setIcon(const BitmapData& picture);
  // SDL's id of the window, for program parts that open windows of their own beside it.
  std::uint32_t windowId() const;
  // True when a window system is reachable: DISPLAY or WAYLAND_DISPLAY is set and SDL starts video on
  // it, not on a driver that only draws into memory.
  static bool displayAvailable();

  // Implements LoopSource.
  void poll() override;
  bool wait(double timeoutMs) override;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Stage& stage_;
};

}  // namespace rt::sdl
