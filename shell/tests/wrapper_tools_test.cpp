/*
 * Checks how WrapperTools turns the native extension's replies into values, and what callers get
 * when the extension is absent, fails or answers oddly. Tests that need the native side build a
 * ShellFixture, script its tools with answer or fail before the call, then compare the result, the
 * trace or the recorded calls. Parsing, hashing and the choice of an interface are also tested
 * directly, with no fixture. The storage directory and the interface and random sources are set
 * through static calls, so each test that depends on them sets its own before asking for an id.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "bridges/wrappertools/WrapperTools.h"

using shell::PackageInfo;
using shell::WrapperTools;
using shell::testing::ShellFixture;
using Interface = shell::WrapperTools::NetworkInterface;
using rt::native::NativeValue;

namespace {

// Stands in the expected tables both for a package without a label and for no usable address.
const std::optional<std::string> NONE;

// Binary mode keeps the bytes as stored, so the comparison with the id is exact. A file that
// cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// CRC-32 comes first, then Adler-32, each padded to eight digits: 8 + 1 + 8 = 17 characters. For
// "abc" the low Adler half is 1 + 97 + 98 + 99 = 295 = 0x0127. Empty text leaves both sums at
// their starting values, 0 and 1.
TEST(WrapperToolsTest, theHashOfATextIsItsCrc32AndAdler32InUpperCaseHex) {
  EXPECT_EQ(WrapperTools::hashText("abc"), "352441C2-024D0127");
  EXPECT_EQ(WrapperTools::hashText(""), "00000000-00000001");
  EXPECT_EQ(WrapperTools::hashText("abc").size(), 17u);
}

// "short" is dropped for its length, not for its missing tab: "com.example2" has no tab either,
// yet stays as a package without a label.
TEST(WrapperToolsTest, installedPackageRowsSkipShortOnesAndSplitAtTheTab) {
  const std::string reply = "com.example.one\tFirst App\nshort\ncom.example2\n";
  EXPECT_EQ(WrapperTools::parseInstalledPackages(reply),
            (std::vector<PackageInfo>{{"com.example.one", "First App"}, {"com.example2", NONE}}));

  ShellFixture fixture;
  fixture.tools->answer("getInstalledPackages", reply);
  EXPECT_EQ(WrapperTools::getInstalledPackageIDs(), (std::vector<std::string>{"com.example.one", "com.example2"}));
  // The row without a label adds nothing here, so ids and labels can differ in length and must not
  // be paired by index.
  EXPECT_EQ(WrapperTools::getInstalledPackageLabels(), std::vector<std::string>{"First App"});
}

TEST(WrapperToolsTest, withoutTheExtensionEveryCallTakesItsFallbackAndRaisesNothing) {
  ShellFixture fixture;
  fixture.removeExtension(WrapperTools::EXTENSION_ID);
  EXPECT_NO_THROW(WrapperTools::logDebug("tag", "message"));
  EXPECT_NO_THROW(WrapperTools::launchNabiStore("air.x"));
  EXPECT_NO_THROW(WrapperTools::chartBoostShowInterstitial("x"));
  // No list at all is nullopt, which a caller can tell apart from an empty list.
  EXPECT_EQ(WrapperTools::getInstalledPackageIDs(), std::nullopt);
  EXPECT_EQ(WrapperTools::getInstalledPackages(), std::nullopt);
  EXPECT_EQ(WrapperTools::getMouseX(), -1);
  EXPECT_EQ(WrapperTools::getLocaleCountry(), "");
}

TEST(WrapperToolsTest, thePackageListAndLocaleLetTheirErrorsReachTheCallerButOtherCallsDoNot) {
  ShellFixture fixture;
  fixture.tools->fail("getInstalledPackages", "listing refused");
  fixture.tools->fail("getLocaleCountry", "no locale");
  fixture.tools->fail("getMouseY", "no mouse");
  EXPECT_THROW(WrapperTools::getInstalledPackageIDs(), rt::Error);
  EXPECT_THROW(WrapperTools::getLocaleCountry(), rt::Error);
  EXPECT_EQ(WrapperTools::getMouseY(), -1);
  // Nothing is scripted for makeToast, and the call must still not throw.
  EXPECT_NO_THROW(WrapperTools::makeToast("unscripted call"));
  // A reply of the wrong type, a number where text is expected, has to surface as an error too.
  fixture.tools->answer("getInstalledPackages", 42);
  EXPECT_THROW(WrapperTools::getInstalledPackageLabels(), rt::Error);
}

TEST(WrapperToolsTest, chartBoostLogsItsCallAndItsFailureOnTheNativeLog) {
  ShellFixture fixture;
  fixture.tools->fail("chartBoostShowInterstitial", "refused");
  WrapperTools::chartBoostShowInterstitial();
  // The call is logged before its outcome is known, so a failure leaves two lines in this order.
  EXPECT_EQ(*fixture.trace, (std::vector<std::string>{"native WrapperTools: chartBoostShowInterstitial",
                                                      "native WrapperTools: chartBoostShowInterstitial Error"}));
  for (const auto& call : fixture.tools->calls()) {
    if (call.name == "chartBoostShowInterstitial") {
      // An omitted argument is left out of the native call, not sent as a null element.
      EXPECT_EQ(call.args, NativeValue::array());
    }
  }
}

TEST(WrapperToolsTest, statusEventsOfGameCircleReachTheNativeLogOnceHoweverOftenItStarts) {
  ShellFixture fixture;
  fixture.tools->answer("initGameCircle", nullptr);
  WrapperTools::initGameCircle();
  // A second listener would log the same event twice; the single line expected below rules that
  // out.
  WrapperTools::initGameCircle();
  fixture.tools->emitStatus("qvGameCircleReady", "signed in");
  fixture.tools->emitStatus("somethingElse", "ignored");
  // The trace is compared only after the queued events are delivered. The event with the unknown
  // code must leave no line.
  fixture.tools->deliverStatus();
  EXPECT_EQ(*fixture.trace, std::vector<std::string>{"native WrapperToolsLib: GameCircle Ready Event: signed in"});
}

// The three flags are active, loopback and has a parent. Each case puts an interface to be passed
// over ahead of the right one, or offers none that qualifies: all-zero and empty addresses are
// skipped, and a loopback is refused even with a real-looking address.
TEST(WrapperToolsTest, theHardwareAddressComesFromTheFirstActiveInterfaceWithoutAParent) {
  struct Case {
    std::vector<Interface> interfaces;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases{
      {{{"lo", "00:00:00:00:00:00", true, true, false}, {"eth0", "52:54:00:12:34:56", true, false, false}},
       "52:54:00:12:34:56"},
      {{{"eth0", "52:54:00:12:34:56", false, false, false}, {"wlan0", "a0:b1:c2:d3:e4:f5", true, false, false}},
       "a0:b1:c2:d3:e4:f5"},
      {{{"eth0.7", "52:54:00:12:34:57", true, false, true}, {"eth0", "52:54:00:12:34:56", true, false, false}},
       "52:54:00:12:34:56"},
      {{{"dummy0", "00:00:00:00:00:00", true, false, false}, {"tun0", "", true, false, false}}, NONE},
      {{{"lo2", "02:00:00:00:00:01", true, true, false}}, NONE},
      {{}, NONE},
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(WrapperTools::chooseHardwareAddress(cases[i].interfaces), cases[i].expected) << "case " << i;
}

TEST(WrapperToolsTest, withoutHardwareTheLocalIdIsMadeOnceAtRandomAndReadBackFromItsFile) {
  ShellFixture fixture;
  const auto storage = fixture.harness.runtime().dataDirectory();
  WrapperTools::setStorageDirectory(storage);
  // An empty optional means the interfaces could not be listed, which forces the random id.
  WrapperTools::setInterfaceSource([] { return std::optional<std::vector<Interface>>(); });
  int draws = 0;
  WrapperTools::setRandomSource([&draws] {
    ++draws;
    // A fixed value makes the text predictable: 1234567890.25 has its point turned into a dash and
    // so starts the id as "1234567890-25".
    return 1234567890.25;
  });

  const std::string first = WrapperTools::localUniqueId();
  EXPECT_GE(first.size(), 128u);
  EXPECT_EQ(first.find('.'), std::string::npos);
  EXPECT_EQ(first.rfind("1234567890-25", 0), 0u);
  EXPECT_EQ(readFile(storage / ".uniqid"), first);
  // Kept for comparison only, so the test does not fix how many draws make up an id.
  const int drawsForFirst = draws;

  EXPECT_EQ(WrapperTools::localUniqueId(), first);
  // An unchanged count shows that the second id was read back and not drawn again.
  EXPECT_EQ(draws, drawsForFirst);

  // A file too short to be an id is replaced.
  std::ofstream(storage / ".uniqid", std::ios::trunc) << "ab";
  // The temporary stream has closed by now, so "ab" is on disk. The source is constant, so the new
  // id has the old length, and only the count of draws proves it was made afresh.
  EXPECT_EQ(WrapperTools::localUniqueId().size(), first.size());
  EXPECT_GT(draws, drawsForFirst);
}

TEST(WrapperToolsTest, theDeviceIdHashesTheNativeIdOrElseTheLocalId) {
  ShellFixture fixture;
  WrapperTools::setStorageDirectory(fixture.harness.runtime().dataDirectory());
  // With a usable interface the local id is its hardware address, so the expected fallback hash is
  // known.
  WrapperTools::setInterfaceSource([] {
    return std::optional<std::vector<Interface>>({{"eth0", "52:54:00:12:34:56", true, false, false}});
  });
  fixture.tools->answer("getAndroidID", "abc");
  EXPECT_EQ(WrapperTools::getDeviceID(), "352441C2-024D0127");
  fixture.tools->fail("getAndroidID", "no id");
  EXPECT_EQ(WrapperTools::getDeviceID(), WrapperTools::hashText("52:54:00:12:34:56"));
  // An empty native id counts as none. getAndroidID then returns the local id already hashed,
  // while a native id is hashed by getDeviceID; either way the text is hashed once.
  fixture.tools->answer("getAndroidID", "");
  EXPECT_EQ(WrapperTools::getAndroidID(), WrapperTools::hashText("52:54:00:12:34:56"));
  fixture.removeExtension(WrapperTools::EXTENSION_ID);
  WrapperTools::setStorageDirectory(fixture.harness.runtime().dataDirectory());
  WrapperTools::setInterfaceSource([] {
    return std::optional<std::vector<Interface>>({{"eth0", "52:54:00:12:34:56", true, false, false}});
  });
  EXPECT_EQ(WrapperTools::getDeviceID(), WrapperTools::hashText("52:54:00:12:34:56"));
}

TEST(WrapperToolsTest, theSystemInterfacesListTheLoopbackAsSuch) {
  // Reads the real machine, so the checks below apply only if a loopback named "lo" or a usable
  // address turns up. The assertion must stop the test on nullopt, as the loop dereferences the
  // result.
  auto interfaces = WrapperTools::systemNetworkInterfaces();
  ASSERT_TRUE(interfaces.has_value());
  for (const Interface& iface : *interfaces) {
    if (iface.name == "lo") {
      EXPECT_TRUE(iface.loopback);
    }
  }
  if (auto chosen = WrapperTools::chooseHardwareAddress(*interfaces)) {
    EXPECT_NE(*chosen, "00:00:00:00:00:00");
  }
}

}  // namespace
