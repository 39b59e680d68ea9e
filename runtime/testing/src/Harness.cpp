/*
 * Runs a Runtime inside a test: the constructor gives it a manual clock, a temporary data
 * directory and a sink that stores log lines, and frames move only when asked. The input methods
 * turn stage coordinates into viewport events and hand them to the stage. Clicking an object first
 * searches for a point where hit testing reaches it, then sends move, press and release there.
 */
#include "rt/testing/Harness.h"

#include <cstdlib>
#include <filesystem>

#include "rt/display/Container.h"
#include "rt/render/StageRenderer.h"

namespace rt::testing {

Harness::Harness(int width, int height, RuntimeOptions options) : clock_(std::make_shared<ManualClock>()) {
  // mkdtemp rewrites the X characters in place, so this must be a writable array. If it fails,
  // dataDirectory_ stays empty and the destructor removes nothing.
  char pattern[] = "/tmp/lumvar-test-XXXXXX";
  if (char* made = mkdtemp(pattern)) dataDirectory_ = made;
  options.clock = clock_;
  options.viewportWidth = width;
  options.viewportHeight = height;
  // A directory chosen by the caller is used but not removed, because the destructor deletes
  // dataDirectory_ alone.
  if (options.dataDirectory.empty()) options.dataDirectory = dataDirectory_;
  // The sink captures this, so the harness must stay at one address while the runtime lives.
  options.logSink = [this](LogLevel level, std::string_view tag, std::string_view text) {
    log_.push_back({level, std::string(tag), std::string(text)});
  };
  runtime_ = std::make_unique<Runtime>(options);
}

Harness::~Harness() {
  // The runtime goes first, since its sink writes to log_ and its data directory is deleted next.
  runtime_.reset();
  std::error_code ec;
  if (!dataDirectory_.empty()) std::filesystem::remove_all(dataDirectory_, ec);
}

// The predicate is tested before each frame and once after the last: maxFrames 3 gives at most
// three frames and four tests, and 0 still tests once.
bool Harness::advanceUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    advanceFrames(1);
  }
  return pred();
}

namespace {
InputEvent pointer(Stage& stage, InputEvent::Kind kind, double sx, double sy) {
  Point v = stage.viewportMatrix().apply(Point{sx, sy});
  InputEvent e;
  e.kind = kind;
  e.x = v.x, e.y = v.y;
  return e;
}
}  // namespace

void Harness::moveTo(double x, double y) { stage().handleInput(pointer(stage(), InputEvent::Kind::PointerMove, x, y)); }
void Harness::pressAt(double x, double y) { stage().handleInput(pointer(stage(), InputEvent::Kind::PointerDown, x, y)); }
void Harness::releaseAt(double x, double y) { stage().handleInput(pointer(stage(), InputEvent::Kind::PointerUp, x, y)); }

void Harness::clickAt(double x, double y) {
  moveTo(x, y);
  pressAt(x, y);
  releaseAt(x, y);
}

// A hit on a descendant counts, because reaches climbs the parents of whatever was hit. An object
// covered at every tried point gives false and leaves out untouched.
bool Harness::pointOn(const DisplayObject& object, Point& out) {
  auto reaches = [&](double x, double y) {
    auto target = stage().objectUnder(x, y);
    for (DisplayObject* o = target.get(); o; o = o->parent())
      if (o == &object) return true;
    // A shape or bitmap is never a target itself: its container answers for it.
    return target && !object.interactive() && object.parent() == target.get() && object.hitTestPoint(x, y, true);
  };
  Rect b = object.getBounds(&stage());
  if (b.empty()) return false;
  double cx = b.x + b.width / 2, cy = b.y + b.height / 2;
  if (reaches(cx, cy)) {
    out = {cx, cy};
    return true;
  }
  // Tries 15 by 15 inner points at sixteenths of the bounds; a width of 160 is probed at offsets
  // 10 to 150.
  for (int i = 1; i < 16; ++i)
    for (int j = 1; j < 16; ++j) {
      double x = b.x + b.width * i / 16, y = b.y + b.height * j / 16;
      if (reaches(x, y)) {
        out = {x, y};
        return true;
      }
    }
  return false;
}

bool Harness::click(const DisplayObject& object) {
  Point p;
  if (!object.onStage() || !pointOn(object, p)) return false;
  clickAt(p.x, p.y);
  return true;
}

bool Harness::click(const std::string& name) {
  auto object = stage().findByName(name);
  return object && click(*object);
}

void Harness::pressKey(std::uint32_t keyCode) {
  InputEvent down;
  down.kind = InputEvent::Kind::KeyDown;
  down.keyCode = keyCode;
  stage().handleInput(down);
  InputEvent up;
  up.kind = InputEvent::Kind::KeyUp;
  up.keyCode = keyCode;
  stage().handleInput(up);
}

void Harness::typeText(const std::string& text) {
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = text;
  stage().handleInput(e);
}

std::string Harness::outputPath(const std::string& fileName) {
  const char* dir = std::getenv("LUMVAR_TEST_OUTPUT");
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
  for (const auto& line : log_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace rt::testing
