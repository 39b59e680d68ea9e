// The ad-network adapters over their SDK channels: what each asks of its network when start-up makes
// it, what it asks at the locations "playing" and "", which reports of its network ask the scheduler
// for a backup, and the special cases of some networks. The networks are scripted native fakes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AdFixture.h"
#include "bridges/appebee/AppebeeExtension.h"
#include "bridges/applovin/ApplovinExtension.h"
#include "bridges/chartboost/ChartBoost.h"
#include "bridges/zamostrel/ZAMOstrelANE.h"
#include "qvgamewrapper/adservices/AdAdapterFactory.h"
#include "qvgamewrapper/adservices/AdNetworkSdk.h"
#include "rt/testing/FakeNative.h"

using shell::IntersitialAdManager;
using shell::testing::AdFixture;
using Settings = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;
using NativeValue = rt::native::NativeValue;

namespace {

// One status event for the fake to emit on its channel. Networks that tell their outcomes apart by
// code alone leave the level empty; AppLovin and MobileCore rows send the same code for success
// and failure, and there the level decides.
struct Report {
  std::string code;
  std::string level = "";
};

// One row of the table: what a network is given, what it must be asked, and how its reports are
// taken. Rows use designated initializers, so a field left out keeps the default here, and the
// fields of a row must follow the order of declaration. An omitted list of calls is still checked:
// it means that not one call may arrive at that step.
struct AdapterCase {
  const char* name;
  Settings settings;
  std::string networkName;
  std::string extensionId;  // the fake the adapter talks to; empty: none
  // Scripted return values that steer the adapter's branches, for example isAdAvailable true or
  // false for the two Vungle rows. A name given here keeps its answer, because the test fills in
  // null just for the names missing from this map.
  std::map<std::string, NativeValue> answers = {};
  Lines construction = {};
  Lines atPlaying = {};
  Lines atEmpty = {};
  // The baseline for the later counts. It is 2 where both showings fail at once, one backup each,
  // as with a Vungle that has no advert or a GameHouse that answers "NoFill"; the reports that
  // follow are counted on top of it.
  int backupsOfShowing = 0;  // backups the two showings ask for themselves
  std::vector<Report> backupReports = {};
  // Reports that must leave the backup count where it was. The AppLovin row uses them to pin down
  // the exact text: only the level "false" starts a backup there, while "true", "0" and an empty
  // level do not.
  std::vector<Report> quietReports = {};
  std::vector<Report> reportsBeforeShowing = {};  // heard before any showing; none asks for a backup
  // False for an adapter that is made but then kept out of the pool. The test ends early for such
  // a row, so its reports, showings and debug lines are not looked at.
  bool inPool = true;
  Lines debugLines = {};  // written somewhere on the way
};

// Gives the channel id for a network's SDK. The name passed in is the SDK's and can differ from
// the adapter's networkName: "skyrocket" talks to "burstly", and "adbudiz" to "adbuddiz".
std::string sdk(const std::string& network) { return shell::AdNetworkSdk::EXTENSION_PREFIX + network; }

// Renders the calls from index `from` on, so that a step can compare just its own. A call without
// arguments becomes its bare name, others get their argument list after a space. That keeps
// "showInterstitial" apart from "showAd [\"\"]": Chartboost drops an empty location, AdBuddiz
// passes it on.
Lines callsFrom(const rt::testing::FakeNative& fake, std::size_t from) {
  Lines out;
  for (std::size_t i = from; i < fake.calls().size(); ++i) {
    const auto& call = fake.calls()[i];
    out.push_back(call.args.empty() ? call.name : call.name + " " + call.args.dump());
  }
  return out;
}

// Carries nothing but the parameter; the state of a run lives in the AdFixture each test creates.
// The plain TEST further down uses the same suite name but does not derive from this class.
class Adapters : public ::testing::TestWithParam<AdapterCase> {};

// Runs one row from start-up to the last report. The order matters, since the backup count only
// grows: reports before a showing must leave it at 0, the two showings bring it to the row's
// baseline, quiet reports must hold it there, and each failure report must then add exactly one.
TEST_P(Adapters, askTheirNetworkAndHandItsFailuresToTheBackupChain) {
  const AdapterCase& c = GetParam();
  AdFixture fixture;
  // The factory has to be in place before startWith, because start-up is when the adapters are
  // made.
  shell::ShellServices::current().adAdapters = std::make_shared<shell::AdAdapterFactory>();
  // The adapter is the primary network, so the backup walk passes over it to the spare.
  fixture.backend.setNetworkList("{\"network\": \"" + c.networkName + "\"}");
  // A row without an extension still gets a fake, under an id of its own, so that the steps below
  // need no special case. It is never registered, so its list of calls stays empty, which is what
  // the Ostrel row expects.
  auto fake = std::make_shared<rt::testing::FakeNative>(c.extensionId.empty() ? "test.none" : c.extensionId);
  for (const auto& [name, answer] : c.answers) fake->answer(name, answer);
  // Null answers for the calls whose result the rows do not script. The check against the row's
  // answers keeps this loop from overwriting one that a row does set.
  for (const char* name : {"start", "fetchInterstitial", "showInterstitial", "initialize", "prepareInterstitial",
                           "init", "create", "cacheAds", "showAd", "showFullscreen", "createInterstitial", "cacheAd",
                           "beginInterstitialRequests", "initialise", "showInterstitialAd", "displayAd",
                           "addFullscreenAd", "showOfferWall", "showStickee", "hideStickee"})
    if (!c.answers.count(name)) fake->answer(name, nullptr);
  // Registration comes before startWith as well: the construction calls are made during start-up
  // and would otherwise miss the fake.
  if (!c.extensionId.empty()) rt::testing::FakeNative::registerIn(fixture.registry(), fake);

  fixture.startWith(c.settings);
  // Compares from index 0, so a row must list every call made up to here, in order, including
  // questions such as isSupported and the version queries of Vungle.
  EXPECT_EQ(callsFrom(*fake, 0), c.construction);
  // The line is expected even for a row with inPool false, so it shows that the adapter was made,
  // not that it joined the pool. The search below settles that.
  EXPECT_TRUE(fixture.wroteDebug("Created Ad Provider:" + c.networkName));
  std::shared_ptr<shell::IntersitialAdBase> adapter;
  for (const auto& provider : fixture.manager().adProviders())
    if (provider->networkName == c.networkName) adapter = provider;
  // Checks both directions: an adapter missing from the pool fails a normal row, and one that is
  // present fails the unsupported GameHouse row. After that the early return is reached only where
  // absence was expected.
  ASSERT_EQ(adapter != nullptr, c.inPool);
  if (!adapter) return;
  fixture.addAd("spare");
  ASSERT_TRUE(fixture.settle());
  // Backups started: each start writes its count line once, and once more for every primary it passes.
  auto backups = [&] {
    // Traced for a walk that meets the primary first: count line, primary line, count line give 1
    // - 1 + 1 = 1. A walk that does not meet it writes one count line and gives 1 too. The counter
    // is unsigned, so this relies on a count line coming before each primary line.
    std::size_t started = 0;
    for (const std::string& line : fixture.debugLines()) {
      // Matches the start of the line only, as the number of providers follows the colon.
      if (line.rfind("showing backup ad. provider count:", 0) == 0) ++started;
      if (line == "This the primary network.  Selecting another.") --started;
    }
    return started;
  };

  // For SkyRocket this is a "failed" from caching, which comes before anything was asked to be
  // shown. The same code counts as a failure once a showing has been requested.
  for (const Report& report : c.reportsBeforeShowing) fake->emitStatus(report.code, report.level);
  // A frame passes before the count is read, so a backup that starts on a later turn is caught as
  // well. The loops below do the same after each report, which ties a wrong count to the report
  // that caused it.
  fixture.harness.advanceFrames(1);
  EXPECT_EQ(backups(), 0u) << "a report before any showing";

  // Requests through the scheduler, whose list makes this adapter the one asked.
  std::size_t from = fake->calls().size();
  // Goes through the scheduler rather than the adapter, so the choice of the network is tested
  // along with the call. `from` was taken just before, which leaves the construction calls out of
  // the comparison.
  IntersitialAdManager::showAd("playing");
  EXPECT_EQ(callsFrom(*fake, from), c.atPlaying) << "at \"playing\"";
  // Moves the mark on, so the second comparison holds the calls of the empty location alone.
  from = fake->calls().size();
  IntersitialAdManager::showAd("");
  EXPECT_EQ(callsFrom(*fake, from), c.atEmpty) << "at \"\"";
  // Read after both showings, so it checks their sum: a row with 2 expects one backup from each of
  // them.
  EXPECT_EQ(backups(), static_cast<std::size_t>(c.backupsOfShowing));

  // The quiet reports go first, while the count still stands at the baseline.
  for (const Report& report : c.quietReports) {
    fake->emitStatus(report.code, report.level);
    fixture.harness.advanceFrames(1);
    EXPECT_EQ(backups(), static_cast<std::size_t>(c.backupsOfShowing)) << report.code << " " << report.level;
  }
  // Starts at the baseline and rises before each comparison. With a baseline of 0, the two
  // "failed" reports of SkyRocket must give 1 and then 2; a report that is ignored or starts two
  // backups fails at its own step.
  std::size_t expected = c.backupsOfShowing;
  for (const Report& report : c.backupReports) {
    fake->emitStatus(report.code, report.level);
    fixture.harness.advanceFrames(1);
    EXPECT_EQ(backups(), ++expected) << report.code << " " << report.level;
  }
  // Looked up at the end and without regard to order, because the lines come from different steps
  // between start-up and the last report.
  for (const std::string& line : c.debugLines) EXPECT_TRUE(fixture.wroteDebug(line)) << line;
}

const NativeValue NOTHING = nullptr;

// Makes one test out of each row. The function at the end uses the row's name as the suffix of the
// test name, so googletest needs these names to be unique and made of letters and digits. A
// network with several behaviours has several rows, told apart by the scripted answers.
INSTANTIATE_TEST_SUITE_P(
    EveryNetwork, Adapters,
    ::testing::Values(
        AdapterCase{.name = "Heyzap",
                    .settings = {{"zap", ""}},
                    .networkName = "heyzap",
                    .extensionId = sdk("heyzap"),
                    .construction = {"start [0]", "fetchInterstitial"},
                    .atPlaying = {"showInterstitial"},
                    .atEmpty = {"showInterstitial"},
                    .backupReports = {{"showFailed"}},
                    .quietReports = {{"fetchFailed"}, {"available"}, {"shown"}, {"completed"}},
                    .debugLines = {"Heyzap Fetch Failed", "Heyzap Ad is now available.", "Heyzap Ad is Showing",
                                   "Heyzap ad was succesful. Fetching the next one.", "Heyzap Ad Failed"}},
        AdapterCase{.name = "TapForTap",
                    .settings = {{"tft", "0123456789abcdef0123456789abcdef"}},
                    .networkName = "tapfortap",
                    .extensionId = sdk("tapfortap"),
                    .construction = {"initialize [\"0123456789abcdef0123456789abcdef\"]", "prepareInterstitial"},
                    .atPlaying = {"showInterstitial"},
                    .atEmpty = {"showInterstitial"},
                    .quietReports = {{"failed"}}},
        AdapterCase{.name = "Chartboost",
                    .settings = {{"cbi", "cb-app"}, {"cbs", "cb-signature"}},
                    .networkName = "chartboost",
                    .extensionId = shell::ChartBoost::EXTENSION_ID,
                    .construction = {"init [\"cb-app\",\"cb-signature\"]"},
                    .atPlaying = {"showInterstitial [\"playing\"]"},
                    .atEmpty = {"showInterstitial"},
                    .quietReports = {{"failed"}}},
        AdapterCase{.name = "AdBuddiz",
                    .settings = {{"adb", ""}},
                    .networkName = "adbudiz",
                    .extensionId = sdk("adbuddiz"),
                    .construction = {"create", "cacheAds"},
                    .atPlaying = {"showAd [\"playing\"]"},
                    .atEmpty = {"showAd [\"\"]"},
                    .backupReports = {{"failedToShow", "NO_NETWORK"}},
                    .quietReports = {{"didShow"}},
                    .debugLines = {"Adbuddiz Failed:NO_NETWORK"}},
        AdapterCase{.name = "RevMob",
                    .settings = {{"rev", "rm-media"}},
                    .networkName = "revmob",
                    .extensionId = sdk("revmob"),
                    .construction = {"create [\"rm-media\"]"},
                    .atPlaying = {"showFullscreen"},
                    .atEmpty = {"showFullscreen"},
                    .quietReports = {{"failed"}}},
        AdapterCase{.name = "SkyRocket",
                    .settings = {{"sky", "appid,B-17;izoneid,Z-9"}},
                    .networkName = "skyrocket",
                    .extensionId = sdk("burstly"),
                    .construction = {"createInterstitial [\"default\",\"B-17\",\"Z-9\"]", "cacheAd [\"default\"]"},
                    .atPlaying = {"showAd [\"default\"]"},
                    .atEmpty = {"showAd [\"default\"]"},
                    // After the first showing every failure counts, also those of later caching.
                    .backupReports = {{"failed"}, {"failed"}},
                    .reportsBeforeShowing = {{"failed"}},
                    .debugLines = {"Burstly App ID:B-17", "Intersitial Zone ID:Z-9", "Caching Burstly/SkyRocket Ad",
                                   "Failure event from burstly but we didn't actually request the ad yet.  We ignore it.",
                                   "Trying so show burstly ad", "Burstly Ad Failed"}},
        AdapterCase{.name = "GameHousePresenting",
                    .settings = {{"gho", "gh-key"}},
                    .networkName = "gamehouse",
                    .extensionId = sdk("gamehouse"),
                    .answers = {{"isSupported", true}, {"presentInterstitial", "Presented"}},
                    .construction = {"isSupported", "create [\"gh-key\"]", "beginInterstitialRequests"},
                    .atPlaying = {"presentInterstitial [\"interstitial\"]"},
                    .atEmpty = {"presentInterstitial [\"interstitial\"]"},
                    .quietReports = {{"received"}, {"failed"}, {"closed"}},
                    .debugLines = {"Show AdResult from gamehouse Adapter:Presented", "Ad displayed!",
                                   "gamehouse onAdEvent:failed"}},
        AdapterCase{.name = "GameHouseWithoutAdvert",
                    .settings = {{"gho", "gh-key"}},
                    .networkName = "gamehouse",
                    .extensionId = sdk("gamehouse"),
                    .answers = {{"isSupported", true}, {"presentInterstitial", "NoFill"}},
                    .construction = {"isSupported", "create [\"gh-key\"]", "beginInterstitialRequests"},
                    .atPlaying = {"presentInterstitial [\"interstitial\"]"},
                    .atEmpty = {"presentInterstitial [\"interstitial\"]"},
                    .backupsOfShowing = 2,
                    .debugLines = {"Show AdResult from gamehouse Adapter:NoFill", "Ad failed for:gamehouse"}},
        AdapterCase{.name = "GameHouseUnsupported",
                    .settings = {{"gho", "gh-key"}},
                    .networkName = "gamehouse",
                    .extensionId = sdk("gamehouse"),
                    .answers = {{"isSupported", false}},
                    .construction = {"isSupported"},
                    .inPool = false},
        AdapterCase{.name = "AppLovin",
                    .settings = {{"lov", ""}},
                    .networkName = "applovin",
                    .extensionId = shell::ApplovinExtension::EXTENSION_ID,
                    .construction = {"initialise"},
                    .atPlaying = {"showInterstitialAd"},
                    .atEmpty = {"showInterstitialAd"},
                    .backupReports = {{"status", "false"}},
                    .quietReports = {{"status", "true"}, {"status", "0"}, {"status", ""}},
                    .debugLines = {"AppLovin Ad Success", "AppLovin Ad Failed. Calling Backup"}},
        AdapterCase{.name = "VungleWithAdvert",
                    .settings = {{"vun", "vg-app"}},
                    .networkName = "vungle",
                    .extensionId = sdk("vungle"),
                    .answers = {{"isAdAvailable", true}, {"extensionVersion", "2.1"}, {"sdkVersion", "3.4"}},
                    .construction = {"create [[\"vg-app\"],-1,true]", "extensionVersion", "sdkVersion"},
                    .atPlaying = {"isAdAvailable", "displayAd"},
                    .atEmpty = {"isAdAvailable", "displayAd"},
                    .quietReports = {{"adComplete"}},
                    .debugLines = {"Vungle Initialized: v.2.1/s:3.4", "Displaying interstitial ad...",
                                   "Vungle Ad Complete"}},
        AdapterCase{.name = "VungleWithoutAdvert",
                    .settings = {{"vun", "vg-app"}},
                    .networkName = "vungle",
                    .extensionId = sdk("vungle"),
                    .answers = {{"isAdAvailable", false}, {"extensionVersion", "2.1"}, {"sdkVersion", "3.4"}},
                    .construction = {"create [[\"vg-app\"],-1,true]", "extensionVersion", "sdkVersion"},
                    .atPlaying = {"isAdAvailable"},
                    .atEmpty = {"isAdAvailable"},
                    .backupsOfShowing = 2,
                    .debugLines = {"No Ad available from Vungle.  Showing backup."}},
        AdapterCase{.name = "TapIt",
                    .settings = {{"tit", "zone-7"}},
                    .networkName = "tapit",
                    .extensionId = sdk("tapit"),
                    .atPlaying = {"addFullscreenAd [\"zone-7\"]"},
                    .atEmpty = {"addFullscreenAd [\"zone-7\"]"},
                    .backupReports = {{"FULLSCREEN_ERROR"}},
                    .quietReports = {{"FULLSCREEN_LOADED"}},
                    .debugLines = {"Showing TapItAd at location:playing with zone ID of:zone-7",
                                   "TapItAd:FULLSCREEN_LOADED", "TapItAd:FULLSCREEN_ERROR"}},
        AdapterCase{.name = "MobileCore",
                    .settings = {{"mco", "true"}, {"mch", "ABCDEFGHIJKLMNOPQRSTUVWXYZ123"}},
                    .networkName = "mobilecore",
                    .extensionId = sdk("mobilecore"),
                    .construction = {"initialize [\"ABCDEFGHIJKLMNOPQRSTUVWXYZ123\",\"DEBUG\",[\"ALL_UNITS\"]]"},
                    .atPlaying = {"showOfferWall"},
                    .atEmpty = {"showOfferWall"},
                    .backupReports = {{"OFFERWALL", "OFFERWALL_SHOW_ERROR"}},
                    .quietReports = {{"OFFERWALL", "OFFERWALL_SHOWN"}},
                    .debugLines = {"Mobilecore Status:OFFERWALL", "Mobilecore Status:OFFERWALL_SHOWN",
                                   "Mobilecore failed.  Showing backup."}},
        AdapterCase{.name = "Ostrel",
                    .settings = {{"zam", ""}},
                    .networkName = "ostrel",
                    .extensionId = "",
                    // The partner's native network takes the requests; no adapter of the pool is asked.
                    .debugLines = {"Ostrel System Active", "Created Ad Provider:ostrel", "ZAM Ostrel Ads"}}),
    [](const ::testing::TestParamInfo<AdapterCase>& info) { return std::string(info.param.name); });

// Sends two game states through the scheduler and compares the native calls. With the sticker on,
// "game_end" shows it; "playing" first asks whether it is showing and hides it only on a yes. The
// settings "true" and "offerwall" must cause no sticker call, even though the fake would say that
// one is showing.
TEST(MobileCoreAd, theStickerFollowsGameStatesOnlyWithStickeezOn) {
  struct Case {
    const char* mco;
    // The scripted answer to isStickeeShowing. It does not follow from showStickee, so the
    // "stickeez" row can show the sticker and still be told that none is there, which leaves out
    // the hide.
    bool stickerShowing;
    Lines calls;  // at "game_end", then at "playing"
  };
  const std::vector<Case> cases = {
      {"true", true, {}},
      {"offerwall", true, {}},
      {"both", true, {"showStickee", "isStickeeShowing", "hideStickee"}},
      {"stickeez", false, {"showStickee", "isStickeeShowing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mco);
    AdFixture fixture;
    shell::ShellServices::current().adAdapters = std::make_shared<shell::AdAdapterFactory>();
    auto fake = std::make_shared<rt::testing::FakeNative>(sdk("mobilecore"));
    fake->answer("initialize", nullptr);
    fake->answer("showStickee", nullptr);
    fake->answer("hideStickee", nullptr);
    fake->answer("isStickeeShowing", c.stickerShowing);
    rt::testing::FakeNative::registerIn(fixture.registry(), fake);
    fixture.startWith({{"mco", c.mco}, {"mch", "ABCDEFGHIJKLMNOPQRSTUVWXYZ123"}});
    // Taken after start-up, so that the initialize call does not count among the sticker's calls.
    const std::size_t from = fake->calls().size();
    IntersitialAdManager::receiveGameState("game_end");
    IntersitialAdManager::receiveGameState("playing");
    EXPECT_EQ(callsFrom(*fake, from), c.calls);
  }
}

// Turns on eleven networks at once and registers no fake for them. Ten must join the pool all the
// same and stay harmless when asked; GameHouse is missing from it but still has to write its line.
TEST(Adapters, withoutTheirNativeSideTheyJoinThePoolShowNothingAndSaySoOnce) {
  AdFixture fixture;
  shell::ShellServices::current().adAdapters = std::make_shared<shell::AdAdapterFactory>();
  // The adapters expected below do not include one named "none", so no member of the pool is the
  // primary network.
  fixture.backend.setNetworkList(R"({"network": "none"})");
  fixture.startWith({{"zap", ""}, {"tft", "0123456789abcdef0123456789abcdef"}, {"cbi", "a"}, {"cbs", "b"},
                     {"adb", ""}, {"rev", "r"}, {"sky", "appid,a;izoneid,b"}, {"gho", "g"}, {"lov", ""},
                     {"vun", "v"}, {"tit", "t"}, {"mco", "both"}, {"mch", "M"}});
  ASSERT_TRUE(fixture.settle());
  Lines names;
  for (const auto& provider : fixture.manager().adProviders()) names.push_back(provider->networkName);
  // Sorted, because membership is what is tested and not the order in which the adapters were
  // made.
  std::sort(names.begin(), names.end());
  // GameHouse alone asks its network whether it runs here; without an answer it stays out.
  EXPECT_EQ(names, (Lines{"adbudiz", "applovin", "chartboost", "heyzap", "mobilecore", "revmob", "skyrocket",
                          "tapfortap", "tapit", "vungle"}));
  // Calls each adapter directly instead of through the scheduler, which would leave the choice of
  // the adapter to its own list. Each one gets both kinds of location and a game state.
  for (const auto& provider : fixture.manager().adProviders()) {
    provider->showAd("playing");
    provider->showAd("");
    provider->receiveGameState("game_end");
  }
  EXPECT_FALSE(fixture.wroteDebug("showing backup ad. provider count:0"));
  // These are the names used in the log, which differ from networkName: the skyrocket adapter
  // appears as "Burstly". GameHouse is in the list although it stayed out of the pool.
  for (const char* network : {"Heyzap", "TapForTap", "Chartboost", "AdBuddiz", "RevMob", "Burstly", "GameHouse",
                              "AppLovin", "Vungle", "TapIt", "MobileCore"}) {
    int said = 0;
    for (const auto& line : fixture.harness.log())
      if (line.text.rfind(std::string(network) + " adverts are not available on this device", 0) == 0) ++said;
    // Exactly one line for each network, although the loop above made three calls on every member
    // of the pool. Zero would mean that the failure went unreported, more than one that it is
    // repeated at each request.
    EXPECT_EQ(said, 1) << network;
  }
}

// Tests two bridges in turn. The Appebee part has the native call fail and expects the bridge to
// absorb it; the Ostrel part asks once without a native side and once with one, which shows that a
// failed first attempt is not remembered as final.
TEST(Bridges, appebeeLoggingReachesItsNativeSideAndTheOstrelBridgeAsksAgainUntilItHasOne) {
  AdFixture fixture;
  auto appebee = std::make_shared<rt::testing::FakeNative>(shell::AppebeeExtension::EXTENSION_ID);
  appebee->fail("setLogging", "logging is off on this build");
  rt::testing::FakeNative::registerIn(fixture.registry(), appebee);
  shell::AppebeeExtension bridge;
  bridge.setLoggingEnabled(true);  // the native failure stays inside the bridge
  // The flag holds what was asked for, even though the native side refused it. The next check
  // shows that the call did go out.
  EXPECT_TRUE(bridge.loggingEnabled());
  EXPECT_EQ(callsFrom(*appebee, 0), (Lines{"setLogging [true]"}));

  // The Ostrel bridge is used through static functions, so what it holds could outlast an earlier
  // test. The reset and the removal of the extension make sure that the first showAd finds no
  // native side.
  shell::ZAMOstrelANE::reset();
  fixture.removeExtension(shell::ZAMOstrelANE::EXTENSION_ID);
  shell::ZAMOstrelANE::showAd();
  auto ostrel = std::make_shared<rt::testing::FakeNative>(shell::ZAMOstrelANE::EXTENSION_ID);
  ostrel->answer("showAd", nullptr);
  rt::testing::FakeNative::registerIn(fixture.registry(), ostrel);
  shell::ZAMOstrelANE::showAd();
  // Two requests, one native call: the first was dropped with a log line and is not made up for
  // once the extension appears.
  EXPECT_EQ(callsFrom(*ostrel, 0), (Lines{"showAd"}));
  EXPECT_TRUE(fixture.harness.logged("Failed to create extension context."));
}

}  // namespace
