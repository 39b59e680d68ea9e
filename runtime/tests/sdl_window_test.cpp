// The desktop window (rt::sdl::Window) on a real window system: a virtual X server that the suite
// starts itself (skipped where it is not installed). Checks that what the
// window is handed equals the headless frame of the same stage, that only damaged rectangles go to
// the window system, and that pointer input maps onto what is drawn under it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/display/Container.h"
#include "rt/display/Stage.h"
#include "rt/display/TextField.h"
#include "rt/events/Event.h"
#include "rt/render/StageRenderer.h"
#include "rt/sdl/Window.h"
#include "rt/core/Runtime.h"
#include "rt/testing/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

// A virtual X server for the whole suite.
class VirtualDisplayForAll : public ::testing::Environment {
public:
  void SetUp() override {
    server_ = std::make_unique<rt::testing::VirtualDisplay>("1280x800");
    if (!server_->started()) return;
    server_->exportToEnvironment();
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    started_ = true;
  }
  static bool started() { return started_; }
  void TearDown() override { server_.reset(); }

private:
  std::unique_ptr<rt::testing::VirtualDisplay> server_;
  static inline bool started_ = false;
};

const auto* const display = ::testing::AddGlobalTestEnvironment(new VirtualDisplayForAll);

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF; }
};

Image imageOf(void* surfaceHandle) {
  auto* surface = static_cast<cairo_surface_t*>(surfaceHandle);
  cairo_surface_flush(surface);
  Image image;
  image.width = cairo_image_surface_get_width(surface);
  image.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.pixels.push_back(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x]);
  return image;
}

// Pixels whose channels differ by more than a rounding step.
int differingPixels(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      int d = static_cast<int>((a.pixels[i] >> shift) & 0xFF) - static_cast<int>((b.pixels[i] >> shift) & 0xFF);
      if (d > 2 || d < -2) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// A filled rectangle that takes pointer input (a sprite with a drawing of its own).
std::shared_ptr<rt::Container> box(double x, double y, double w, double h, std::uint32_t colour) {
  auto shape = rt::make<rt::Container>();
  shape->graphics().beginFill(colour);
  shape->graphics().drawRect(0, 0, w, h);
  shape->graphics().endFill();
  shape->setX(x);
  shape->setY(y);
  return shape;
}

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!VirtualDisplayForAll::started()) GTEST_SKIP() << "no virtual X server (package xvfb)";
  }
  void open(int width, int height) {
    rt::RuntimeOptions options;
    options.clock = std::make_shared<rt::ManualClock>();
    options.viewportWidth = width;
    options.viewportHeight = height;
    options.window = true;
    options.dataDirectory = fs::temp_directory_path() / ("lumvar-window-test-" + std::to_string(getpid()));
    runtime_ = std::make_unique<rt::Runtime>(options);
    // The X pointer rests in the middle of the screen, where the window opens: put it aside.
    SDL_WarpMouseGlobal(0, 0);
    settle();
  }
  void TearDown() override {
    runtime_.reset();
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("lumvar-window-test-" + std::to_string(getpid())), ec);
  }
  // Lets the window system's replies arrive and be handled.
  void settle(int turns = 5) {
    for (int i = 0; i < turns; ++i) {
      SDL_Delay(10);
      runtime_->loop().advanceFrames(1);
    }
  }
  rt::Stage& stage() { return runtime_->stage(); }
  rt::sdl::Window& window() { return *runtime_->window(); }
  Image shown() {
    rt::CairoSurfaceHandle copy = window().capture();
    EXPECT_NE(copy, nullptr);
    return copy ? imageOf(copy.get()) : Image{};
  }
  Image headless() {
    rt::StageRenderer renderer;
    return imageOf(renderer.render(stage()));
  }
  void push(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    auto id = SDL_GetWindowID(static_cast<SDL_Window*>(window().sdlWindow()));
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = id, e.motion.x = x, e.motion.y = y;
    } else {
      e.button.windowID = id, e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
  }
  void pushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window().sdlWindow()));
    e.window.event = event;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<rt::Runtime> runtime_;
};

TEST_F(WindowTest, whatTheWindowShowsEqualsTheHeadlessFrameAndOnlyDamageIsHandedOver) {
  open(320, 200);
  stage().setBackgroundColor(0x204060);
  auto still = box(10, 10, 120, 80, 0xE0A020);
  auto mover = box(200, 40, 40, 40, 0x30C060);
  mover->setRotation(20);
  auto label = rt::make<rt::TextField>();
  label->setText("Lumvar 24");
  label->setX(20);
  label->setY(120);
  stage().addChild(still);
  stage().addChild(mover);
  stage().addChild(label);
  settle(2);
  Image first = shown();
  EXPECT_EQ(differingPixels(first, headless()), 0);

  // A small move: only around the moved box goes to the window system, and the picture still matches.
  mover->setX(230);
  runtime_->loop().advanceFrames(1);
  const auto& stats = window().presentStats();
  EXPECT_GT(stats.pixels, 0u);
  EXPECT_LT(stats.pixels, 320u * 200u / 4);
  Image moved = shown();
  EXPECT_EQ(differingPixels(moved, headless()), 0);
  EXPECT_GT(differingPixels(moved, first), 0);

  // An unchanged frame hands nothing over.
  runtime_->loop().advanceFrames(1);
  EXPECT_EQ(window().presentStats().pixels, 0u);
}

// The frame is drawn straight into the window's own pixels; a frame drawn elsewhere between two
// (a picture taken for a test) and a window made larger do not leave stale pixels on show.
TEST_F(WindowTest, aFrameDrawnIntoTheWindowsOwnPixelsStaysWholeAcrossAnotherSurfaceAndAResize) {
  open(320, 200);
  stage().setBackgroundColor(0x204060);
  auto mover = box(20, 40, 60, 60, 0xE0A020);
  stage().addChild(mover);
  settle(2);
  bool fresh = false;
  EXPECT_EQ(runtime_->renderer().surface(), window().frameSurface(320, 200, fresh));
  EXPECT_FALSE(fresh);

  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"moved, and drawn at once into another surface", [&] {
         mover->setX(150);
         runtime_->renderNow();
       }},
      {"the window made larger", [&] {
         SDL_SetWindowSize(static_cast<SDL_Window*>(window().sdlWindow()), 360, 240);
         for (int i = 0; i < 100 && stage().viewportWidth() != 360; ++i) settle(1);
         mover->setX(250);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    settle(2);
    Image picture = shown();
    EXPECT_EQ(differingPixels(picture, headless()), 0);
  }
  EXPECT_EQ(stage().viewportWidth(), 360);
}

TEST_F(WindowTest, leavingTheWindowEndsOverForWhatWasUnderThePointer) {
  open(320, 200);
  auto target = box(0, 0, 320, 200, 0x808080);
  std::vector<std::string> seen;
  target->addEventListener(rt::events::MOUSE_OVER, [&](rt::Event&) { seen.push_back("over"); });
  target->addEventListener(rt::events::MOUSE_OUT, [&](rt::Event&) { seen.push_back("out"); });
  stage().addChild(target);
  push(SDL_MOUSEMOTION, 100, 100);
  settle(2);
  ASSERT_EQ(seen, std::vector<std::string>{"over"});

  pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
  settle(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"over", "out"}));
  EXPECT_FALSE(stage().handCursor());

  // Back in: over again at the next move.
  push(SDL_MOUSEMOTION, 120, 100);
  settle(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"over", "out", "over"}));
}

TEST_F(WindowTest, inAResizedWindowAClickLandsOnTheCellDrawnUnderIt) {
  open(400, 300);
  stage().setContentSize(400, 300);
  stage().setScaleMode(rt::ScaleMode::ShowAll);
  // Three cells side by side, each its own colour and name.
  const std::uint32_t colours[] = {0xC03030, 0x30C030, 0x3030C0};
  std::vector<std::string> clicked;
  for (int i = 0; i < 3; ++i) {
    auto cell = box(20 + i * 120, 100, 100, 100, colours[i]);
    cell->setName("cell" + std::to_string(i));
    cell->addEventListener(rt::events::CLICK, [&clicked, i](rt::Event&) { clicked.push_back("cell" + std::to_string(i)); });
    stage().addChild(cell);
  }
  // The player drags the window smaller: the window system tells the window, which tells the stage.
  SDL_SetWindowSize(static_cast<SDL_Window*>(window().sdlWindow()), 250, 250);
  for (int i = 0; i < 100 && stage().viewportWidth() != 250; ++i) settle(1);
  ASSERT_EQ(stage().viewportWidth(), 250);
  ASSERT_EQ(stage().viewportHeight(), 250);
  settle(2);
  Image picture = shown();
  ASSERT_EQ(picture.width, 250);

  // Window points near each cell's edges and centre: the click goes to the cell whose colour is there.
  int checked = 0;
  for (int x = 5; x < 250; x += 7) {
    const int y = 125;
    const std::uint32_t colour = picture.at(x, y);
    std::string expected;
    for (int i = 0; i < 3; ++i)
      if (colour == colours[i]) expected = "cell" + std::to_string(i);
    clicked.clear();
    push(SDL_MOUSEBUTTONDOWN, x, y);
    push(SDL_MOUSEBUTTONUP, x, y);
    settle(1);
    if (expected.empty()) {
      // Background or an anti-aliased edge: no cell, or the one the edge belongs to.
      EXPECT_LE(clicked.size(), 1u) << "at " << x;
      continue;
    }
    ++checked;
    EXPECT_EQ(clicked, std::vector<std::string>{expected}) << "at " << x;
  }
  EXPECT_GT(checked, 20);
}

// A second top-level window of the program (as the desktop console opens): each window's events reach
// that window alone, whichever window they come in for.
TEST_F(WindowTest, eachWindowsEventsReachThatWindowAndNotTheOther) {
  open(320, 200);
  auto target = box(0, 0, 320, 200, 0x808080);
  int stageClicks = 0;
  target->addEventListener(rt::events::CLICK, [&](rt::Event&) { ++stageClicks; });
  stage().addChild(target);
  bool quitAsked = false;
  stage().addEventListener(rt::events::QUIT_REQUESTED, [&](rt::Event& e) {
    quitAsked = true;
    e.preventDefault();
  });
  rt::SdlWindowHandle second(SDL_CreateWindow("second", 0, 0, 200, 100, SDL_WINDOW_UTILITY));
  ASSERT_TRUE(second);
  const Uint32 secondId = SDL_GetWindowID(second.get());
  std::vector<Uint32> secondSaw;
  window().addWindow(secondId, [&](const SDL_Event& e) { secondSaw.push_back(e.type); });
  settle();
  secondSaw.clear();

  auto pushTo = [](Uint32 id, Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id, e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  pushTo(secondId, SDL_MOUSEBUTTONDOWN, 50, 50);
  pushTo(secondId, SDL_MOUSEBUTTONUP, 50, 50);
  settle(2);
  EXPECT_EQ(stageClicks, 0);
  EXPECT_EQ(secondSaw, (std::vector<Uint32>{SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}));

  secondSaw.clear();
  push(SDL_MOUSEBUTTONDOWN, 50, 50);
  push(SDL_MOUSEBUTTONUP, 50, 50);
  settle(2);
  EXPECT_EQ(stageClicks, 1);
  EXPECT_TRUE(secondSaw.empty());

  // With the second window open SDL sends no quit when the main one closes; the stage still hears it.
  pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  settle(2);
  EXPECT_TRUE(quitAsked);

  // Once it is gone its id is the main window's business again.
  window().removeWindow(secondId);
  pushTo(secondId, SDL_MOUSEBUTTONUP, 50, 50);
  settle(2);
  EXPECT_TRUE(secondSaw.empty());
}

TEST_F(WindowTest, theCopyOfWhatIsShownIsFreedWithItsHandle) {
  open(120, 80);
  stage().setBackgroundColor(0x204060);
  settle(2);
  rt::CairoSurfaceHandle copy = window().capture();
  ASSERT_TRUE(copy);
  EXPECT_EQ(cairo_surface_get_reference_count(copy.get()), 1u);
  static const cairo_user_data_key_t key{};
  bool freed = false;
  cairo_surface_set_user_data(copy.get(), &key, &freed, [](void* flag) { *static_cast<bool*>(flag) = true; });
  copy.reset();
  EXPECT_TRUE(freed);
}

TEST(WindowPointer, windowPointsMapToSurfacePixelsByTheDisplaysScale) {
  struct Case {
    double x, y;
    int ww, wh, pw, ph;
    rt::Point expected;
  } cases[] = {
      {10, 20, 800, 600, 800, 600, {10, 20}},       // scale 1
      {10, 20, 800, 600, 1600, 1200, {20, 40}},     // HiDPI, scale 2
      {400, 300, 640, 480, 960, 720, {600, 450}},   // scale 1.5
      {5, 5, 0, 0, 100, 100, {5, 5}},               // a window not yet sized
  };
  for (const auto& c : cases) {
    rt::Point p = rt::sdl::windowToPixels(c.x, c.y, c.ww, c.wh, c.pw, c.ph);
    EXPECT_DOUBLE_EQ(p.x, c.expected.x) << c.ww << "->" << c.pw;
    EXPECT_DOUBLE_EQ(p.y, c.expected.y) << c.wh << "->" << c.ph;
  }
}

}  // namespace
