// The test harness's own helpers that other suites lean on: turning the loop until something holds,
// and telling a drawn picture from a blank one.
#include <gtest/gtest.h>

#include <string>

#include "rt/display/Bitmap.h"
#include "rt/testing/Harness.h"

namespace {

TEST(PumpUntil, turnsTheLoopWithoutMovingTheManualClockUntilTheConditionHoldsOrItsTurnsRunOut) {
  rt::testing::Harness harness;
  int posted = 0;
  for (int i = 0; i < 3; ++i) harness.loop().post([&] { ++posted; });
  const double before = harness.loop().nowMs();
  EXPECT_TRUE(rt::testing::pumpUntil(harness.loop(), [&] { return posted == 3; }, 10));
  EXPECT_EQ(harness.loop().nowMs(), before);

  EXPECT_FALSE(rt::testing::pumpUntil(harness.loop(), [] { return false; }, 5));
  // A condition that holds already needs no turn.
  const int seen = posted;
  harness.loop().post([&] { ++posted; });
  EXPECT_TRUE(rt::testing::pumpUntil(harness.loop(), [] { return true; }, 0));
  EXPECT_EQ(posted, seen);
}

TEST(DistinctColoursInPng, tellADrawnPictureFromABlankOneAndAMissingFile) {
  const std::string blank = rt::testing::Harness::outputPath("harness-test-blank.png");
  ASSERT_TRUE(rt::BitmapData(40, 30, 0xFF336699u).savePng(blank));
  EXPECT_EQ(rt::testing::distinctColoursInPng(blank), 1u);

  rt::BitmapData stripes(40, 30, 0xFF000000u);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) stripes.setPixel32(x, y, 0xFF000000u | std::uint32_t(x * 6) << 16 | std::uint32_t(y * 8));
  const std::string drawn = rt::testing::Harness::outputPath("harness-test-drawn.png");
  ASSERT_TRUE(stripes.savePng(drawn));
  EXPECT_GT(rt::testing::distinctColoursInPng(drawn), 16u);
  EXPECT_EQ(rt::testing::distinctColoursInPng(drawn, 5), 5u);

  EXPECT_EQ(rt::testing::distinctColoursInPng(rt::testing::Harness::outputPath("harness-test-missing.png")), 0u);
}

}  // namespace
