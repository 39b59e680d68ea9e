// Stored progress: the first run, offers above, at and below the stored value, and stored values that
// are not level numbers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "GameLogic/SaveSystem.h"
#include "rt/core/Runtime.h"
#include "rt/store/LocalStore.h"
#include "rt/testing/Harness.h"

namespace game {
namespace {

rt::LocalStore& progressStore() { return *rt::Runtime::current().stores().open(SaveSystem::STORE_NAME); }

// A harness over a data directory of the test's own, so the store file can be read back.
struct StoreRun {
  StoreRun() : directory(makeDirectory()), harness(640, 480, options(directory)) {}
  ~StoreRun() { std::filesystem::remove_all(directory); }
  static std::filesystem::path makeDirectory() {
    char pattern[] = "/tmp/save_system_test.XXXXXX";
    return mkdtemp(pattern);
  }
  static rt::RuntimeOptions options(const std::filesystem::path& dir) {
    rt::RuntimeOptions o;
    o.renderFrames = false;
    o.dataDirectory = dir;
    return o;
  }
  // What the file holds, read by a second registry.
  nlohmann::json flushed() {
    rt::LocalStores reopened(directory);
    auto* store = reopened.open(SaveSystem::STORE_NAME);
    return store->has(SaveSystem::KEY) ? store->get(SaveSystem::KEY) : nlohmann::json();
  }
  std::filesystem::path directory;
  rt::testing::Harness harness;
};

TEST(SaveSystem, aFirstRunOpensLevelOneWithoutFlushing) {
  StoreRun run;
  SaveSystem save;
  EXPECT_EQ(progressStore().get(SaveSystem::KEY), 1);
  EXPECT_TRUE(save.isOpen(1));
  EXPECT_FALSE(save.isOpen(2));
  EXPECT_TRUE(run.flushed().is_null());
}

TEST(SaveSystem, saveLvlOnlyEverRaisesTheStoredLevelAndFlushesWhenItStores) {
  struct Case {
    int stored;
    int offered;
    int expected;
    bool flushed;
  } cases[] = {
      {1, 2, 2, true}, {10, 3, 10, false}, {10, 10, 10, true}, {10, 11, 11, true}, {23, 24, 24, true}, {5, 0, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " offered " + std::to_string(c.offered));
    StoreRun run;
    progressStore().set(SaveSystem::KEY, c.stored);
    SaveSystem save;
    save.saveLvl(c.offered);
    EXPECT_EQ(save.completedLevels(), c.expected);
    EXPECT_TRUE(save.isOpen(c.expected));
    EXPECT_FALSE(save.isOpen(c.expected + 1));
    if (c.flushed)
      EXPECT_EQ(run.flushed(), c.expected);
    else
      EXPECT_TRUE(run.flushed().is_null());
  }
}

TEST(SaveSystem, aStoredValueThatIsNoLevelNumberReadsAsTheNearestOne) {
  struct Case {
    nlohmann::json stored;
    int reads;
  } cases[] = {
      {0, 1}, {-4, 1}, {25, 24}, {1000, 24}, {3.4, 3}, {3.6, 4}, {"7", 7}, {"seven", 1}, {nullptr, 1},
      {true, 1}, {nlohmann::json::array({5}), 1}, {12, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    StoreRun run;
    progressStore().set(SaveSystem::KEY, c.stored);
    SaveSystem save;
    EXPECT_EQ(save.completedLevels(), c.reads);
    // A finished level is compared with what the value reads as.
    save.saveLvl(c.reads + 1);
    EXPECT_EQ(save.completedLevels(), std::min(c.reads + 1, 24));
  }
}

}  // namespace
}  // namespace game
