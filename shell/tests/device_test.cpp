// The desktop device's window size: what the settings ask for is cut to what the screen can show.
#include "core/Device.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

using shell::DesktopDevice;
using Size = std::pair<int, int>;

TEST(DesktopDevice, aWindowSizeIsCutToTheUsableScreenAndNeverPastWhatAWindowSystemTakes) {
  constexpr int MAX = DesktopDevice::MAX_WINDOW_SIDE;
  const struct {
    Size asked;
    std::optional<Size> usable;
    Size expected;
  } cases[] = {
      {{800, 480}, Size{1920, 1050}, {800, 480}},
      {{1920, 1050}, Size{1920, 1050}, {1920, 1050}},
      {{100000, 100000}, Size{1024, 600}, {1024, 600}},
      {{100000, 480}, Size{1024, 600}, {1024, 480}},
      {{800, 100000}, Size{1024, 600}, {800, 600}},
      // Nothing known of the screen (or nonsense): only the window system's own bound.
      {{100000, 100000}, std::nullopt, {MAX, MAX}},
      {{100000, 700}, Size{0, 0}, {MAX, 700}},
      {{2147483647, 2147483647}, std::nullopt, {MAX, MAX}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DesktopDevice::fitWindowSize(c.asked.first, c.asked.second, c.usable), c.expected)
        << c.asked.first << "x" << c.asked.second;
  }
}

}  // namespace
