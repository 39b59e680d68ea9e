// The one list of the shell's process-wide state: every class that keeps some is reset by one call,
// and the program's teardown and the tests' fixture both make that call.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "core/ShellProgram.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/QuickLaunchManager.h"
#include "qvgamewrapper/TinyPartners.h"
#include "qvgamewrapper/adservices/CPMStarSdk.h"
#include "qvgamewrapper/adservices/HouseXMLAd.h"
#include "qvgamewrapper/gameservices/Gogamingo.h"
#include "qvgamewrapper/overlays/OverlayManager.h"
#include "rt/display/Container.h"

namespace shell::testing {
namespace {

using rt::native::NativeValue;
using rt::testing::FakeNative;

// Serves twice: as the name the probe registers under, and as the name the last test filters out
// of the list.
constexpr const char* PROBE = "ResetProbe";
// Grows with each reset in the whole test process, whichever test causes it, so a test that reads
// it sets it to 0 first.
int probeResets = 0;
// Registered during static initialisation, before any test runs. The lambda needs no capture
// because the counter has static storage.
const ShellServices::Registration probe{PROBE, ShellServices::ResetStage::Settings, [] { ++probeResets; }};

// A service whose freshness shows as a new native context asked for: made again, it asks again.
struct NativeCase {
  const char* name;
  const char* extensionId;
  std::function<void(ShellFixture&)> use;
};

const NativeCase NATIVE_CASES[] = {
    {"quick launch", QuickLaunchExtension::EXTENSION_ID,
     [](ShellFixture&) {
       // The manager only reaches its extension when the settings switch quick launch on.
       ALSettings::loadXML(ShellFixture::descriptor({{"qui", "true"}}));
       // The settings are loaded inside the use and not once up front: ALSettings is on the reset
       // list too, so the use after resetAll() must not rely on an earlier load.
       QuickLaunchManager::showSettings();
     }},
    {"TinyPartners", TinyPartnersManager::EXTENSION_ID, [](ShellFixture&) { TinyPartnersManager::shared(); }},
    {"Gogamingo", Gogamingo::EXTENSION_ID, [](ShellFixture&) { Gogamingo::getInstance().checkin(1, 2, 3); }},
    {"CPMStar", CPMStarSdk::EXTENSION_ID,
     [](ShellFixture& f) {
       auto container = rt::make<rt::Container>();
       CPMStarSdk::loadAd(f.harness.stage(), *container, 1, 2);
     }},
};

TEST(ShellServicesTest, oneResetLeavesEverySingletonFreshSoTheNextUseMakesItAgain) {
  ShellFixture f;
  // Filled in the order of NATIVE_CASES, so index i below means the same service in both. Holding
  // the fakes here lets the test read their requests afterwards.
  std::vector<std::shared_ptr<FakeNative>> fakes;
  for (const NativeCase& c : NATIVE_CASES) {
    auto fake = std::make_shared<FakeNative>(c.extensionId);
    for (const char* call : {"init", "showSettings", "checkin", CPMStarSdk::LOAD_AD}) fake->answer(call, nullptr);
    FakeNative::registerIn(f.registry(), fake);
    fakes.push_back(fake);
  }
  // Used twice on purpose: a count of 1 shows that the second use took the context the first one
  // had asked for.
  for (std::size_t i = 0; i < fakes.size(); ++i) {
    SCOPED_TRACE(NATIVE_CASES[i].name);
    NATIVE_CASES[i].use(f);
    NATIVE_CASES[i].use(f);
    EXPECT_EQ(fakes[i]->requestedTypes().size(), 1u) << "kept for the run until reset";
  }
  // These two have no row in NATIVE_CASES, so their own state is checked after the reset instead
  // of a request count.
  OverlayManager::getInstance();
  HouseXMLAd::startPath();

  // Called while the fixture is still alive, so the same fakes can be asked again and their counts
  // carry on.
  ShellServices::resetAll();

  EXPECT_FALSE(OverlayManager::exists());
  EXPECT_FALSE(HouseXMLAd::active);
  EXPECT_TRUE(HouseXMLAd::userPath.empty());
  for (std::size_t i = 0; i < fakes.size(); ++i) {
    SCOPED_TRACE(NATIVE_CASES[i].name);
    NATIVE_CASES[i].use(f);
    // The count is cumulative: 1 from before the reset plus 1 now. A service that survived the
    // reset would still show 1.
    EXPECT_EQ(fakes[i]->requestedTypes().size(), 2u) << "made afresh after the reset";
  }
}

TEST(ShellServicesTest, theProgramsTeardownAndTheTestFixtureResetTheSameList) {
  probeResets = 0;
  {
    ShellFixture f;
    QuickLaunchManager::showSettings();
    ASSERT_TRUE(QuickLaunchManager::_instance);
  }
  EXPECT_EQ(probeResets, 1);
  EXPECT_FALSE(QuickLaunchManager::_instance);

  // A bare harness, because a ShellFixture here would add its own reset to the counter when it
  // goes.
  rt::testing::Harness harness(ShellProgram::AUTHORED_WIDTH, ShellProgram::AUTHORED_HEIGHT);
  {
    ShellProgram program(harness.runtime(), "no-game.so", true);
    QuickLaunchManager::showSettings();
    ASSERT_TRUE(QuickLaunchManager::_instance);
    program.teardown();
    EXPECT_EQ(probeResets, 2);
    EXPECT_FALSE(QuickLaunchManager::_instance);
  }
  // Checked after the program's destructor has run: 1 from the fixture plus 1 from the explicit
  // teardown. A second pass through the list would make it 3.
  EXPECT_EQ(probeResets, 2) << "only the first teardown acts";
}

TEST(ShellServicesTest, theResetListNamesEveryClassThatKeepsProcessWideStateInTheOrderItRuns) {
  std::vector<std::string> names = ShellServices::registeredResets();
  names.erase(std::remove(names.begin(), names.end(), PROBE), names.end());
  // Order counts in this comparison. The stages follow each other as grouped here, and within a
  // stage the names are in byte order ("ALSettings" before "AppFiles"). A newly registered class
  // needs its name added at that place.
  const std::vector<std::string> expected = {
      // Screens
      "QVGameWrapper",
      // Managers
      "ActionManager", "AssetLibrary", "CPMStarSdk", "Gogamingo", "HouseXMLAd", "IntersitialAdManager",
      "OverlayManager", "QuickLaunchManager", "TinyPartnersManager",
      // Slots
      "ShellServices",
      // Bridges
      "AmazonInsightsExtension", "AndroidOS", "ChartBoost", "PocketChange", "QVNotifyExtension",
      "ReferralExtension", "WrapperTools", "XIDO", "ZAMOstrelANE",
      // Settings
      "ALSettings", "AppFiles", "DebugLog", "GameConfig", "GameWrapper"};
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace shell::testing
