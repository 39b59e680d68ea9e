#pragma once
// A runtime for tests: manual clock, stage without a window (unless the options ask for one), a fresh data directory, frames
// advanced only by the test, pointer and key input through real hit testing, PNGs of the stage, and
// the log captured. One per test; builds and owns its rt::Runtime.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/testing/StageInput.h"

namespace rt::testing {

struct LogLine {
  LogLevel level;
  std::string tag;
  std::string text;
};

// Turns the loop without moving its clock (a manual clock stands still) until done() holds, resting a
// millisecond between turns for work from outside the loop: sockets, threads, child processes. False
// when maxTurns pass first. The bound counts turns, not time, so a busy machine is given longer.
bool pumpUntil(Loop& loop, const std::function<bool()>& done, int maxTurns = 5000);

// Colours (RGB) of the PNG at the path, sampled every seventh pixel and counted up to `enough`: 0 when
// it cannot be read, 1 for a blank or one-colour picture, many for a drawn screen.
std::size_t distinctColoursInPng(const std::string& path, std::size_t enough = 1000);

class Harness {
public:
  explicit Harness(int width = 1024, int height = 600, RuntimeOptions options = {});
  ~Harness();

  Runtime& runtime() { return *runtime_; }
  Stage& stage() { return runtime_->stage(); }
  Loop& loop() { return runtime_->loop(); }
  ManualClock& clock() { return *clock_; }

  void advanceFrames(int count) { loop().advanceFrames(count); }
  void advanceMs(double ms) { loop().advanceBy(ms); }
  // Advances frame by frame until pred holds; false when maxFrames pass first.
  bool advanceUntil(const std::function<bool()>& pred, int maxFrames = 6000);
  // The same with a millisecond of real time after each frame, for what a loopback server answers:
  // at least one frame; false when maxFrames pass first.
  bool advanceUntilAnswered(const std::function<bool()>& pred, int maxFrames = 10000);

  // Pointer and key input as StageInput gives it, on this harness's stage.
  StageInput input() { return StageInput(stage()); }
  // Pointer input at a stage point, handled at once (as at the start of a frame).
  void moveTo(double stageX, double stageY);
  void pressAt(double stageX, double stageY);
  void releaseAt(double stageX, double stageY);
  void clickAt(double stageX, double stageY);
  // Clicks the named object (searched on the stage) at a point where hit testing reaches it.
  // Returns false when it is missing or nothing of it can be hit.
  bool click(const std::string& name);
  bool click(const DisplayObject& object);
  // A stage point where a click would reach the object (or one of its descendants).
  bool pointOn(const DisplayObject& object, Point& out);
  void pressKey(std::uint32_t keyCode);
  void typeText(const std::string& text);

  // Renders the stage and writes it to the test output folder; returns the path written.
  std::string writePng(const std::string& fileName);
  static std::string outputPath(const std::string& fileName);

  const std::vector<LogLine>& log() const { return log_; }
  bool logged(const std::string& fragment) const;
  void clearLog() { log_.clear(); }

private:
  std::shared_ptr<ManualClock> clock_;
  std::string dataDirectory_;
  std::vector<LogLine> log_;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace rt::testing
