// The program in a real window: lumvar runs on a virtual X server (no window manager) with the game
// module, its window ("Lumvar") is dumped while it runs (xwd, the X server's own window dump, so the
// program needs no test-only path), and where the app's and the console's windows stand is read
// from the X server. The last dump that shows a drawn picture is kept as a PNG in the build tree.
// Skipped where the virtual X server or the dump tool is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rt/display/Bitmap.h"
#include "rt/testing/Harness.h"
#include "rt/testing/StubServer.h"
#include "rt/testing/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 600;

[[maybe_unused]] bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::error_code ec;
    if (!dir.empty() && fs::is_regular_file(fs::path(dir) / program, ec)) return true;
  }
  return false;
}

[[maybe_unused]] std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// An X window dump (ZPixmap, 24 or 32 bits a pixel, true colour) decoded into pixels.
struct XwdImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  std::string error;
};

std::uint32_t bigEndian32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
         std::uint32_t(bytes[at + 3]);
}

int shiftOf(std::uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++shift;
  return shift;
}

[[maybe_unused]] XwdImage readXwd(const fs::path& path) {
  XwdImage image;
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 100) return image.error = "too short", image;
  auto field = [&](int index) { return bigEndian32(bytes, static_cast<std::size_t>(index) * 4); };
  const std::uint32_t headerSize = field(0), version = field(1), format = field(2);
  const std::uint32_t width = field(4), height = field(5), byteOrder = field(7);
  const std::uint32_t bitsPerPixel = field(11), bytesPerLine = field(12);
  const std::uint32_t masks[3] = {field(14), field(15), field(16)};
  const std::uint32_t colours = field(19);
  if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24))
    return image.error = "not a true-colour ZPixmap dump", image;
  const std::size_t data = std::size_t(headerSize) + std::size_t(colours) * 12;
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || bytesPerLine < width * (bitsPerPixel / 8) ||
      data + std::size_t(bytesPerLine) * height > bytes.size())
    return image.error = "sizes do not fit the file", image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgb.reserve(std::size_t(width) * height);
  const std::size_t step = bitsPerPixel / 8;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = data + std::size_t(y) * bytesPerLine + x * step;
      std::uint32_t pixel = 0;
      for (std::size_t i = 0; i < step; ++i) {
        const std::uint32_t byte = bytes[at + i];
        pixel |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (step - 1 - i));
      }
      std::uint32_t rgb = 0;
      for (int c = 0; c < 3; ++c) rgb = rgb << 8 | ((pixel & masks[c]) >> shiftOf(masks[c]) & 0xFF);
      image.rgb.push_back(rgb);
    }
  }
  return image;
}

[[maybe_unused]] std::size_t distinctColours(const XwdImage& image) {
  std::set<std::uint32_t> seen;
  for (std::size_t i = 0; i < image.rgb.size() && seen.size() < 1000; i += 7) seen.insert(image.rgb[i]);
  return seen.size();
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool found = false;
};

// The last "X Y W H" line of a file the window tool appended to.
Geometry lastGeometry(const fs::path& path) {
  std::ifstream in(path);
  Geometry g;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Geometry read;
    if (fields >> read.x >> read.y >> read.width >> read.height) g = read, g.found = true;
  }
  return g;
}

struct WindowedRun {
  int status = -1;
  std::string log;
  XwdImage shown;  // the last dump that showed a drawn picture
  std::size_t dumps = 0;
  Geometry app, console;
  XwdImage consoleShown;  // the console's window, as last dumped
  std::string icon;  // "WIDTH HEIGHT" of the window's icon, empty without one
};

// Whether a windowed run is leak-checked under the sanitizers. A run that opens a web page is not:
// once WebKit has started, the check cannot stop the program's threads at all.
enum class LeakCheck { On, OffWithWebPages };

// Runs the shell command with DISPLAY naming a virtual X server of its own, on a screen of that size,
// and xpid the server's process (for a command that ends it). -1 when no server could be started.
[[maybe_unused]] int systemOnVirtualScreen(const std::string& screen, const std::string& command,
                                           LeakCheck leaks = LeakCheck::On) {
  // What the tests were started with, read before any run changes it.
  static const std::optional<std::string> given = [] {
    const char* options = std::getenv("LSAN_OPTIONS");
    return options ? std::optional<std::string>(options) : std::nullopt;
  }();
  if (leaks == LeakCheck::OffWithWebPages) {
    ::setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
  } else if (given) {
    ::setenv("LSAN_OPTIONS", given->c_str(), 1);
  } else {
    ::unsetenv("LSAN_OPTIONS");
  }
  const rt::testing::VirtualDisplay display(screen);
  if (!display.started()) {
    ADD_FAILURE() << "no virtual X server could be started for a " << screen << " screen";
    return -1;
  }
  const std::string onDisplay =
      "DISPLAY=" + display.name() + " xpid=" + std::to_string(display.pid()) + " " + command;
  return std::system(onDisplay.c_str());
}

// Runs the program on a virtual screen, its window dumped and both windows measured every half second
// while it runs. With a point to click, the window is clicked there every second from the game's
// arrival until the game reports its main menu, as a player presses the splash's Play button. The
// run's stores go to a scratch folder, not the user's data folder.
WindowedRun runInWindow(const std::string& screen, const std::vector<std::string>& arguments, const fs::path& work,
                        const std::string& clickUntilMenu = "") {
  std::string args;
  for (const auto& a : arguments) args += " " + quoted(a);
  const std::string script =
      "\"$0\"" + args + " >\"$1/run.log\" 2>&1 & pid=$!; i=100; "
      "while kill -0 $pid 2>/dev/null; do i=$((i+1)); "
      "\"$2\" geometry Lumvar >>\"$1/app.txt\" 2>/dev/null; "
      "\"$2\" geometry 'Lumvar console' >>\"$1/console.txt\" 2>/dev/null; "
      "\"$2\" icon Lumvar >\"$1/icon.now\" 2>/dev/null && mv \"$1/icon.now\" \"$1/icon.txt\"; "
      "if [ -n \"$3\" ] && [ $((i % 2)) -eq 0 ] && grep -q 'API created successfully.' \"$1/run.log\" && "
      "! grep -q 'Game state is:main_menu' \"$1/run.log\"; then \"$2\" click Lumvar $3 2>/dev/null; fi; "
      "xwd -name Lumvar -silent -out \"$1/shot-$i.xwd\" 2>/dev/null; "
      "xwd -name 'Lumvar console' -silent -out \"$1/console.now\" 2>/dev/null && mv \"$1/console.now\" \"$1/console.xwd\"; "
      // Two seconds into the main menu the player closes the program (the normal shutdown).
      "if [ -n \"$3\" ] && grep -q 'Game state is:main_menu' \"$1/run.log\"; then menu=$((${menu:-0}+1)); "
      "[ $menu -ge 4 ] && kill -TERM $pid; fi; sleep 0.5; done; wait $pid";
  const std::string command = "timeout 180 sh -c " + quoted(script) + " " + quoted(LUMVAR_PROGRAM) + " " +
                              quoted(work.string()) + " " + quoted(LUMVAR_WINDOW_TOOL) + " " + quoted(clickUntilMenu);
  WindowedRun run;
  fs::remove_all(work);
  fs::create_directories(work / "xdg");
  ::setenv("XDG_DATA_HOME", (work / "xdg").c_str(), 1);
  const int status = systemOnVirtualScreen(screen, command);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream logFile(work / "run.log");
  run.log.assign((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  run.app = lastGeometry(work / "app.txt");
  run.console = lastGeometry(work / "console.txt");
  if (fs::exists(work / "console.xwd")) run.consoleShown = readXwd(work / "console.xwd");
  std::ifstream iconFile(work / "icon.txt");
  std::getline(iconFile, run.icon);
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(work))
    if (entry.path().extension() == ".xwd") shots.push_back(entry.path());
  std::sort(shots.begin(), shots.end());
  run.dumps = shots.size();
  for (auto it = shots.rbegin(); it != shots.rend() && run.shown.rgb.empty(); ++it) {
    XwdImage image = readXwd(*it);
    if (image.error.empty() && distinctColours(image) > 16) run.shown = std::move(image);
  }
  return run;
}

void savePicture(const XwdImage& shown, const std::string& name) {
  rt::BitmapData picture(shown.width, shown.height);
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x)
      picture.setPixel32(x, y, 0xFF000000u | shown.rgb[std::size_t(y) * shown.width + x]);
  const std::string out = rt::testing::Harness::outputPath(name);
  ASSERT_TRUE(picture.savePng(out));
}

// Share of the pixels in a rectangle that are plain white, the debug panel's background.
double whiteShare(const XwdImage& image, int width, int height) {
  std::size_t white = 0, all = 0;
  for (int y = 0; y < std::min(height, image.height); ++y)
    for (int x = 0; x < std::min(width, image.width); ++x, ++all)
      if (image.rgb[std::size_t(y) * image.width + x] == 0xFFFFFF) ++white;
  return all ? double(white) / double(all) : 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(WindowedRun, theGameIsShownInTheProgramsWindowAndItsPictureIsSaved) {
#ifndef LUMVAR_WINDOW_TOOL
  GTEST_SKIP() << "built without Xlib (package libx11-dev), which the window tool needs";
#else
  if (!onPath("Xvfb") || !onPath("xwd"))
    GTEST_SKIP() << "Xvfb or xwd is not installed (packages xvfb, x11-apps)";
  const fs::path work = fs::temp_directory_path() / ("lumvar-window-" + std::to_string(::getpid()));

  // The packaged settings without the splash, so the game is up at once. On a screen no wider than
  // the app's window the console goes past its right edge rather than over the game.
  std::string xml = readFile(LUMVAR_PACKAGED_DESCRIPTOR);
  const auto close = xml.find("</description>");
  ASSERT_NE(close, std::string::npos);
  xml.insert(close, "<text lang=\"spl\">false</text>");
  fs::create_directories(work);
  const fs::path descriptor = fs::temp_directory_path() / ("lumvar-window-" + std::to_string(::getpid()) + ".xml");
  std::ofstream(descriptor, std::ios::binary) << xml;

  const WindowedRun run = runInWindow("1024x600", {"--descriptor", descriptor.string(), "--game",
                                                   LUMVAR_WINDOW_GAME, "--frames", "240"}, work);
  fs::remove(descriptor);
  ASSERT_EQ(run.status, 0) << run.log;
  ASSERT_GT(run.dumps, 0u) << "no screen dump was taken\n" << run.log;
  ASSERT_FALSE(run.shown.rgb.empty()) << "no dump showed a drawn picture, of " << run.dumps;
  EXPECT_EQ(run.shown.width, SCREEN_WIDTH);
  EXPECT_EQ(run.shown.height, SCREEN_HEIGHT);
  savePicture(run.shown, "window.png");
  fs::remove_all(work);
#endif
}

// A player's first start: the settings exactly as packaged, the splash, then the game's main menu in
// the window with nothing over it, and the console beside the window.
TEST(WindowedRun, thePackagedSettingsShowTheMainMenuAfterTheSplashWithTheConsoleBeside) {
#ifndef LUMVAR_WINDOW_TOOL
  GTEST_SKIP() << "built without Xlib (package libx11-dev), which the window tool needs";
#else
  if (!onPath("Xvfb") || !onPath("xwd"))
    GTEST_SKIP() << "Xvfb or xwd is not installed (packages xvfb, x11-apps)";
  const fs::path work = fs::temp_directory_path() / ("lumvar-first-" + std::to_string(::getpid()));
  // The shell's splash (3 s), the game's sponsor splash with its Play button, then the main menu; the
  // frame count only bounds a run whose menu never comes (a minute at 60 frames a second).
  const WindowedRun run = runInWindow("1680x1050", {"--frames", "3600"}, work, "512 380");
  ASSERT_EQ(run.status, 0) << run.log;
  ASSERT_FALSE(run.shown.rgb.empty()) << "no dump showed a drawn picture, of " << run.dumps << "\n" << run.log;
  savePicture(run.shown, "first-minute.png");
  EXPECT_NE(run.log.find("API created successfully."), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Game state is:main_menu"), std::string::npos) << "no main menu\n" << run.log;

  // The window carries the game's icon.
  EXPECT_EQ(run.icon, "64 64");

  // No debug panel: its white 600 x 600 field would cover the left of the game.
  EXPECT_LT(whiteShare(run.shown, 600, 600), 0.2);

  // The console stands beside the app's window, not over it.
  ASSERT_TRUE(run.app.found && run.console.found) << run.log;
  EXPECT_EQ(run.console.width, 600);
  const bool overlap = run.app.x < run.console.x + run.console.width && run.console.x < run.app.x + run.app.width &&
                       run.app.y < run.console.y + run.console.height && run.console.y < run.app.y + run.app.height;
  EXPECT_FALSE(overlap) << "app at " << run.app.x << "," << run.app.y << " console at " << run.console.x << ","
                        << run.console.y;
  // It shows its log (dark text in its white box) and its green button below.
  const XwdImage& console = run.consoleShown;
  ASSERT_TRUE(console.error.empty() && !console.rgb.empty()) << console.error;
  savePicture(console, "first-minute-console.png");
  int text = 0, green = 0;
  for (int y = 0; y < console.height; ++y)
    for (int x = 0; x < console.width; ++x) {
      const std::uint32_t c = console.rgb[std::size_t(y) * console.width + x];
      const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
      if (y > 12 && y < 570 && x > 12 && x < 570 && r + g + b < 300) ++text;
      if (y > 580 && g > r + 60 && g > b + 60) ++green;
    }
  EXPECT_GT(text, 300);
  EXPECT_GT(green, 2000);
  fs::remove_all(work);
#endif
}

#ifdef LUMVAR_WINDOW_TOOL
// A scratch folder for one windowed run, holding its stores (not the user's) and its descriptor: the
// packaged one (the single game's unless told) with the texts given replaced.
class WindowedRunFolder {
public:
  WindowedRunFolder(const std::string& name, const std::vector<std::pair<std::string, std::string>>& replaced,
                    const std::string& packagedDescriptor = LUMVAR_PACKAGED_DESCRIPTOR)
      : path_(fs::temp_directory_path() / ("lumvar-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_ / "xdg");
    ::setenv("XDG_DATA_HOME", (path_ / "xdg").c_str(), 1);
    std::ifstream packaged(packagedDescriptor, std::ios::binary);
    std::string xml((std::istreambuf_iterator<char>(packaged)), std::istreambuf_iterator<char>());
    for (const auto& [from, to] : replaced) {
      const auto at = xml.find(from);
      if (at == std::string::npos) throw std::runtime_error("not in the packaged descriptor: " + from);
      xml.replace(at, from.size(), to);
    }
    std::ofstream(path_ / "application.xml", std::ios::binary) << xml;
  }
  ~WindowedRunFolder() { fs::remove_all(path_); }

  const fs::path& path() const { return path_; }
  std::string descriptor() const { return (path_ / "application.xml").string(); }
  std::string log() const {
    std::ifstream in(path_ / "run.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Runs the program (started by `start`, its output going to run.log) on a virtual screen and takes
  // one of the cases' steps every half second while it runs; in the shell, $0 is this folder, $1 the
  // program, $2 the window tool and $3 on the extra arguments, $step the step (the first is "1") and
  // $wait the half seconds spent in it. The program's exit status, -1 when it did not exit.
  int runSteps(const std::string& screen, const std::string& start, const std::string& cases,
               const std::vector<std::string>& extra = {}, LeakCheck leaks = LeakCheck::On) const {
    const std::string script = start + " >\"$0/run.log\" 2>&1 & pid=$!; step=1; wait=0; "
                               "while kill -0 $pid 2>/dev/null; do sleep 0.5; wait=$((wait+1)); case $step in " +
                               cases + " esac; done; wait $pid";
    std::string command = "timeout 180 sh -c " + quoted(script) + " " + quoted(path_.string()) + " " +
                          quoted(LUMVAR_PROGRAM) + " " + quoted(LUMVAR_WINDOW_TOOL);
    for (const auto& argument : extra) command += " " + quoted(argument);
    const int status = systemOnVirtualScreen(screen, command, leaks);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  fs::path path_;
};
#endif

TEST(WindowedRun, aWindowSizeLargerThanTheScreenIsCutToItAndTheRunEndsNormally) {
#ifndef LUMVAR_WINDOW_TOOL
  GTEST_SKIP() << "built without Xlib (package libx11-dev), which the window tool needs";
#else
  if (!onPath("Xvfb") || !onPath("xwd"))
    GTEST_SKIP() << "Xvfb or xwd is not installed (packages xvfb, x11-apps)";
  WindowedRunFolder folder("huge-window", {{"<text lang=\"wid\">1024</text>", "<text lang=\"wid\">100000</text>"},
                                           {"<text lang=\"hei\">600</text>", "<text lang=\"hei\">100000</text>"}});
  // Before the cut, X refused the window's picture and ended the process, whose static destructors
  // then hung until the time limit.
  const WindowedRun run = runInWindow(
      "1024x600", {"--descriptor", folder.descriptor(), "--game", LUMVAR_WINDOW_GAME, "--frames", "120"},
      folder.path() / "run");
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("window size 100000x100000 does not fit the screen; using 1024x600"), std::string::npos)
      << run.log;
  EXPECT_EQ(run.log.find("X Error"), std::string::npos) << run.log;
  ASSERT_TRUE(run.app.found) << run.log;
  EXPECT_LE(run.app.width, SCREEN_WIDTH);
  EXPECT_LE(run.app.height, SCREEN_HEIGHT);
#endif
}

TEST(WindowedRun, whenTheWindowSystemGoesAwayTheRunEndsWithAClearMessageInsteadOfHanging) {
#ifndef LUMVAR_WINDOW_TOOL
  GTEST_SKIP() << "built without Xlib (package libx11-dev), which the window tool needs";
#else
  if (!onPath("Xvfb") || !onPath("xwd"))
    GTEST_SKIP() << "Xvfb or xwd is not installed (packages xvfb, x11-apps)";
  // With the console: its second window was the one whose teardown hung.
  WindowedRunFolder run("display-gone", {});
  // The X server (its process in $xpid) is ended once the app's window is up; the exit status is the
  // program's, 99 when it had to be killed after 20 seconds.
  const std::string script =
      "\"$1\" --descriptor \"$2\" --game \"$3\" >\"$0/run.log\" 2>&1 & pid=$!; i=0; "
      "while [ $i -lt 400 ] && ! xwd -name Lumvar -silent -out /dev/null 2>/dev/null; do i=$((i+1)); sleep 0.05; done; "
      "sleep 1; [ -n \"$xpid\" ] || { kill -9 $pid; exit 98; }; kill $xpid; i=0; "
      "while [ $i -lt 200 ] && kill -0 $pid 2>/dev/null; do i=$((i+1)); sleep 0.1; done; "
      "if kill -0 $pid 2>/dev/null; then kill -9 $pid; wait $pid; exit 99; fi; wait $pid";
  const std::string command = "timeout -s KILL 120 sh -c " + quoted(script) + " " + quoted(run.path().string()) +
                              " " + quoted(LUMVAR_PROGRAM) + " " + quoted(run.descriptor()) + " " +
                              quoted(LUMVAR_WINDOW_GAME);
  const int status = systemOnVirtualScreen("1024x600", command);
  const std::string log = run.log();
  ASSERT_TRUE(WIFEXITED(status)) << log;
  ASSERT_NE(WEXITSTATUS(status), 98) << "the X server was not found\n" << log;
  EXPECT_NE(WEXITSTATUS(status), 99) << "the run hung after its display went away\n" << log;
  EXPECT_NE(WEXITSTATUS(status), 0) << log;
  EXPECT_NE(log.find("lumvar: the run was ended from inside a library"), std::string::npos) << log;
#endif
}

#ifdef LUMVAR_WINDOW_TOOL
// "WIDTH HEIGHT SHOWN" of the pointer image as the window tool read it: whether a pointer is seen.
struct PointerImage {
  int width = 0, height = 0, shown = -1;
  bool visible() const { return shown > 0; }
};

PointerImage readPointer(const fs::path& path) {
  PointerImage image;
  std::ifstream in(path);
  in >> image.width >> image.height >> image.shown;
  return image;
}

// The times of the trace marks that begin with the prefix, from the line that holds `from` on.
std::vector<double> traceTimes(const std::string& log, const std::string& prefix, const std::string& from,
                               std::vector<std::string>* rest = nullptr) {
  std::vector<double> times;
  std::istringstream lines(log.substr(std::min(log.find(from), log.size())));
  std::string line;
  const std::string mark = "lumvar-trace ";
  while (std::getline(lines, line)) {
    if (line.rfind(mark, 0) != 0) continue;
    std::istringstream fields(line.substr(mark.size()));
    double ms = 0;
    std::string what;
    if (!(fields >> ms) || !std::getline(fields >> std::ws, what) || what.rfind(prefix, 0) != 0) continue;
    times.push_back(ms);
    if (rest) rest->push_back(what.substr(prefix.size()));
  }
  return times;
}


// The first step of runSteps for a run from the splash: the window tool's verb ("click" or "press") on
// the sponsor splash's Play once the game is shown, every half second until the main menu; then step 2.
std::string playUntilTheMainMenu(const std::string& verb) {
  return "1) if grep -q 'Game state is:main_menu' \"$0/run.log\"; then step=2; wait=0; "
         "elif grep -q 'API created successfully.' \"$0/run.log\"; then \"$2\" " + verb +
         " Lumvar 512 380 2>/dev/null; fi;; ";
}
#endif

// A player's first start with the packaged settings: after Play on the splash, the main menu is drawn
// at the game's own 60 frames a second, and the pointer is the game's over the game and the system's
// over the console window beside it.
TEST(WindowedRun, afterTheSplashTheMainMenuIsDrawnAt60FramesASecondAndThePointerShowsOverTheConsole) {
#ifndef LUMVAR_WINDOW_TOOL
  GTEST_SKIP() << "built without Xlib, XTest and XFixes (packages libx11-dev, libxtst-dev, libxfixes-dev)";
#else
  if (!onPath("Xvfb") || !onPath("xwd"))
    GTEST_SKIP() << "Xvfb or xwd is not installed (packages xvfb, x11-apps)";
  WindowedRunFolder run("frame-rate", {});
  // Play on the splash until the main menu; two seconds into it the pointer over the console and over
  // the game; two seconds more of the menu, and the end.
  const int status = run.runSteps(
      "1680x1050", "LUMVAR_TRACE_FRAMES=1 \"$1\" --frames 3600",
      playUntilTheMainMenu("click") +
      "2) if [ $wait -ge 4 ]; then \"$2\" pointer 'Lumvar console' 300 300 >\"$0/console.txt\"; "
      "\"$2\" pointer Lumvar 512 300 >\"$0/game.txt\"; step=3; wait=0; fi;; "
      "3) if [ $wait -ge 4 ]; then kill -TERM $pid; step=4; fi;;");
  const std::string log = run.log();
  ASSERT_EQ(status, 0) << log;
  const std::string menu = "Game state is:main_menu";
  ASSERT_NE(log.find(menu), std::string::npos) << log;

  // The rate the loop was last given before the main menu, and none other after it.
  std::vector<std::string> rates;
  traceTimes(log.substr(0, log.find(menu)), "frame rate ", "", &rates);
  ASSERT_FALSE(rates.empty()) << log;
  EXPECT_EQ(rates.back(), "60");
  std::vector<std::string> later;
  traceTimes(log, "frame rate ", menu, &later);
  EXPECT_EQ(later, std::vector<std::string>{});
  // The frames drawn at the main menu: 1/60 s apart in the middle of them, however busy the machine
  // (at 30 frames a second they would be 33 ms apart).
  const std::vector<double> drawn = traceTimes(log, "drawn ", menu);
  ASSERT_GT(drawn.size(), 60u) << log;
  std::vector<double> gaps;
  for (std::size_t i = 1; i < drawn.size(); ++i) gaps.push_back(drawn[i] - drawn[i - 1]);
  std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
  const double median = gaps[gaps.size() / 2];
  std::printf("frames at the main menu: %zu, median %.2f ms apart\n", drawn.size(), median);
  EXPECT_LT(median, 25.0);
  EXPECT_GT(median, 12.0);

  // The console's pointer is a visible one; over the game the game draws its own.
  const PointerImage console = readPointer(run.path() / "console.txt");
  EXPECT_TRUE(console.visible()) << console.width << "x" << console.height << ", " << console.shown << " shown";
  const PointerImage game = readPointer(run.path() / "game.txt");
  EXPECT_EQ(game.shown, 0) << game.width << "x" << game.height;
#endif
}

// In the hub, the game's pointer goes with the game: once the back key has left it, the launcher
// has the system's pointer again.
TEST(WindowedRun, whenAHubGameQuitsTheLauncherHasTheSystemPointerAgain) {
#if !defined(LUMVAR_WINDOW_TOOL) || !defined(LUMVAR_HUB_DESCRIPTOR)
  GTEST_SKIP() << "built without Xlib, XTest and XFixes, or without the game and the hub's launcher";
#else
  if (!onPath("Xvfb") || !onPath("xwd"))
    GTEST_SKIP() << "Xvfb or xwd is not installed (packages xvfb, x11-apps)";
  WindowedRunFolder run("hub-pointer", {});
  // The launcher's Play until the game loads; two seconds into the game the pointer over it and the
  // back key; two seconds after the game's quit, the pointer again. The launcher's news is a web page.
  const int status = run.runSteps(
      "1024x600", "\"$1\" --descriptor \"$3\" --frames 3600",
      "1) if grep -q 'Loading game:' \"$0/run.log\"; then step=2; wait=0; "
      "elif grep -q 'loading launcher' \"$0/run.log\" && [ $wait -ge 4 ]; then "
      "\"$2\" click Lumvar 178 436 2>/dev/null; wait=2; fi;; "
      "2) if grep -q 'API created successfully.' \"$0/run.log\" && [ $wait -ge 4 ]; then "
      "\"$2\" pointer Lumvar 512 300 >\"$0/game.txt\"; \"$2\" key Lumvar 512 300 Escape; step=3; wait=0; fi;; "
      "3) if grep -q 'qvwGameQuitting' \"$0/run.log\" && [ $wait -ge 4 ]; then "
      "\"$2\" pointer Lumvar 512 560 >\"$0/launcher.txt\"; kill -TERM $pid; step=4; fi;;",
      {LUMVAR_HUB_DESCRIPTOR}, LeakCheck::OffWithWebPages);
  const std::string log = run.log();
  ASSERT_EQ(status, 0) << log;
  ASSERT_NE(log.find("qvwGameQuitting"), std::string::npos) << log;
  const PointerImage game = readPointer(run.path() / "game.txt");
  EXPECT_EQ(game.shown, 0) << game.width << "x" << game.height;
  const PointerImage launcher = readPointer(run.path() / "launcher.txt");
  EXPECT_TRUE(launcher.visible()) << launcher.width << "x" << launcher.height << ", " << launcher.shown << " shown";
#endif
}

// Under a window manager the click that gives the game's window the focus back from the console acts
// as a click: one press on the main menu's Levels button opens the level selection.
TEST(WindowedRun, underAWindowManagerTheClickThatFocusesTheGameAfterTheConsoleActs) {
#ifndef LUMVAR_WINDOW_TOOL
  GTEST_SKIP() << "built without Xlib, XTest and XFixes (packages libx11-dev, libxtst-dev, libxfixes-dev)";
#else
  if (!onPath("Xvfb") || !onPath("xwd") || !onPath("openbox"))
    GTEST_SKIP() << "Xvfb, xwd or openbox is not installed (packages xvfb, x11-apps, openbox)";
  WindowedRunFolder run("focus-click", {});
  // Each a press through the X server as a mouse makes it: Play on the splash until the main menu; a
  // press in the console's log; one press on Levels; three seconds later, the end. The window manager
  // goes with the virtual screen.
  const int status = run.runSteps(
      "1680x1050", "openbox >\"$0/openbox.log\" 2>&1 & sleep 1; \"$1\"",
      playUntilTheMainMenu("press") +
      "2) if [ $wait -ge 4 ]; then \"$2\" press 'Lumvar console' 300 300; step=3; wait=0; fi;; "
      "3) if [ $wait -ge 2 ]; then \"$2\" press Lumvar 512 436; step=4; wait=0; fi;; "
      "4) if [ $wait -ge 6 ]; then kill -TERM $pid; step=5; fi;;");
  const std::string log = run.log();
  ASSERT_EQ(status, 0) << log;
  ASSERT_NE(log.find("Game state is:main_menu"), std::string::npos) << log;
  EXPECT_NE(log.find("Game state is:level_select"), std::string::npos) << log;
#endif
}

// The maker's more-games page as the loopback server gives it: the game's colours, three games and a
// close link over the top-left corner, which leads to the page's close sentinel.
const char* MORE_GAMES_PAGE = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>More Quorvel games</title><style>
html, body { margin: 0; height: 100%; font-family: "Comic Neue", sans-serif; color: #fff; }
body { background: linear-gradient(#5a3bb0, #7a52d0 60%, #3a2580); overflow: hidden; }
#close { position: absolute; left: 16px; top: 16px; width: 240px; height: 64px; border-radius: 32px;
  background: linear-gradient(#ffb14a, #e07a1f); border: 4px solid #fff; color: #fff; font-size: 28px;
  font-weight: bold; line-height: 64px; text-align: center; text-decoration: none; }
h1 { margin: 0; padding-top: 28px; text-align: center; font-size: 56px; text-shadow: 0 0 6px #e07a1f; }
.games { display: flex; justify-content: center; gap: 30px; margin-top: 60px; }
.game { width: 270px; height: 330px; border-radius: 28px; border: 5px solid; text-align: center; color: #1f3f5f; }
.game i { display: block; width: 120px; height: 120px; margin: 56px auto 0; border-radius: 12px;
  background: #8fd16a; border-right: 12px solid #6e4521; border-bottom: 12px solid #8a5a2b;
  transform: scaleY(0.58) rotate(45deg); }
.game b { display: block; margin-top: 22px; font-size: 32px; }
.game a { display: inline-block; margin-top: 14px; padding: 10px 30px; border-radius: 24px; color: #fff;
  background: linear-gradient(#8ee05a, #2e9b1c); text-decoration: none; font-weight: bold; font-size: 20px; }
</style></head><body>
<a id="close" href="wrapper://close/">&#x2190; Back</a>
<h1>More Games</h1>
<div class="games">
  <div class="game" style="background: linear-gradient(#6fb7f0, #c9ecff); border-color: #2f6fa8">
    <i></i><b>Portal Hop</b><a href="https://games.quorvel.example/portalhop">Play</a></div>
  <div class="game" style="background: linear-gradient(#f29a4a, #ffe3a6); border-color: #a9541e">
    <i style="background: #f0642a"></i><b>Lava Leap</b><a href="https://games.quorvel.example/lavaleap">Play</a></div>
  <div class="game" style="background: linear-gradient(#78c85a, #d6f5b8); border-color: #3f7f2a">
    <i style="background: #9aa3ad"></i><b>Belt Bay</b><a href="https://games.quorvel.example/beltbay">Play</a></div>
</div></body></html>)";

// Resident memory of the program and of its children (WebKit's processes), as "name MiB" lines.
std::string residentMemory(const std::string& psOutput) {
  std::istringstream lines(psOutput);
  std::string line, out;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    long kib = 0;
    std::string name;
    if (fields >> kib >> name) out += name + " " + std::to_string(kib / 1024) + " MiB\n";
  }
  return out;
}

#if defined(LUMVAR_WINDOW_TOOL) && defined(LUMVAR_WEBVIEW_BACKEND)
std::uint32_t pixelAt(const XwdImage& image, int x, int y) { return image.rgb[std::size_t(y) * image.width + x]; }

bool nearColour(std::uint32_t rgb, std::uint32_t want, int tolerance = 40) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((rgb >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// Pixels of a rectangle dark enough to be the shell's black status text (the art's darkest is lighter).
int darkPixels(const XwdImage& image, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < std::min(bottom, image.height); ++y)
    for (int x = left; x < std::min(right, image.width); ++x)
      if (nearColour(pixelAt(image, x, y), 0x000000, 0x40)) ++count;
  return count;
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Runs a shell script of steps on a 1024x600 virtual screen; in it $0 is the program, $1 the run's
// folder, $2 the window tool and $3 the game module. The program opens web pages, so it is not
// leak-checked.
int runWebSteps(const std::string& script, const fs::path& folder) {
  const std::string command = "timeout 180 sh -c " + quoted(script) + " " + quoted(LUMVAR_PROGRAM) + " " +
                              quoted(folder.string()) + " " + quoted(LUMVAR_WINDOW_TOOL) + " " +
                              quoted(LUMVAR_WINDOW_GAME);
  return systemOnVirtualScreen("1024x600", command, LeakCheck::OffWithWebPages);
}

// A script that runs the program with the game and its descriptor in the folder and, every half
// second, takes the step named by $step ($wait counts the half seconds in it; $n and $seen are the
// steps' own): first the sponsor splash's Play until the main menu, then the steps given, from "open".
std::string gameSteps(const std::string& steps) {
  return "\"$0\" --descriptor \"$1/application.xml\" --game \"$3\" --frames 5400 >\"$1/run.log\" 2>&1 & pid=$!; "
         "step=menu; wait=0; n=0; seen=0; "
         "while kill -0 $pid 2>/dev/null; do sleep 0.5; wait=$((wait+1)); case $step in "
         "menu) if grep -q 'Game state is:main_menu' \"$1/run.log\"; then step=open; wait=0; "
         "else \"$2\" click Lumvar 512 380 2>/dev/null; fi;; " +
         steps + "esac; done; wait $pid";
}
// The step's command that writes the program's resident memory and its children's (WebKit's
// processes) into a file of the folder.
std::string residentMemoryInto(const std::string& file) {
  return "ps -o rss=,comm= -p $pid --ppid $pid >\"$1/" + file + "\"; ";
}

// The packaged settings without the shell's splash, the maker's more-games site at the address.
std::vector<std::pair<std::string, std::string>> moreGamesSite(const std::string& address) {
  return {{"</description>", "<text lang=\"spl\">false</text><text lang=\"mgb\">" + address + "</text></description>"}};
}
#endif

// The player opens the more-games page from the main menu's button; the maker's page (a loopback
// server) is shown in the window over the game, and a real click (the X server's own input) on its
// close link closes it and brings the game back, and with it WebKit's processes end; opened again,
// the page comes with new ones, and the back key closes it too.
TEST(WindowedRun, theMoreGamesPageShowsOverTheGameAndClosedByItsLinkOrTheBackKeyLeavesNoWebKitProcessBehind) {
#if !defined(LUMVAR_WINDOW_TOOL) || !defined(LUMVAR_WEBVIEW_BACKEND)
  GTEST_SKIP() << "built without Xlib and XTest or without WebKitGTK (packages libx11-dev, libxtst-dev, "
                  "libwebkit2gtk-4.1-dev)";
#else
  if (!onPath("Xvfb") || !onPath("xwd"))
    GTEST_SKIP() << "Xvfb or xwd is not installed (packages xvfb, x11-apps)";
  rt::testing::StubServer server;
  const std::string pagePath = "/v/2/desktop/com.quorvel.lumvar/";
  server.route(pagePath, rt::testing::StubReply{200, MORE_GAMES_PAGE, {{"Content-Type", "text/html; charset=utf-8"}}});
  WindowedRunFolder folder("moregames", moreGamesSite(server.baseUrl() + "/"));
  const fs::path& work = folder.path();

  // Steps, one every half second: the sponsor splash's Play until the main menu; the menu's More Games;
  // once the page has loaded, dumps for three seconds (WebKit draws it a little later, more so on a
  // busy machine), the memory, and a press on the page's close link; once the game is told, a dump,
  // and two seconds later the memory again (WebKit's processes end some 20 ms after the close); the
  // page again, its memory, and the back key with the pointer over it; then the program is stopped as
  // a window manager would.
  const std::string script = gameSteps(
      "open) if [ $wait -ge 3 ]; then grep -c -i webkit /proc/$pid/maps >\"$1/before.txt\"; " +
      residentMemoryInto("rss-before.txt") +
      "\"$2\" click Lumvar 512 560; step=loaded; wait=0; fi;; "
      "loaded) if ! grep -q 'more games page loaded:' \"$1/run.log\"; then wait=0; "
      "else xwd -name Lumvar -silent -out \"$1/page-$wait.xwd\"; fi; "
      "if [ $wait -ge 6 ]; then " + residentMemoryInto("rss.txt") +
      "\"$2\" press Lumvar 130 48; step=closed; wait=0; fi;; "
      "closed) if grep -q 'qvwMoreGamesDismissed' \"$1/run.log\"; then "
      "if [ $wait -eq 2 ]; then xwd -name Lumvar -silent -out \"$1/game.xwd\"; fi; "
      "if [ $wait -ge 6 ]; then " + residentMemoryInto("rss-after.txt") +
      "\"$2\" click Lumvar 512 560; step=again; wait=0; fi; else wait=0; fi;; "
      "again) if [ $(grep -c 'more games page loaded:' \"$1/run.log\") -ge 2 ] && [ $wait -ge 4 ]; then " +
      residentMemoryInto("rss-again.txt") +
      "\"$2\" key Lumvar 512 300 Escape; step=back; wait=0; fi;; "
      "back) if [ $(grep -c 'qvwMoreGamesDismissed' \"$1/run.log\") -ge 2 ] || [ $wait -ge 10 ]; then "
      "kill -TERM $pid; step=done; fi;; ");
  const int status = runWebSteps(script, work);
  const std::string log = folder.log();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;

  // WebKit came in with the page, not before: until then the run is as light as one without it.
  EXPECT_EQ(readFile((work / "before.txt").string()), "0\n");
  EXPECT_NE(log.find("MoreGames URL: " + server.baseUrl() + pagePath), std::string::npos) << log;
  EXPECT_GE(server.requestCount(), 1u);
  const XwdImage page = readXwd(work / "page-6.xwd");
  ASSERT_TRUE(page.error.empty()) << page.error << "\n" << log;
  savePicture(page, "moregames.png");
  // The page covers the game: its close link's orange at the top left, its purple in the middle.
  EXPECT_TRUE(nearColour(pixelAt(page, 40, 48), 0xF09535)) << std::hex << pixelAt(page, 40, 48);
  EXPECT_TRUE(nearColour(pixelAt(page, 512, 580), 0x3A2580) || nearColour(pixelAt(page, 512, 580), 0x4A2F98))
      << std::hex << pixelAt(page, 512, 580);

  // The real click on the close link closed the page; the game is back, with its sky over the corner.
  EXPECT_NE(log.find("qvwMoreGamesDismissed"), std::string::npos) << log;
  const XwdImage game = readXwd(work / "game.xwd");
  ASSERT_TRUE(game.error.empty()) << game.error;
  EXPECT_FALSE(nearColour(pixelAt(game, 40, 48), 0xF09535)) << std::hex << pixelAt(game, 40, 48);
  EXPECT_GT(distinctColours(game), 16u);
  savePicture(game, "moregames-closed.png");

  // Opened again, the page goes with the back key, though its own window has the pointer and the keys.
  EXPECT_EQ(occurrences(log, "qvwMoreGamesDismissed"), 2) << log;
  EXPECT_NE(log.find("Back Button Pressed:27"), std::string::npos) << log;

  // The closed page took WebKit's processes with it; the next opening made new ones.
  const std::string before = residentMemory(readFile((work / "rss-before.txt").string()));
  const std::string shown = residentMemory(readFile((work / "rss.txt").string()));
  const std::string after = residentMemory(readFile((work / "rss-after.txt").string()));
  const std::string again = residentMemory(readFile((work / "rss-again.txt").string()));
  EXPECT_NE(shown.find("WebKitWebProces"), std::string::npos) << shown;
  EXPECT_NE(after.find("lumvar"), std::string::npos) << after;
  EXPECT_EQ(after.find("WebKit"), std::string::npos) << after;
  EXPECT_NE(again.find("WebKitWebProces"), std::string::npos) << again;
  std::printf("resident memory before the more-games page opens:\n%s", before.c_str());
  std::printf("resident memory while the more-games page is shown:\n%s", shown.c_str());
  std::printf("resident memory 2.5 s after it closed:\n%s", after.c_str());
  RecordProperty("resident_memory_before", before);
  RecordProperty("resident_memory", shown);
  RecordProperty("resident_memory_after_close", after);
#endif
}

// A more-games page that the server answers with an error status (WebKit shows the server's own error
// page for it) gets the shell's error text on its panel instead, and a tap anywhere closes it: a 404
// at the first opening, a 500 at the second.
TEST(WindowedRun, aMoreGamesPageTheServerAnswersWithAnErrorStatusShowsTheErrorTextAndATapClosesIt) {
#if !defined(LUMVAR_WINDOW_TOOL) || !defined(LUMVAR_WEBVIEW_BACKEND)
  GTEST_SKIP() << "built without Xlib and XTest or without WebKitGTK (packages libx11-dev, libxtst-dev, "
                  "libwebkit2gtk-4.1-dev)";
#else
  if (!onPath("Xvfb") || !onPath("xwd"))
    GTEST_SKIP() << "Xvfb or xwd is not installed (packages xvfb, x11-apps)";
  const int statuses[] = {404, 500};
  rt::testing::StubServer server;
  const std::string pagePath = "/v/2/desktop/com.quorvel.lumvar/";
  auto served = std::make_shared<std::atomic<int>>(0);
  server.route(pagePath, [&statuses, served](const rt::testing::StubRequest&) {
    const int status = statuses[std::min(served->fetch_add(1), 1)];
    return rt::testing::StubReply{status, "<html><body>Sorry: " + std::to_string(status) + "</body></html>",
                                  {{"Content-Type", "text/html"}}};
  });
  WindowedRunFolder folder("moregames-error", moreGamesSite(server.baseUrl() + "/"));
  const fs::path& work = folder.path();

  // Twice: the menu's More Games; a dump a second after the page has failed (or after eight seconds),
  // and a press in the panel's upper half, away from the text; the closing (or three seconds) before
  // the next.
  const std::string script = gameSteps(
      "open) if [ $wait -ge 3 ]; then n=$((n+1)); \"$2\" click Lumvar 512 560; step=failed; wait=0; fi;; "
      "failed) [ $(grep -c 'load error on more games page.' \"$1/run.log\") -ge $n ] && seen=$((seen+1)); "
      "if [ $seen -ge 3 ] || [ $wait -ge 16 ]; then xwd -name Lumvar -silent -out \"$1/error-$n.xwd\"; "
      "\"$2\" press Lumvar 512 150; step=closed; wait=0; seen=0; fi;; "
      "closed) if [ $(grep -c 'qvwMoreGamesDismissed' \"$1/run.log\") -ge $n ] && [ $n -lt 2 ]; then "
      "step=open; wait=0; elif [ $(grep -c 'qvwMoreGamesDismissed' \"$1/run.log\") -ge $n ] || [ $wait -ge 6 ]; "
      "then kill -TERM $pid; step=done; fi;; ");
  const int status = runWebSteps(script, work);
  const std::string log = folder.log();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;

  for (int n = 1; n <= 2; ++n) {
    const int answered = statuses[n - 1];
    SCOPED_TRACE("HTTP " + std::to_string(answered));
    EXPECT_NE(log.find("the more-games page could not be loaded: HTTP " + std::to_string(answered) + " from " +
                       server.baseUrl() + pagePath),
              std::string::npos)
        << log;
    const XwdImage shown = readXwd(work / ("error-" + std::to_string(n) + ".xwd"));
    ASSERT_TRUE(shown.error.empty()) << shown.error << "\n" << log;
    savePicture(shown, "moregames-error-" + std::to_string(answered) + ".png");
    // The shell's panel, not the server's page on WebKit's white, with the two lines of the error text
    // across its middle.
    EXPECT_TRUE(nearColour(pixelAt(shown, 512, 100), 0xF3F3F3, 4)) << std::hex << pixelAt(shown, 512, 100);
    EXPECT_GT(darkPixels(shown, 312, 295, 712, 340), 300);
  }
  // Each tap closed its page.
  EXPECT_EQ(occurrences(log, "qvwMoreGamesDismissed"), 2) << log;
#endif
}

// The hub's launcher with its data server answering 404 everywhere and the more-games site at a port
// WebKit will not reach (it shows an empty page for it and reports nothing): the news feed says so
// over its slot instead of showing the server's page, and the more-games page shows its error text
// and closes with a tap, back to the launcher.
TEST(WindowedRun, inTheHubAFailedNewsFeedAndAMoreGamesPageAtARefusedAddressShowTheirErrorTexts) {
#if !defined(LUMVAR_WINDOW_TOOL) || !defined(LUMVAR_WEBVIEW_BACKEND) || !defined(LUMVAR_PACKAGED_HUB_DESCRIPTOR)
  GTEST_SKIP() << "built without Xlib and XTest, without WebKitGTK (packages libx11-dev, libxtst-dev, "
                  "libwebkit2gtk-4.1-dev) or without the hub's launcher";
#else
  if (!onPath("Xvfb") || !onPath("xwd"))
    GTEST_SKIP() << "Xvfb or xwd is not installed (packages xvfb, x11-apps)";
  rt::testing::StubServer server;
  const std::string refused = "http://127.0.0.1:9/";
  WindowedRunFolder folder("hub-errors",
                           {{"</description>", "<text lang=\"sdb\">" + server.baseUrl() + "/</text><text lang=\"mgb\">" +
                                                   refused + "</text></description>"}},
                           LUMVAR_PACKAGED_HUB_DESCRIPTOR);
  const fs::path& work = folder.path();

  // The launcher with its news feed: a dump a second after the feed has failed (or after fifteen
  // seconds); the launcher's More games; a dump a second after the page has failed (or after eight
  // seconds), a press in the panel's upper half; two seconds later a dump of what is left.
  const std::string script =
      "\"$0\" --descriptor \"$1/application.xml\" >\"$1/run.log\" 2>&1 & pid=$!; step=feed; wait=0; seen=0; "
      "while kill -0 $pid 2>/dev/null; do sleep 0.5; wait=$((wait+1)); case $step in "
      "feed) grep -q 'the news feed could not be loaded' \"$1/run.log\" && seen=$((seen+1)); "
      "if [ $seen -ge 3 ] || [ $wait -ge 30 ]; then xwd -name Lumvar -silent -out \"$1/feed.xwd\"; "
      "\"$2\" click Lumvar 165 533; step=failed; wait=0; seen=0; fi;; "
      "failed) grep -q 'load error on more games page.' \"$1/run.log\" && seen=$((seen+1)); "
      "if [ $seen -ge 3 ] || [ $wait -ge 16 ]; then xwd -name Lumvar -silent -out \"$1/page.xwd\"; "
      "\"$2\" press Lumvar 512 150; step=closed; wait=0; seen=0; fi;; "
      "closed) if [ $wait -ge 4 ]; then xwd -name Lumvar -silent -out \"$1/back.xwd\"; kill -TERM $pid; "
      "step=done; fi;; "
      "esac; done; wait $pid";
  const int status = runWebSteps(script, work);
  const std::string log = folder.log();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;

  // The feed's slot (360, 194, 268 x 270) keeps the launcher's panel, with the feed's error text in
  // black below its middle.
  EXPECT_NE(log.find("the news feed could not be loaded: HTTP 404 from " + server.baseUrl() + "/newsfeed/desktop/news"),
            std::string::npos)
      << log;
  const XwdImage feed = readXwd(work / "feed.xwd");
  ASSERT_TRUE(feed.error.empty()) << feed.error << "\n" << log;
  savePicture(feed, "hub-newsfeed-error.png");
  EXPECT_FALSE(nearColour(pixelAt(feed, 494, 230), 0xFFFFFF, 4)) << std::hex << pixelAt(feed, 494, 230);
  EXPECT_GT(darkPixels(feed, 360, 329, 628, 356), 150);

  EXPECT_NE(log.find("the more-games page could not be loaded: no page came from " + refused), std::string::npos)
      << log;
  const XwdImage page = readXwd(work / "page.xwd");
  ASSERT_TRUE(page.error.empty()) << page.error << "\n" << log;
  savePicture(page, "hub-moregames-error.png");
  EXPECT_TRUE(nearColour(pixelAt(page, 512, 100), 0xF3F3F3, 4)) << std::hex << pixelAt(page, 512, 100);
  EXPECT_GT(darkPixels(page, 312, 295, 712, 340), 300);

  // The tap closed the page: the launcher is back.
  const XwdImage back = readXwd(work / "back.xwd");
  ASSERT_TRUE(back.error.empty()) << back.error << "\n" << log;
  EXPECT_FALSE(nearColour(pixelAt(back, 512, 100), 0xF3F3F3, 4)) << std::hex << pixelAt(back, 512, 100);
  EXPECT_GT(distinctColours(back), 16u);
#endif
}

}  // namespace
