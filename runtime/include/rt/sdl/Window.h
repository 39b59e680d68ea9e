#pragma once
// The desktop window: shows each rendered frame (streaming texture), turns SDL input, focus and
// minimise events into stage input, sets the cursor. Owned by the Runtime; lives on the loop thread.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "rt/loop/Loop.h"

namespace rt {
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
  // True when a window system is reachable (DISPLAY or WAYLAND_DISPLAY and SDL can start video).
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
