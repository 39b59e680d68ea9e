#pragma once
// The desktop build's debug console: a scrolling log and a row of buttons for test commands, in a
// second window beside the app's. Without extra windows (headless) the log still works and is kept,
// and nothing is shown; every line also goes to the runtime's log. Made once by the app controller in
// the desktop build and kept for the whole run; loop thread only.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "rt/display/Container.h"
#include "rt/display/TextField.h"
#include "rt/loop/Loop.h"
#include "ui/ButtonLayout.h"
#include "ui/ICommand.h"

namespace shell {

class ConsoleWindow;

class TestHarness {
public:
  static constexpr int WINDOW_WIDTH = 600;
  static constexpr int WINDOW_HEIGHT = 800;
  static constexpr double CONSOLE_SIZE = 570;
  static constexpr double STRIP_Y = 580;
  static constexpr double STRIP_WIDTH = 1024;
  static constexpr double STRIP_HEIGHT = 120;
  static constexpr const char* FIRST_LINE = "[Sandbox Start]";
  // Lines kept in the console; older ones scroll away for good.
  static constexpr std::size_t MAX_LINES = 1000;

  TestHarness();
  ~TestHarness();
  TestHarness(const TestHarness&) = delete;
  TestHarness& operator=(const TestHarness&) = delete;

  void createConsole(const std::vector<std::shared_ptr<ICommand>>& commands);
  // Level 0 in the console format, any other level in the error format.
  void log(const std::string& text, int level = 0);

  // What the window shows (also when there is no window), for the console's users and tests.
  const std::shared_ptr<rt::Container>& content() const { return content_; }
  std::string consoleText() const;
  // The field of each visible log entry, oldest first (laid out now if the window has not yet).
  std::vector<std::shared_ptr<rt::TextField>> visibleLines();
  const std::vector<std::shared_ptr<SimpleButton>>& buttons() const;
  bool windowShown() const { return window_ != nullptr; }
  // A click at a point of the window, as the window reports it.
  void clickAt(double x, double y);

  static rt::TextFormat consoleFormat();
  static rt::TextFormat statusFormat();
  static rt::TextFormat errorFormat();

private:
  struct Line {
    std::string text;
    bool error;
    std::shared_ptr<rt::TextField> field;
  };

  void addLine(const std::string& text, bool error);
  static std::shared_ptr<rt::TextField> lineField(const Line& line);
  // Lays out the lines added since the last time, as the window shows them.
  void settleLines();

  std::shared_ptr<rt::Container> content_;
  std::shared_ptr<rt::Container> console_;
  std::shared_ptr<rt::Container> strip_;
  std::shared_ptr<rt::TextField> status_;
  std::unique_ptr<ButtonLayout> layout_;
  std::deque<Line> lines_;
  std::unique_ptr<ConsoleWindow> window_;
  rt::ScopedFrameHandler renderHandler_;
  bool dirty_ = true;
  bool linesChanged_ = false;
};

}  // namespace shell
