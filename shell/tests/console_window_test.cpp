// Where the desktop console's window opens: beside the app's window on the screen area, never over it.
#include <gtest/gtest.h>

#include "ui/ConsoleWindow.h"

namespace {

using shell::ConsoleWindow;

struct PlacementCase {
  const char* name;
  ConsoleWindow::Box app;
  ConsoleWindow::Box area;
  ConsoleWindow::Placement expected;
};

bool overlap(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
  return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

TEST(ConsolePlacement, theConsoleOpensBesideTheAppsWindowAndNeverOverIt) {
  constexpr int W = 600, H = 800;
  const PlacementCase cases[] = {
      {"room on the right", {100, 50, 1024, 600}, {0, 0, 1920, 1080}, {100, 50, 1140, 50}},
      {"room on the left only", {1200, 50, 1024, 600}, {0, 0, 2300, 1080}, {1200, 50, 584, 50}},
      // Centred by the window system on a screen that holds both side by side: the pair is centred.
      {"centred app, both fit", {328, 240, 1024, 600}, {0, 0, 1680, 1080}, {20, 240, 1060, 240}},
      // Neither fits beside the other: the app's window keeps the screen, the console runs past it.
      {"screen as wide as the app", {0, 0, 1024, 600}, {0, 0, 1024, 600}, {0, 0, 1040, 0}},
      {"area with an offset", {2000, 100, 1024, 600}, {1920, 24, 1680, 1026}, {1940, 100, 2980, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = ConsoleWindow::placeBeside(c.app, W, H, c.area);
    EXPECT_EQ(p.appX, c.expected.appX);
    EXPECT_EQ(p.appY, c.expected.appY);
    EXPECT_EQ(p.consoleX, c.expected.consoleX);
    EXPECT_EQ(p.consoleY, c.expected.consoleY);
    EXPECT_FALSE(overlap(p.appX, p.appY, c.app.width, c.app.height, p.consoleX, p.consoleY, W, H));
  }
}

}  // namespace
