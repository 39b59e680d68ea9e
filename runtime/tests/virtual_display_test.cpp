// The tests' virtual X server: servers started at the same moment each get a display of their own,
// of the size asked, that answers; the server goes with its owner. Skipped where Xvfb or xwd (the
// client that checks the display) is not installed.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "rt/testing/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

bool installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The root window's size as a dump of it says; 0 x 0 when nothing answered on the display.
std::pair<std::uint32_t, std::uint32_t> rootSize(const std::string& display) {
  const fs::path dump = fs::temp_directory_path() / ("lumvar-root-" + std::to_string(::getpid()) + display.substr(1));
  fs::remove(dump);
  if (std::system(("xwd -root -silent -display " + display + " -out '" + dump.string() + "' 2>/dev/null").c_str()) != 0)
    return {0, 0};
  std::ifstream in(dump, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(dump);
  if (bytes.size() < 24) return {0, 0};
  auto field = [&](int index) {
    const std::size_t at = static_cast<std::size_t>(index) * 4;
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           std::uint32_t(bytes[at + 3]);
  };
  return {field(4), field(5)};
}

TEST(VirtualDisplay, serversStartedAtOnceEachAnswerOnADisplayOfTheirOwnOfTheSizeAskedAndEndWithTheirOwner) {
  if (!installed("Xvfb") || !installed("xwd")) GTEST_SKIP() << "Xvfb or xwd is not installed (packages xvfb, x11-apps)";
  const std::vector<std::string> screens = {"320x200", "640x480", "800x600", "1024x600"};
  std::vector<std::unique_ptr<rt::testing::VirtualDisplay>> servers(screens.size());
  {
    std::vector<std::thread> starting;
    for (std::size_t i = 0; i < screens.size(); ++i)
      starting.emplace_back([&, i] { servers[i] = std::make_unique<rt::testing::VirtualDisplay>(screens[i]); });
    for (auto& thread : starting) thread.join();
  }
  std::set<std::string> names;
  std::vector<pid_t> pids;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    SCOPED_TRACE(screens[i]);
    ASSERT_TRUE(servers[i]->started());
    names.insert(servers[i]->name());
    pids.push_back(servers[i]->pid());
    const auto [width, height] = rootSize(servers[i]->name());
    EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height), screens[i]);
  }
  EXPECT_EQ(names.size(), screens.size());

  servers.clear();
  for (pid_t pid : pids) EXPECT_NE(::kill(pid, 0), 0) << "server " << pid << " outlived its owner";
}

}  // namespace
