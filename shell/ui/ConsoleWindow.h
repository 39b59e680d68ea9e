#pragma once
// The desktop console's own top-level window beside the app's: a fixed-size utility window that
// shows a display tree drawn by the runtime and reports left clicks in it. Its input never reaches
// the app's stage, and moving the focus between the two windows is not an app deactivation. Closing
// it only hides it; closing the app's window still ends the app. Owned by the console; loop thread
// only.
#include <functional>
#include <memory>
#include <string>

namespace rt {
class DisplayObject;
}

namespace shell {

class ConsoleWindow {
public:
  using ClickHandler = std::function<void(double x, double y)>;

  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
  };
  struct Placement {
    int appX = 0, appY = 0;
    int consoleX = 0, consoleY = 0;
  };
  // Where the console goes beside the app's window on a screen area, and where the app's window goes
  // with it: to its right, else to its left, else the two side by side centred on the area (the app's
  // window at the area's left edge when both are wider than the area). The two never overlap.
  static Placement placeBeside(const Box& app, int consoleWidth, int consoleHeight, const Box& area);

  // Null when this runtime has no window of its own (headless) or the window cannot be opened.
  static std::unique_ptr<ConsoleWindow> open(const std::string& title, int width, int height, ClickHandler onClick);
  ~ConsoleWindow();
  ConsoleWindow(const ConsoleWindow&) = delete;
  ConsoleWindow& operator=(const ConsoleWindow&) = delete;

  // Draws the content at the window's origin and shows it.
  void present(const rt::DisplayObject& content);
  void raise();

  struct Impl;

private:
  explicit ConsoleWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace shell
