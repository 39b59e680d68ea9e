// The program in a real window: lumvar runs on a virtual X server with the game module, its window
// ("Lumvar") is dumped while it runs (xwd, the X server's own window dump, so the program needs no
// test-only path), and the last dump that shows a drawn picture is kept as window.png in the build
// tree. Without a window manager the desktop console's window opens over the app's, so it is moved
// aside first.
// Skipped where the virtual X server or the dump tool is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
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

TEST(WindowedRun, theGameIsShownInTheProgramsWindowAndItsPictureIsSaved) {
#ifndef LUMVAR_MOVE_WINDOW
  GTEST_SKIP() << "built without Xlib (package libx11-dev), which the window tool needs";
#else
  if (!onPath("xvfb-run") || !onPath("xwd"))
    GTEST_SKIP() << "xvfb-run or xwd is not installed (packages xvfb, xauth, x11-apps)";

  const fs::path work = fs::temp_directory_path() / ("lumvar-window-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "xdg");
  // The run's stores go to the scratch folder, not the user's data folder.
  ::setenv("XDG_DATA_HOME", (work / "xdg").c_str(), 1);

  // The packaged settings without the splash, so the game is up at once, and without the debug text,
  // whose field lies over the left of the game.
  std::ifstream packaged(LUMVAR_PACKAGED_DESCRIPTOR, std::ios::binary);
  std::string xml((std::istreambuf_iterator<char>(packaged)), std::istreambuf_iterator<char>());
  const std::string debug = "<text lang=\"dbg\">true</text>";
  const auto at = xml.find(debug);
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, debug.size(), "<text lang=\"dbg\">false</text><text lang=\"spl\">false</text>");
  std::ofstream(work / "application.xml", std::ios::binary) << xml;

  // The console is moved aside as soon as it is mapped (the app's window is not drawn again where it
  // uncovers), then the window is dumped every half second while the program runs; the exit status
  // is the program's.
  const std::string script =
      "\"$0\" --descriptor \"$1\" --game \"$2\" --frames 240 >\"$3/run.log\" 2>&1 & pid=$!; i=0; "
      "while [ $i -lt 250 ] && kill -0 $pid 2>/dev/null && ! \"$4\" 'Lumvar console' 1024 0 2>/dev/null; do "
      "i=$((i+1)); sleep 0.02; done; i=100; "
      "while kill -0 $pid 2>/dev/null; do i=$((i+1)); "
      "xwd -name Lumvar -silent -out \"$3/shot-$i.xwd\" 2>/dev/null; sleep 0.5; done; wait $pid";
  const std::string command = "timeout 120 xvfb-run -a -s " + quoted("-screen 0 1024x600x24") + " sh -c " +
                              quoted(script) + " " + quoted(LUMVAR_PROGRAM) + " " +
                              quoted((work / "application.xml").string()) + " " + quoted(LUMVAR_WINDOW_GAME) + " " +
                              quoted(work.string()) + " " + quoted(LUMVAR_MOVE_WINDOW);
  const int status = std::system(command.c_str());
  std::ifstream logFile(work / "run.log");
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(WIFEXITED(status)) << log;
  ASSERT_EQ(WEXITSTATUS(status), 0) << log;

  // The last dump taken while something was drawn: the game on display.
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(work))
    if (entry.path().extension() == ".xwd") shots.push_back(entry.path());
  std::sort(shots.begin(), shots.end());
  ASSERT_FALSE(shots.empty()) << "no screen dump was taken\n" << log;
  XwdImage shown;
  for (auto it = shots.rbegin(); it != shots.rend() && shown.rgb.empty(); ++it) {
    XwdImage image = readXwd(*it);
    ASSERT_TRUE(image.error.empty()) << it->string() << ": " << image.error;
    if (distinctColours(image) > 16) shown = std::move(image);
  }
  ASSERT_FALSE(shown.rgb.empty()) << "no dump showed a drawn picture, of " << shots.size();
  EXPECT_EQ(shown.width, SCREEN_WIDTH);
  EXPECT_EQ(shown.height, SCREEN_HEIGHT);

  rt::BitmapData picture(shown.width, shown.height);
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x)
      picture.setPixel32(x, y, 0xFF000000u | shown.rgb[std::size_t(y) * shown.width + x]);
  const std::string out = rt::testing::Harness::outputPath("window.png");
  ASSERT_TRUE(picture.savePng(out));
  EXPECT_TRUE(fs::exists(out));
  fs::remove_all(work);
#endif
}

#ifdef LUMVAR_MOVE_WINDOW
// A scratch folder for one windowed run, holding its stores (not the user's) and its descriptor: the
// packaged one with the settings given replaced.
class WindowedRunFolder {
public:
  WindowedRunFolder(const std::string& name, const std::vector<std::pair<std::string, std::string>>& replaced)
      : path_(fs::temp_directory_path() / ("lumvar-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_ / "xdg");
    ::setenv("XDG_DATA_HOME", (path_ / "xdg").c_str(), 1);
    std::ifstream packaged(LUMVAR_PACKAGED_DESCRIPTOR, std::ios::binary);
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

private:
  fs::path path_;
};
#endif

TEST(WindowedRun, aWindowSizeLargerThanTheScreenIsCutToItAndTheRunEndsNormally) {
#ifndef LUMVAR_MOVE_WINDOW
  GTEST_SKIP() << "built without Xlib (package libx11-dev), which the window tool needs";
#else
  if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (packages xvfb, xauth)";
  WindowedRunFolder run("huge-window", {{"<text lang=\"wid\">1024</text>", "<text lang=\"wid\">100000</text>"},
                                        {"<text lang=\"hei\">600</text>", "<text lang=\"hei\">100000</text>"}});
  // Before the cut, X refused the window's picture and ended the process, whose static destructors
  // then hung: the timeout ends such a run.
  const std::string command = "timeout -s KILL 120 xvfb-run -a -s " + quoted("-screen 0 1024x600x24") + " " +
                              quoted(LUMVAR_PROGRAM) + " --descriptor " + quoted(run.descriptor()) + " --game " +
                              quoted(LUMVAR_WINDOW_GAME) + " --frames 120 >" +
                              quoted((run.path() / "run.log").string()) + " 2>&1";
  const int status = std::system(command.c_str());
  const std::string log = run.log();
  ASSERT_TRUE(WIFEXITED(status)) << log;
  EXPECT_EQ(WEXITSTATUS(status), 0) << log;
  EXPECT_NE(log.find("window size 100000x100000 does not fit the screen; using 1024x600"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("X Error"), std::string::npos) << log;
#endif
}

TEST(WindowedRun, whenTheWindowSystemGoesAwayTheRunEndsWithAClearMessageInsteadOfHanging) {
#ifndef LUMVAR_MOVE_WINDOW
  GTEST_SKIP() << "built without Xlib (package libx11-dev), which the window tool needs";
#else
  if (!onPath("Xvfb") || !onPath("xwd")) GTEST_SKIP() << "Xvfb or xwd is not installed (packages xvfb, x11-apps)";
  // With the debug console: its second window was the one whose teardown hung.
  WindowedRunFolder run("display-gone", {});
  // The X server is ended once the app's window is up; the exit status is the program's, 99 when it
  // had to be killed after 20 seconds.
  const std::string script =
      "Xvfb -displayfd 3 -screen 0 1024x600x24 -nolisten tcp 3>\"$0/display\" 2>/dev/null & xpid=$!; i=0; "
      "while [ $i -lt 200 ] && [ ! -s \"$0/display\" ]; do i=$((i+1)); sleep 0.05; done; "
      "export DISPLAY=:$(cat \"$0/display\"); "
      "\"$1\" --descriptor \"$2\" --game \"$3\" >\"$0/run.log\" 2>&1 & pid=$!; i=0; "
      "while [ $i -lt 400 ] && ! xwd -name Lumvar -silent -out /dev/null 2>/dev/null; do i=$((i+1)); sleep 0.05; done; "
      "sleep 1; kill $xpid; i=0; "
      "while [ $i -lt 200 ] && kill -0 $pid 2>/dev/null; do i=$((i+1)); sleep 0.1; done; "
      "if kill -0 $pid 2>/dev/null; then kill -9 $pid; wait $pid; exit 99; fi; wait $pid";
  const std::string command = "sh -c " + quoted(script) + " " + quoted(run.path().string()) + " " +
                              quoted(LUMVAR_PROGRAM) + " " + quoted(run.descriptor()) + " " +
                              quoted(LUMVAR_WINDOW_GAME);
  const int status = std::system(command.c_str());
  const std::string log = run.log();
  ASSERT_TRUE(WIFEXITED(status)) << log;
  EXPECT_NE(WEXITSTATUS(status), 99) << "the run hung after its display went away\n" << log;
  EXPECT_NE(WEXITSTATUS(status), 0) << log;
  EXPECT_NE(log.find("lumvar: the run was ended from inside a library"), std::string::npos) << log;
#endif
}

}  // namespace
