#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "qvgamewrapper/AppContext.h"
#include "rt/events/Event.h"

using shell::ALSettings;
using shell::AppContext;
using shell::GameConfig;
using shell::QVGameWrapper;
using shell::testing::ShellFixture;

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Every key start-up acts on, the ad networks in reverse of their pool order.
const Settings RICH{
    {"hou", ""}, {"zam", ""}, {"mco", "both"}, {"tit", "zone7"}, {"vun", "VUNGLE1"}, {"qlm", ""}, {"lov", ""},
    {"gho", "GH1"}, {"sky", "appid,S1;izoneid,Z1"}, {"rev", "REV1"}, {"adb", ""}, {"cbi", "CB1"},
    {"cbs", "CBSIGNATURE99"}, {"tft", "0123456789abcdef0123456789abcdef"}, {"zap", ""},
    {"ctx", "googleplay"}, {"dbg", "true"}, {"rat", "3"}, {"kik", "KIIPKEY123"}, {"kis", "KIIPSECRET456"},
    {"kok", "KOCHAVA1"}, {"tpa", ""}, {"cpm", "true"}, {"apb", ""}, {"mat", "id,ADV1;key,MATKEY789"},
    {"pcm", "PC1"}, {"pcs", "true"}, {"var", "a,1|b,2;3"}, {"gsa", "true"}, {"gas", "true"},
    {"pht", "PHTOKEN111"}, {"phs", "PHSECRET222"}, {"gif", ""}, {"dso", "k1,v1;k2,v2"}, {"loc", "true"},
    {"dev", "studio"}, {"tap", "true"}, {"stg", "noScale"}, {"adm", "ADMOB1"}, {"flr", "FLURRYKEY333"},
    {"qua", "best"}, {"spl", "false"}, {"ovr", "promoA;promoB,top,left"}, {"goo", "leader,G1"},
    {"agc", "Achievements Leaderboards"}, {"not", "news;broken;deals"}, {"gra", "id,GR1;key,GRAMBLEKEY444"},
    {"grs", "id,GS1;key,GRSKEY#AMPERSAND#555"}, {"wid", "800"}, {"hei", "480"}, {"dvi", "dev.name42"},
};

// The secrets of RICH but its tracker key, which the next test replaces.
const std::vector<std::string> SECRETS{"0123456789abcdef0123456789abcdef", "CBSIGNATURE99", "KIIPKEY123",
                                       "KIIPSECRET456", "PHTOKEN111", "PHSECRET222", "FLURRYKEY333",
                                       "GRAMBLEKEY444", "GRSKEY#AMPERSAND#555", "GRSKEY&555", "dev.name42"};

// The whole trace is compared, so adding, dropping or moving a step breaks this test. The order
// belongs to start-up and not to the descriptor: "rat" stands behind all the ad networks in RICH,
// yet the rating prompt is the first step after "Start Init".
TEST(StartupTest, aRichDescriptorRunsEveryStepInOrder) {
  ShellFixture fixture;
  // Written before the start, so that the file is in place when its links are loaded; their line
  // is checked after the next frame.
  fixture.writeAppFile("directLinks.xml", "<directLinks><googleplay/></directLinks>");
  QVGameWrapper& wrapper = fixture.start(RICH);

  // Some lines show how a setting is read. "a,1|b,2;3" splits at the bar and then at the comma, so
  // b keeps "2;3" whole. "Achievements Leaderboards" reaches the service in lower case. The
  // channel "broken" raises an error that is logged, and "deals" is still polled after it. "wid"
  // and "hei" leave no line, since the context is googleplay, and the controller gets the stage's
  // 1024x600 instead.
  const std::vector<std::string> expected{
      "native QVGameWrapper: Start Init",
      "sdk.ratingPrompt 3",
      "sdk.kiip KIIPKEY123 KIIPSECRET456",
      "sdk.kochava KOCHAVA1",
      "promo.tinyPartners",
      "appebee.logging on",
      "sdk.mat ADV1 MATKEY789",
      "sdk.matInstall",
      "pocketChange.init PC1",
      "native QVGameWrapper: Adding variable:a with value:1",
      "native QVGameWrapper: Adding variable:b with value:2;3",
      "sdk.playHaven PHTOKEN111 PHSECRET222",
      "sdk.playHavenOpen",
      "promo.giftiz",
      "native QVGameWrapper: xido:XIDO-1",
      "store.prefetch XIDO-1 air.com.quorvel.lumvar googleplay",
      "referral.run googleplay",
      "sdk.adMob ADMOB1",
      "sdk.flurry FLURRYKEY333",
      "device.keepAwake",
      "stats.init com.quorvel.lumvar REF-DEVICE googleplay single",
      "stats.logStat 36 XIDO-1",
      "overlays.register promoA",
      "overlays.register promoB,top,left",
      "promo.quickLaunch",
      "controller.make single 1024x600",
      "adapter HeyzapAd",
      "adapter TapForTapAd",
      "adapter ChartBoostAd",
      "adapter AdBudizAd",
      "adapter RevMobAd",
      "adapter SkyRocketAd",
      "adapter GameHouseAd",
      "adapter ApplovinAd",
      "adapter QuilmsAdSystem",
      "adapter VungleAd",
      "adapter TapItAd",
      "adapter MobileCoreAd",
      "adapter ZAMOstrelAd",
      "adapter HouseXMLAd",
      "service.make GooglePlayGameServices",
      "service.make amazongamecircle achievements leaderboards",
      "service.initialize amazongamecircle achievements leaderboards",
      "controller.gameService amazongamecircle achievements leaderboards",
      "native QVGameWrapper: Fully Initialized.",
      "stats.logStat 1",
      "notify.poll news googleplay",
      "notify.poll broken googleplay",
      "native QVGameWrapper: Error creating poll service:malformed channel name",
      "notify.poll deals googleplay",
      "promo.grambleOverlay",
      "service.make gramble",
      "controller.gameService gramble",
      "service.make GrambleNov2013",
      "service.initialize GrambleNov2013",
      "controller.gameService GrambleNov2013",
  };
  // This has to come before the frame is advanced, because the links line would otherwise be at
  // the end of the trace.
  EXPECT_EQ(*fixture.trace, expected);

  // The store links come a turn later.
  fixture.harness.advanceFrames(1);
  EXPECT_EQ(fixture.trace->back(), "native QVGameWrapper: links loaded");

  EXPECT_TRUE(wrapper.useRateBox && wrapper.rateBox);
  EXPECT_TRUE(wrapper.kiipActive && wrapper.tinyPartnersActive && wrapper.useCPMstar && wrapper.pocketChangeActive);
  EXPECT_TRUE(wrapper.pocketChangeRewardOnGameStart && wrapper.showGameStartAd && wrapper.show3rdPartyWithInternal);
  EXPECT_TRUE(wrapper.useGiftiz && wrapper.useFlurry);
  // "noScale" is a scaling setting too, but only the exact ones raise this flag.
  EXPECT_FALSE(wrapper.useExactScale);
  EXPECT_FALSE(wrapper.initialOrientation.has_value());
  // RICH gives the prompt nothing but the number 3, so these three texts are the shell's own
  // defaults.
  EXPECT_EQ(fixture.sdks->lastPrompt.title, "Rate This Game");
  EXPECT_EQ(fixture.sdks->lastPrompt.message, "If you like this app, please take a moment to rate it.  Thanks!");
  EXPECT_EQ(fixture.sdks->lastPrompt.neverLabel, "Don't ask again");

  // The context is a static pointer that the checks below dereference, so the test stops here if
  // start-up did not set it.
  ASSERT_TRUE(QVGameWrapper::ctx);
  EXPECT_EQ(QVGameWrapper::ctx->getPlatformName(), "googleplay");
  EXPECT_FALSE(QVGameWrapper::ctx->useMoreGames);
  EXPECT_EQ(QVGameWrapper::ctx->developer, "studio");
  EXPECT_TRUE(QVGameWrapper::ctx->wrapperTapToResume && QVGameWrapper::ctx->skipSplash);
  EXPECT_EQ(QVGameWrapper::originalScreenRect, (rt::Rect{0, 0, 1024, 600}));
  EXPECT_EQ(QVGameWrapper::ORIENTATION, "landscape");
  EXPECT_EQ(QVGameWrapper::renderMode, "gpu");
  EXPECT_GT(QVGameWrapper::sessionId, 1.6e12);
  // The variables are not only logged: the game reads them back through GameConfig, with the
  // semicolon kept in the value.
  EXPECT_EQ(GameConfig::get("b"), "2;3");
  rt::Stage& stage = fixture.harness.stage();
  EXPECT_EQ(stage.scaleMode(), rt::ScaleMode::NoScale);
  EXPECT_TRUE(stage.align().top && stage.align().left);
  EXPECT_EQ(stage.quality(), rt::StageQuality::Best);
}

// Secrets are given two ways out, through the start-up steps themselves and through debug text
// that names them outright. The rule is that none appears in full, so a shortened form would still
// pass.
TEST(StartupTest, noSecretSettingReachesALogInFull) {
  ShellFixture fixture;
  Settings settings = RICH;
  // This pair comes after the "mat" of RICH and takes its place. Its key is empty, which makes the
  // step fail, and the failure's text is one more place where the advertiser id could show up.
  settings.push_back({"mat", "id,ADVERTISER77;key,"});  // the tracker fails and says why
  QVGameWrapper& wrapper = fixture.start(settings);
  for (const std::string& secret : SECRETS) wrapper.textDebug("about to use " + secret);
  // Without this check the search for ADVERTISER77 would prove nothing, since a step that did not
  // fail would have no failure text to search.
  ASSERT_TRUE(fixture.harness.logged("start-up step \"MobileAppTracker\" failed and was skipped"));

  // Three outputs are gathered: the harness log, the native debug lines and the text of the debug
  // panel, which exists because RICH sets "dbg" to "true". Only the "native " part of the trace is
  // taken, since lines such as "sdk.kiip KIIPKEY123 KIIPSECRET456" record the arguments an SDK
  // must receive in full.
  std::vector<std::string> written;
  for (const auto& line : fixture.harness.log()) written.push_back(line.text);
  for (const std::string& line : fixture.traceOf("native ")) written.push_back(line);
  written.push_back(wrapper.debugPanel()->text());
  for (const std::string& line : written) {
    // The list holds one key in two spellings, with "#AMPERSAND#" and with "&", so it is found
    // whether or not the marker has been replaced.
    for (const std::string& secret : SECRETS) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_EQ(line.find("ADVERTISER77"), std::string::npos) << line;
  }
}

// A failure ends its own step only. The tracker is called without a key and fails, so its install
// call is not made, but Pocket Change, the ad adapter and the closing line still follow.
TEST(StartupTest, aStepThatFailsIsLoggedAndStartUpGoesOn) {
  ShellFixture fixture;
  fixture.start({{"mat", "id,ADV1"}, {"pcm", "PC1"}, {"zap", ""}});
  // "sdk.matInstall" begins with the same text, so this one-element list would also grow if the
  // install were reported after the failure.
  EXPECT_EQ(fixture.traceOf("sdk.mat"), std::vector<std::string>{"sdk.mat ADV1 <absent>"});
  EXPECT_TRUE(fixture.traceOf("sdk.matInstall").empty());
  EXPECT_TRUE(fixture.harness.logged("start-up step \"MobileAppTracker\" failed and was skipped"));
  EXPECT_EQ(fixture.traceOf("pocketChange"), std::vector<std::string>{"pocketChange.init PC1"});
  EXPECT_EQ(fixture.traceOf("adapter"), std::vector<std::string>{"adapter HeyzapAd"});
  EXPECT_EQ(fixture.traceOf("native QVGameWrapper: Fully"), std::vector<std::string>{"native QVGameWrapper: Fully Initialized."});
}

// An unsupported service is a normal case and not a failure: nothing is called, the flags stay
// down and the log has no "skipped" line, unlike a step that throws.
TEST(StartupTest, outsideServicesThatAreUnsupportedAreSkippedSilently) {
  ShellFixture fixture;
  // Must be set before start, which is when the services are asked for.
  fixture.sdks->supported = false;
  QVGameWrapper& wrapper = fixture.start({{"rat", "2"}, {"kik", "K"}, {"kok", "C"}, {"pht", "P"}, {"adm", "A"}});
  EXPECT_TRUE(fixture.traceOf("sdk.").empty());
  EXPECT_FALSE(wrapper.useRateBox || wrapper.kiipActive);
  for (const auto& line : fixture.harness.log()) EXPECT_EQ(line.text.find("skipped"), std::string::npos) << line.text;
}

// Each case names the settings and the service that the controller holds once start-up is over.
// Where several services are configured, the last one handed to the controller counts.
TEST(StartupTest, theGameServiceFollowsTheChoiceRule) {
  struct Case {
    Settings settings;
    std::string service;
  };
  // A "goo" setting alone picks Google Play, "agc" wins over it, and "grs" wins over both "goo"
  // and "gra". "gsv" with an unknown name such as "other" turns "goo" off, its match is
  // case-sensitive, and it loses to "agc" even when that is empty. Feature words in "agc" are
  // found in any case and come out in a fixed order: "WHISPERSYNC and leaderboards" gives
  // "leaderboards whispersync".
  const std::vector<Case> cases{
      {{}, "Dummy Service"},
      {{{"goo", "a,b"}}, "GooglePlayGameServices"},
      {{{"goo", "a,b"}, {"agc", "x"}}, "amazongamecircle"},
      {{{"agc", "WHISPERSYNC and leaderboards"}}, "amazongamecircle leaderboards whispersync"},
      {{{"goo", "a,b"}, {"gsv", "other"}}, "Dummy Service"},
      {{{"gsv", "gogamingo"}, {"gog", "G7"}}, "gogamingo G7"},
      {{{"gsv", "gogamingo"}}, "gogamingo <absent>"},
      {{{"gsv", "Gogamingo"}}, "Dummy Service"},
      {{{"agc", ""}, {"gsv", "gogamingo"}}, "amazongamecircle"},
      {{{"gra", "id,1;key,2"}}, "gramble"},
      {{{"goo", "a,b"}, {"gra", "id,1;key,2"}, {"grs", "id,1;key,2"}}, "GrambleNov2013"},
  };
  for (const Case& c : cases) {
    ShellFixture fixture;
    fixture.start(c.settings);
    // The controller is static and dereferenced on the next line, so a missing one has to end the
    // test here.
    ASSERT_TRUE(QVGameWrapper::appController);
    EXPECT_EQ(QVGameWrapper::appController->gameServicesAPI()->getName(), c.service)
        << ShellFixture::descriptor(c.settings);
  }
}

// Only the exact word "multi" selects the hub; "Multi" falls back to the single-game controller.
// The controller and the statistics must agree, so both are checked for each value.
TEST(StartupTest, theHubSettingMakesTheHubControllerAndMarksTheStatistics) {
  for (const auto& [mod, controller, stats] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"multi", "controller.make multi 1024x600", "hub"}, {"Multi", "controller.make single 1024x600", "single"}}) {
    ShellFixture fixture;
    fixture.start({{"mod", mod}});
    EXPECT_EQ(fixture.traceOf("controller.make"), std::vector<std::string>{controller}) << mod;
    EXPECT_EQ(fixture.traceOf("stats.init"),
              std::vector<std::string>{"stats.init com.quorvel.lumvar REF-DEVICE desktop " + stats})
        << mod;
  }
}

// Only the exact values "logcat" and "true" turn debug output on, and only "true" also makes the
// panel. "TRUE" behaves like no setting at all. The start, xido and closing lines are written in
// every case, while the variable line and later calls need debug output.
TEST(StartupTest, debugOutputFollowsDbg) {
  struct Case {
    std::optional<std::string> dbg;
    std::vector<std::string> native;
    bool panel;
  };
  const std::vector<Case> cases{
      {std::nullopt,
       {"native QVGameWrapper: Start Init", "native QVGameWrapper: xido:XIDO-1",
        "native QVGameWrapper: Fully Initialized."},
       false},
      {"logcat",
       {"native QVGameWrapper: Start Init", "native QVGameWrapper: Adding variable:a with value:1",
        "native QVGameWrapper: xido:XIDO-1", "native QVGameWrapper: Fully Initialized.",
        "native QVGameWrapper: later line"},
       false},
      {"true",
       {"native QVGameWrapper: Start Init", "native QVGameWrapper: Adding variable:a with value:1",
        "native QVGameWrapper: xido:XIDO-1", "native QVGameWrapper: Fully Initialized.",
        "native QVGameWrapper: later line"},
       true},
      {"TRUE",
       {"native QVGameWrapper: Start Init", "native QVGameWrapper: xido:XIDO-1",
        "native QVGameWrapper: Fully Initialized."},
       false},
  };
  for (const Case& c : cases) {
    ShellFixture fixture;
    Settings settings{{"var", "a,1"}};
    if (c.dbg) settings.push_back({"dbg", *c.dbg});
    QVGameWrapper& wrapper = fixture.start(settings);
    // The free function is used here instead of the wrapper's method, to show that it reaches the
    // same native output and the same panel.
    shell::textDebug("later line");
    const std::string label = c.dbg ? *c.dbg : "<absent>";
    EXPECT_EQ(fixture.traceOf("native "), c.native) << label;
    EXPECT_EQ(wrapper.debugPanel() != nullptr, c.panel) << label;
    if (c.panel) {
      // The panel's text has no "Start Init" line and no "QVGameWrapper: " prefix, and each entry
      // ends with a newline.
      EXPECT_EQ(wrapper.debugPanel()->text(),
                "Adding variable:a with value:1\nxido:XIDO-1\nFully Initialized.\nlater line\n");
      EXPECT_EQ(wrapper.debugPanel()->parent(), &wrapper);
    }
  }
}

// A click drops up to 500 characters from the front, the oldest text. A click that leaves nothing
// also hides the panel, and the next debug line shows it again.
TEST(StartupTest, clicksOnTheDebugPanelTrimItByFiveHundredCharactersThenHideIt) {
  ShellFixture fixture;
  QVGameWrapper& wrapper = fixture.start({{"dbg", "true"}, {"dso", "skip"}});
  auto panel = wrapper.debugPanel();
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->selectable());
  EXPECT_EQ(panel->format().color, 0xFF0000u);
  EXPECT_EQ(panel->fieldWidth(), 600);
  // Characters, not bytes: each "é" counts as one.
  auto accents = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\xC3\xA9";
    return s;
  };
  // This makes 1200 characters in 1800 bytes. The first click leaves 1200 - 500 = 700, which is
  // 100 x and 600 accents. The second takes those 100 x and 400 accents and leaves 200, and the
  // third empties the panel. Counting bytes would cut too few accents on the second click.
  panel->setText(std::string(600, 'x') + accents(600));
  ASSERT_TRUE(fixture.harness.click(*panel));
  EXPECT_EQ(panel->text(), std::string(100, 'x') + accents(600));
  ASSERT_TRUE(fixture.harness.click(*panel));
  EXPECT_EQ(panel->text(), accents(200));
  EXPECT_TRUE(panel->visible());
  ASSERT_TRUE(fixture.harness.click(*panel));
  EXPECT_EQ(panel->text(), "");
  EXPECT_FALSE(panel->visible());
  wrapper.textDebug("back again");
  EXPECT_TRUE(panel->visible());
  EXPECT_EQ(panel->text(), "back again\n");
}

// Defaults fill gaps and do not overwrite: k1 already holds "old", so only k2 is set. The entries
// "k3", without a value, and ",v4", without a key, are dropped.
TEST(StartupTest, theDeviceStoreGetsItsDefaultsAndPassesItsMessageOnceItHasSynced) {
  ShellFixture fixture;
  QVGameWrapper& wrapper = fixture.start({{"dso", "k1,v1;k2,v2;k3;,v4"}, {"dbg", "logcat"}});
  auto store = fixture.deviceStore->store;
  ASSERT_TRUE(store);
  EXPECT_EQ(wrapper.deviceStore(), store);
  store->data["k1"] = "old";
  // The key is the application id followed by "_message". Its value goes to the overlays as a
  // location and is then overwritten with "complete" and flushed, so the stored message is marked
  // as delivered.
  store->data["air.com.quorvel.lumvar_message"] = "promoLocation";
  // Clears the lines of start-up, so that the comparison below covers the sync event alone.
  fixture.trace->clear();

  store->dispatchEvent(shell::IDeviceStore::EVENT_SYNCED);
  EXPECT_EQ(*fixture.trace, (std::vector<std::string>{"store.set k2=\"v2\"", "store.dump",
                                                      "overlays.location promoLocation",
                                                      "store.set air.com.quorvel.lumvar_message=\"complete\"",
                                                      "store.flush"}));
  fixture.trace->clear();
  // A second sync must not repeat the defaults, the dump or the message.
  store->dispatchEvent(shell::IDeviceStore::EVENT_SYNCED);
  EXPECT_TRUE(fixture.trace->empty());

  store->dispatchEvent(shell::IDeviceStore::EVENT_OFFLINE);
  EXPECT_EQ(*fixture.trace, (std::vector<std::string>{"native QVGameWrapper: DSO is offline.  Dumping values.",
                                                      "store.dump"}));
}

// Without "dso" a store is still made, but its sync sets no values. With "skip" there is no store
// at all, so deviceStore() is null and the xido line is missing.
TEST(StartupTest, withoutDsoTheSyncChangesNothingAndWithSkipThereIsNoStore) {
  {
    // Each half has its own scope, so the first fixture is gone before the second one is built.
    ShellFixture fixture;
    fixture.start(Settings{});
    fixture.trace->clear();
    fixture.deviceStore->store->dispatchEvent(shell::IDeviceStore::EVENT_SYNCED);
    EXPECT_TRUE(fixture.trace->empty());
  }
  {
    ShellFixture fixture;
    QVGameWrapper& wrapper = fixture.start({{"dso", "skip"}});
    EXPECT_TRUE(fixture.traceOf("store.").empty());
    EXPECT_TRUE(fixture.traceOf("native QVGameWrapper: xido").empty());
    EXPECT_FALSE(wrapper.deviceStore());
    // The id in this statistic does not depend on the store: it is sent even when the store is
    // skipped.
    EXPECT_EQ(fixture.traceOf("stats.logStat 36"), std::vector<std::string>{"stats.logStat 36 XIDO-1"});
  }
}

// The context must be written out as "desktop". With no "ctx" the platform name is also desktop,
// yet the fourth case shows that the size is then left alone.
TEST(StartupTest, theWindowSizeIsSetOnlyInTheDesktopContext) {
  struct Case {
    Settings settings;
    std::vector<std::string> expected;
  };
  // A width that is no number, such as "wide", is passed on as missing, shown as "-", and the
  // valid height is still applied. With neither size given, no call is made.
  const std::vector<Case> cases{
      {{{"ctx", "desktop"}, {"wid", "800"}, {"hei", "480"}}, {"device.windowSize 800x480"}},
      {{{"ctx", "desktop"}, {"wid", "wide"}, {"hei", "480"}}, {"device.windowSize -x480"}},
      {{{"ctx", "desktop"}}, {}},
      {{{"wid", "800"}, {"hei", "480"}}, {}},
      {{{"ctx", "amazon"}, {"wid", "800"}}, {}},
  };
  for (const Case& c : cases) {
    ShellFixture fixture;
    fixture.start(c.settings);
    EXPECT_EQ(fixture.traceOf("device.windowSize"), c.expected) << ShellFixture::descriptor(c.settings);
  }
}

// The names are matched exactly, so "ExactFit" leaves the default ShowAll. The modes that do not
// stretch to an exact fit also watch the stage for resizes, and here that is seen through their
// debug line.
TEST(StartupTest, theStageScalingSettingSetsTheScaleModeAndWatchesResizes) {
  struct Case {
    std::optional<std::string> stg;
    rt::ScaleMode mode;
    bool exact;
    bool logsResizes;
  };
  const std::vector<Case> cases{
      {std::nullopt, rt::ScaleMode::ShowAll, false, false},
      {"noScale", rt::ScaleMode::NoScale, false, true},
      {"noScaleForced", rt::ScaleMode::NoScale, false, true},
      {"noScaleBottomAlign", rt::ScaleMode::NoBorder, false, true},
      {"exact", rt::ScaleMode::ExactFit, true, false},
      {"exactFit", rt::ScaleMode::ExactFit, true, false},
      {"ExactFit", rt::ScaleMode::ShowAll, false, false},
  };
  for (const Case& c : cases) {
    ShellFixture fixture;
    // "logcat" turns debug output on, which the resize line needs in order to reach the trace.
    Settings settings{{"dbg", "logcat"}, {"dso", "skip"}};
    if (c.stg) settings.push_back({"stg", *c.stg});
    QVGameWrapper& wrapper = fixture.start(settings);
    const std::string label = c.stg ? *c.stg : "<absent>";
    EXPECT_EQ(fixture.harness.stage().scaleMode(), c.mode) << label;
    EXPECT_EQ(wrapper.useExactScale, c.exact) << label;
    // No "qua" is set here, so this is the default quality; RICH asks for "best".
    EXPECT_EQ(fixture.harness.stage().quality(), rt::StageQuality::Low) << label;
    fixture.trace->clear();
    rt::InputEvent resize;
    resize.kind = rt::InputEvent::Kind::Resize;
    resize.x = 800;
    resize.y = 480;
    fixture.harness.stage().handleInput(resize);
    EXPECT_EQ(fixture.traceOf("native").size(), c.logsResizes ? 1u : 0u) << label;
    // The NoBorder case is only held to writing one line; the text with the plain size is required
    // of the NoScale cases.
    if (c.logsResizes && c.mode == rt::ScaleMode::NoScale) {
      EXPECT_EQ(fixture.traceOf("native"), std::vector<std::string>{"native QVGameWrapper: 800 x 480"}) << label;
    }
  }
}

// Neither a missing nor a broken descriptor stops start-up. The second one names "amazon" before
// it breaks off, but nothing is taken from it, so the platform is still desktop.
TEST(StartupTest, aMissingOrBrokenDescriptorStartsInTheDesktopContextWithALine) {
  struct Case {
    std::optional<std::string> descriptor;
    std::string line;
  };
  const std::vector<Case> cases{
      {std::nullopt, "no application descriptor found (test descriptor)"},
      {std::string("<application><description><text lang=\"ctx\">amazon"), "the application descriptor is not XML"},
  };
  for (const Case& c : cases) {
    ShellFixture fixture;
    fixture.startWithDescriptor(c.descriptor);
    EXPECT_TRUE(fixture.harness.logged(c.line)) << c.line;
    ASSERT_TRUE(QVGameWrapper::ctx);
    EXPECT_EQ(QVGameWrapper::ctx->getPlatformName(), "desktop");
    EXPECT_TRUE(QVGameWrapper::ctx->testing);
    EXPECT_EQ(fixture.traceOf("native QVGameWrapper: Fully"),
              std::vector<std::string>{"native QVGameWrapper: Fully Initialized."});
  }
}

// The constructor only publishes the instance; the steps wait for the stage. They run inside
// addChild, since started() is true as soon as it returns.
TEST(StartupTest, theStartUpRunsOnceAndOnlyOnceTheObjectIsOnTheStage) {
  ShellFixture fixture;
  auto wrapper = rt::make<QVGameWrapper>(shell::ApplicationDescriptor{ShellFixture::descriptor({}), "test"});
  EXPECT_EQ(QVGameWrapper::instance, wrapper.get());
  EXPECT_FALSE(wrapper->started());
  EXPECT_TRUE(fixture.trace->empty());
  fixture.harness.stage().addChild(wrapper);
  EXPECT_TRUE(wrapper->started());
  // The length of the trace serves as the mark: had the second addChild run any traced step again,
  // it would have grown.
  const std::size_t steps = fixture.trace->size();
  fixture.harness.stage().removeChild(wrapper);
  fixture.harness.stage().addChild(wrapper);
  EXPECT_EQ(fixture.trace->size(), steps);
  // This wrapper was not made by fixture.start, and the local pointer is destroyed before the
  // fixture, so the fixture is given its own hold on it.
  fixture.wrapper = wrapper;
}

}  // namespace
