/*
 * Builds a Runtime on a manual clock with a temporary data directory, then drives it for a test:
 * frames advance on request, and input goes through a StageInput made afresh for each call. The
 * runtime's log sink appends to the harness's own list, which logged() searches. The waiting loops
 * give up after a count of turns or frames, not a time.
 */
#include "rt/testing/Harness.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/render/StageRenderer.h"

namespace rt::testing {

// Asks done() once more after the last turn, so maxTurns 0 still gives a real answer.
bool pumpUntil(Loop& loop, const std::function<bool()>& done, int maxTurns) {
  for (int turn = 0; turn < maxTurns; ++turn) {
    if (done()) return true;
    loop.runOnce();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

std::size_t distinctColoursInPng(const std::string& path, std::size_t enough) {
  const std::shared_ptr<BitmapData> picture = BitmapData::load(path);
  if (!picture || picture->width() <= 0) return 0;
  std::set<std::uint32_t> seen;
  const std::size_t pixels = std::size_t(picture->width()) * std::size_t(picture->height());
  // The index runs on across rows: at width 1024, i = 1029 is x = 5, y = 1.
  for (std::size_t i = 0; i < pixels && seen.size() < enough; i += 7) {
    const int x = int(i % std::size_t(picture->width())), y = int(i / std::size_t(picture->width()));
    // Alpha is masked off, so pixels differing only in opacity count as one colour.
    seen.insert(picture->getPixel32(x, y) & 0xFFFFFFu);
  }
  return seen.size();
}

Harness::Harness(int width, int height, RuntimeOptions options) : clock_(std::make_shared<ManualClock>()) {
  char pattern[] = "/tmp/lumvar-test-XXXXXX";
  // mkdtemp rewrites the pattern in place, hence a writable array; on failure dataDirectory_ stays
  // empty.
  if (char* made = mkdtemp(pattern)) dataDirectory_ = made;
  options.clock = clock_;
  options.viewportWidth = width;
  options.viewportHeight = height;
  // A directory given by the caller wins, and the destructor leaves it alone.
  if (options.dataDirectory.empty()) options.dataDirectory = dataDirectory_;
  options.logSink = [this](LogLevel level, std::string_view tag, std::string_view text) {
    log_.push_back({level, std::string(tag), std::string(text)});
  };
  runtime_ = std::make_unique<Runtime>(options);
}

Harness::~Harness() {
  // The runtime goes first, while log_, which its sink writes to, and its data directory still
  // exist.
  runtime_.reset();
  std::error_code ec;
  if (!dataDirectory_.empty()) std::filesystem::remove_all(dataDirectory_, ec);
}

bool Harness::advanceUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    advanceFrames(1);
  }
  return pred();
}

bool Harness::advanceUntilAnswered(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    // Unlike advanceUntil, the frame comes before the first check.
    advanceFrames(1);
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

void Harness::moveTo(double x, double y) { input().moveTo(x, y); }
void Harness::pressAt(double x, double y) { input().pressAt(x, y); }
void Harness::releaseAt(double x, double y) { input().releaseAt(x, y); }
void Harness::clickAt(double x, double y) { input().clickAt(x, y); }
bool Harness::pointOn(const DisplayObject& object, Point& out) { return input().pointOn(object, out); }
bool Harness::click(const DisplayObject& object) { return input().click(object); }
bool Harness::click(const std::string& name) { return input().click(name); }
void Harness::pressKey(std::uint32_t keyCode) { input().pressKey(keyCode); }
void Harness::typeText(const std::string& text) { input().typeText(text); }

std::string Harness::outputPath(const std::string& fileName) {
  const char* dir = std::getenv("LUMVAR_TEST_OUTPUT");
  // An empty variable counts as unset; an absolute fileName replaces the folder.
  return (std::filesystem::path(dir && *dir ? dir : ".") / fileName).string();
}

std::string Harness::writePng(const std::string& fileName) {
  runtime_->renderer().invalidate();
  runtime_->renderNow();
  std::string path = outputPath(fileName);
  runtime_->renderer().writePng(path);
  return path;
}

bool Harness::logged(const std::string& fragment) const {
  // Matches within one line's text, never its tag.
  for (const auto& line : log_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace rt::testing
