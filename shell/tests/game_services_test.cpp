// The game services over their SDK channels: the start-up choice with the real services, what each
// sends to its SDK, the Google Play gate, Gogamingo's check-in and its claim-score view.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "core/SdkChannel.h"
#include "qvgamewrapper/gameservices/AmazonGameCircleService.h"
#include "qvgamewrapper/gameservices/GameServiceFactory.h"
#include "qvgamewrapper/gameservices/Gogamingo.h"
#include "qvgamewrapper/gameservices/GogamingoService.h"
#include "qvgamewrapper/gameservices/GooglePlayGameService.h"
#include "qvgamewrapper/gameservices/GrambleService.h"
#include "rt/core/Error.h"
#include "rt/testing/Harness.h"
#include "rt/testing/StubServer.h"
#include "rt/web/HeadlessWebView.h"

namespace shell::testing {
namespace {

using rt::native::NativeValue;
using rt::testing::FakeNative;
using Settings = std::vector<std::pair<std::string, std::string>>;

// Puts recording fakes into the native registry under the ids the services look up, drives the
// services by their public calls, and compares what the fakes heard, as text, with exact lists.
// News from an SDK goes the other way: a test emits a status on the fake, advances a frame, then
// looks for the effect in the captured debug lines or in the service's state. Gogamingo is one
// shared instance with a static view maker, so its state is reset between tests and between
// start-up rows. The claim-score tests swap in a web view that logs its calls, and the last one
// uses a real headless view against a local stub server.
std::string sdkId(const char* name) { return std::string(SdkChannel::EXTENSION_PREFIX) + name; }

// Every call of a fake as "name [args]".
std::vector<std::string> callsOf(const FakeNative& fake) {
  // Arguments are dumped as a JSON array, so a call without any reads "start []" and number types
  // stay visible: a score of 3 sent as a double reads submitScore ["level1",3.0]. Expected strings
  // must match that spelling exactly.
  std::vector<std::string> out;
  for (const FakeNative::Call& c : fake.calls()) out.push_back(c.name + " " + c.args.dump());
  return out;
}

// A fake SDK that answers every call the services make with null, so each is recorded.
std::shared_ptr<FakeNative> fakeSdk(rt::native::Registry& registry, const std::string& id,
                                    const std::vector<std::string>& calls) {
  // The id must be the one the service looks up: sdkId(SDK_NAME) for the SDK channels,
  // Gogamingo::EXTENSION_ID as it stands for Gogamingo. A call that needs a real answer, such as
  // isSupported, gets it from the test through a further answer().
  auto fake = std::make_shared<FakeNative>(id);
  for (const std::string& name : calls) fake->answer(name, nullptr);
  FakeNative::registerIn(registry, fake);
  return fake;
}

// Base for the tests that use services directly, without a full start-up. Its members are built
// before the constructor body runs, so the fixture already exists when the factory and the debug
// writer are set.
class GameServicesTest : public ::testing::Test {
protected:
  GameServicesTest() {
    ShellServices::current().gameServices = std::make_shared<GameServiceFactory>();
    setDebugWriter([this](const std::string& line) { debug.push_back(line); });
  }
  // The Gogamingo instance outlives a test. The destructor body runs before the members are
  // destroyed, so the reset happens while the fixture still exists.
  ~GameServicesTest() override { Gogamingo::reset(); }

  void load(const Settings& settings) { ALSettings::loadXML(ShellFixture::descriptor(settings)); }
  // Matches a whole line, not a part of it, so the expected text must be complete.
  bool debugged(const std::string& line) const {
    return std::find(debug.begin(), debug.end(), line) != debug.end();
  }

  ShellFixture fixture;
  std::vector<std::string> debug;
};

TEST(GameServicesStartupTest, startUpChoosesAmongTheRealServicesAndStartsThoseTheRuleStarts) {
  // One start-up per row: the settings, the name of the service that must be chosen, and the exact
  // calls its SDK must hear. An empty sdk means no SDK fake is registered for that row.
  struct Case {
    Settings settings;
    std::string service;
    std::string sdk;                     // the SDK channel that hears about it, if any
    std::vector<std::string> sdkCalls;   // what it heard during start-up
  };
  // The rows fix precedence and parsing. agc and grs each win over goo, while a gsv of "other"
  // gives the dummy service even though goo is set. The agc list is trimmed and lowercased:
  // "Achievements, WhisperSync" arrives as "achievements","whispersync". In the grs key the first
  // #AMPERSAND# becomes & and the second stays, so a#AMPERSAND#b#AMPERSAND#c arrives as
  // a&b#AMPERSAND#c.
  const std::vector<Case> cases{
      {{}, "Dummy Service", "", {}},
      // Google Play is not started by start-up: the first "main_menu" does it.
      {{{"goo", "level1,CgkI1"}}, "GooglePlayGameServices", "googleplaygames", {}},
      {{{"goo", "a,b"}, {"agc", "Achievements, WhisperSync"}}, "amazongamecircle", "gamecircle",
       {R"(start [["achievements","whispersync"]])"}},
      {{{"goo", "a,b"}, {"gsv", "other"}}, "Dummy Service", "", {}},
      {{{"gsv", "gogamingo"}, {"gog", "G7"}}, "gogamingo", "", {}},
      {{{"gra", "id,1;key,2"}}, "gramble", "", {}},
      {{{"goo", "a,b"}, {"gra", "id,g1;key,gk"}, {"grs", "id,s1;key,a#AMPERSAND#b#AMPERSAND#c"}}, "GrambleNov2013",
       "gramble", {R"(authenticate ["s1","a&b#AMPERSAND#c"])", "hideSocialBar []"}},
  };
  for (const Case& c : cases) {
    // A fresh fixture per row keeps the registry and the settings of one row out of the next.
    ShellFixture row;
    ShellServices::current().gameServices = std::make_shared<GameServiceFactory>();
    std::shared_ptr<FakeNative> sdk;
    if (!c.sdk.empty())
      sdk = fakeSdk(row.registry(), sdkId(c.sdk.c_str()), {"start", "authenticate", "hideSocialBar", "isSupported"});
    // Registered for every row, not just Gogamingo's, so that the empty list expected elsewhere
    // proves no other choice opens a session.
    auto gogamingo = fakeSdk(row.registry(), Gogamingo::EXTENSION_ID, {"createSession"});
    // The fakes must be registered by now, because some services call their SDK during start-up.
    row.start(c.settings);
    ASSERT_TRUE(QVGameWrapper::appController);
    EXPECT_EQ(QVGameWrapper::appController->gameServicesAPI()->getName(), c.service)
        << ShellFixture::descriptor(c.settings);
    if (sdk) {
      EXPECT_EQ(callsOf(*sdk), c.sdkCalls) << c.service;
    }
    EXPECT_EQ(callsOf(*gogamingo),
              c.service == "gogamingo" ? std::vector<std::string>{R"(createSession ["G7",5000,10000])"}
                                       : std::vector<std::string>{})
        << c.service;
    // Without this, the shared Gogamingo instance would carry its state from this row into the
    // next.
    Gogamingo::reset();
  }
}

TEST_F(GameServicesTest, googlePlayRefusesEveryCallUntilASignInAtTheMainMenuAndAgainAfterItFails) {
  load({{"goo", "level1,CgkI_lb1;winner,CgkI_ach"}});
  auto sdk = fakeSdk(fixture.registry(), sdkId(GooglePlayGameService::SDK_NAME),
                     {"start", "signIn", "showLeaderboard", "submitScore", "unlockAchievement", "showAchievements"});
  // Answered with true, since the sign-in path asks this first and goes on to start and signIn
  // after it.
  sdk->answer("isSupported", true);
  GooglePlayGameService service;
  // Makes one call of each kind, so the same four can be tried before and after sign-in.
  auto useAll = [&] {
    service.displayScoreboard("level1");
    service.submitScore("level1", 42, "");
    service.displayAchievements();
    service.grantAchievement("winner");
  };

  useAll();
  // While the gate is shut the SDK hears nothing at all, not even isSupported; the refusals show
  // up as debug lines instead.
  EXPECT_TRUE(sdk->calls().empty());
  for (const char* refusal : {"DisplayScoreboard, but GooglePlay service is not supported",
                              "Submit Score, but GooglePlay service is not supported",
                              "DisplayAchievements, but GooglePlay service is not supported",
                              "Grant Achievement, but GooglePlay service is not supported"})
    EXPECT_TRUE(debugged(refusal)) << refusal;

  service.receiveGameState("level_select");
  EXPECT_TRUE(sdk->calls().empty());
  service.receiveGameState("main_menu");
  service.receiveGameState("main_menu");  // once per run
  EXPECT_EQ(callsOf(*sdk), (std::vector<std::string>{"isSupported []", "start []", "signIn []"}));
  // The signIn call alone does not open the gate; this status does. The frame advanced next gives
  // it time to reach the service.
  sdk->emitStatus("signedIn", "");
  fixture.harness.advanceFrames(1);
  EXPECT_TRUE(debugged("player signed in – ready to use google games services!"));

  useAll();
  // An id missing from the goo setting sends nothing: five calls are made from here on, yet four
  // are expected below.
  service.displayScoreboard("unmapped");
  const std::vector<std::string> heard = callsOf(*sdk);
  // Skips the three sign-in calls already checked. The rest must carry the mapped ids, so "level1"
  // goes out as "CgkI_lb1".
  EXPECT_EQ(std::vector<std::string>(heard.begin() + 3, heard.end()),
            (std::vector<std::string>{R"(showLeaderboard ["CgkI_lb1"])", R"(submitScore ["CgkI_lb1",42.0])",
                                      "showAchievements []", R"(unlockAchievement ["CgkI_ach"])"}));
  EXPECT_TRUE(debugged("Showing leaderboardId of:level1 which maps to:CgkI_lb1 on google."));
  EXPECT_TRUE(debugged("Score of:42 leaderboardId of:level1 which maps to:CgkI_lb1 on google."));
  EXPECT_TRUE(debugged("AchievementId of:winner which maps to:CgkI_ach on google."));

  // A failure reported after a successful sign-in shuts the gate again, and a later "main_menu"
  // does not reopen it.
  sdk->emitStatus("signInFailed", "");
  fixture.harness.advanceFrames(1);
  EXPECT_TRUE(debugged("something went wrong signing into GooglePlay Services."));
  const std::size_t before = sdk->calls().size();
  service.submitScore("level1", 43, "");
  service.receiveGameState("main_menu");  // no second try
  EXPECT_EQ(sdk->calls().size(), before);
  EXPECT_FALSE(service.supported());
}

TEST_F(GameServicesTest, googlePlayWithoutItsSdkStaysUnsupportedAndSaysSoOnce) {
  GooglePlayGameService service;
  service.receiveGameState("main_menu");
  service.submitScore("level1", 1, "");
  EXPECT_TRUE(debugged("GooglePlay Service Not Supported"));
  int said = 0;
  // rfind with position 0 tests whether the line starts with this text, so whatever follows it may
  // vary. The submitScore after the failed start must not log it a second time.
  for (const auto& line : fixture.harness.log())
    if (line.text.rfind("Google Play games services is not available on this device", 0) == 0) ++said;
  EXPECT_EQ(said, 1);
  EXPECT_FALSE(service.supported());
}

TEST_F(GameServicesTest, gameCircleSendsIdsUnmappedAndAchievementsAsFullProgress) {
  auto sdk = fakeSdk(fixture.registry(), sdkId(AmazonGameCircleService::SDK_NAME),
                     {"start", "showLeaderboard", "submitScore", "updateAchievement", "showAchievements"});
  AmazonGameCircleService service;
  // Turning on this one feature is enough for all three to be sent, so achievements and
  // leaderboards are already on in a newly made service.
  service.hasWhispersync = true;
  service.initialize();
  EXPECT_TRUE(debugged("Creating game circle with features:achievements,leaderboards,whispersync"));
  service.displayScoreboard("level1");
  // The third argument "x" does not reach the SDK; the recorded call holds just the id and the
  // score.
  service.submitScore("level1", 7.5, "x");
  service.grantAchievement("winner");
  service.displayAchievements();
  EXPECT_EQ(callsOf(*sdk), (std::vector<std::string>{R"(start [["achievements","leaderboards","whispersync"]])",
                                                     R"(showLeaderboard ["level1"])", R"(submitScore ["level1",7.5])",
                                                     R"(updateAchievement ["winner",100])", "showAchievements []"}));
  // The status text is appended straight to the message, so the space between the two sentences
  // comes from the leading space here.
  sdk->emitStatus("ready", " signed in");
  fixture.harness.advanceFrames(1);
  EXPECT_TRUE(debugged("Gamecircle is ready to be used. signed in"));
}

TEST_F(GameServicesTest, theGrambleSocialBarFollowsTheLatestGameState) {
  load({{"grs", "id,s1;key,k"}});
  auto sdk = fakeSdk(fixture.registry(), sdkId(GrambleSocial::SDK_NAME),
                     {"authenticate", "hideSocialBar", "showSocialBar", "showLeaderboards", "showLeaderboard",
                      "submitScore", "awardAchievement", "showAchievements"});
  GrambleSocial social;
  // The bar shows for "main_menu" and "game_end" and hides for the others, including the unknown
  // "anything". A repeated hide is sent again rather than skipped.
  for (const char* state : {"main_menu", "level_select", "playing", "game_end", "anything"}) social.receiveGameState(state);
  // An empty id opens the list of leaderboards, while a given id opens that one.
  social.displayScoreboard("");
  social.displayScoreboard("level2");
  social.submitScore("level2", 10, "");
  social.grantAchievement("winner");
  EXPECT_EQ(callsOf(*sdk),
            (std::vector<std::string>{"showSocialBar []", "hideSocialBar []", "hideSocialBar []", "showSocialBar []",
                                      "hideSocialBar []", "showLeaderboards []", R"(showLeaderboard ["level2"])",
                                      R"(submitScore ["level2",10.0,true])", R"(awardAchievement ["winner",1,true])"}));

  // With the key left out of grs, initialize must throw instead of authenticating with half the
  // credentials.
  load({{"grs", "id,s1"}});
  EXPECT_THROW(social.initialize(), rt::Error);
}

TEST_F(GameServicesTest, noServiceHasAnAchievementAndTheGrambleScoresServiceOnlySubmits) {
  auto sdk = fakeSdk(fixture.registry(), sdkId(GrambleService::SDK_NAME), {"submitScore"});
  GameServiceFactory factory;
  std::vector<std::shared_ptr<IGameServicesAPI>> services{
      factory.makeNullGameService(), factory.makeGooglePlayGameService(), factory.makeAmazonGameCircleService({}),
      factory.makeGogamingoService("G", fixture.harness.stage()), factory.makeGrambleService(),
      factory.makeGrambleSocial()};
  // Asks for "winner" on every service the factory makes here; none may claim to have it, whatever
  // it sends to its SDK.
  for (auto& service : services) EXPECT_FALSE(service->hasAchievement("winner")) << service->getName();
  GrambleService gramble;
  // Sends nothing to the SDK, so the list below holds just the score.
  gramble.displayScoreboard("level1");
  gramble.submitScore("level1", 3, "");
  EXPECT_EQ(callsOf(*sdk), std::vector<std::string>{R"(submitScore ["level1",3.0])"});
}

TEST_F(GameServicesTest, gogamingoChecksInTheLevelNumberOfTheLeaderboardId) {
  struct Case {
    const char* id;
    int level;
  };
  // The "level" prefix is optional and reading stops at the first character that is not part of
  // the number, so "level 7b" gives 7. A minus sign is kept, no digits gives 0, and a number too
  // large for an int is held at 2147483647.
  const Case cases[] = {{"level12", 12}, {"12", 12}, {"level", 0}, {"bonus", 0}, {"level 7b", 7}, {"level-3", -3},
                        {"", 0}, {"level99999999999", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(GogamingoService::levelFromId(c.id), c.level) << c.id;

  auto native = fakeSdk(fixture.registry(), Gogamingo::EXTENSION_ID, {"checkin"});
  GogamingoService service;
  service.submitScore("level12", 950.5, "");
  EXPECT_EQ(callsOf(*native), std::vector<std::string>{"checkin [12,0,950.5]"});
}

TEST_F(GameServicesTest, withoutItsExtensionGogamingoAnswersNothing) {
  // No fake is registered here, so each bridge call must return false, an empty string or nothing,
  // without throwing.
  Gogamingo& bridge = Gogamingo::getInstance();
  EXPECT_FALSE(bridge.createSession("G"));
  EXPECT_EQ(bridge.claimScoreURL(), "");
  bridge.checkin(1, 0, 5);
  bridge.expireSession();
  GogamingoService service;
  service.hideScoreboard();  // no view: nothing
  EXPECT_FALSE(bridge.claimScoreView());
}

// A web view that records what is done to it.
class RecordingWebView : public rt::WebView {
public:
  // Keeps a reference, so the log must outlive the view. Views that share one log show the order
  // of steps across them.
  explicit RecordingWebView(std::vector<std::string>& log) : log_(log) {}
  void load(const std::string& url) override {
    // Just remembers the address; no page is fetched and no event is sent. Tests move the page
    // with navigate().
    location_ = url;
    log_.push_back("load " + url);
  }
  void stop() override { log_.push_back("stop"); }
  const std::string& location() const override { return location_; }
  const std::string& title() const override { return title_; }
  void attach(rt::Stage& stage) override {
    // The base call does the real work, so stage() tells the truth in the checks; the log entry
    // comes after it.
    WebView::attach(stage);
    log_.push_back("attach");
  }
  void detach() override {
    WebView::detach();
    log_.push_back("detach");
  }
  // The page follows a link.
  bool navigate(const std::string& url) {
    // Sends the event directly to the listeners, so their effects can be checked as soon as this
    // returns. True means no listener cancelled the move.
    rt::LocationChangingEvent event(url);
    dispatchEvent(event);
    return !event.cancelled();
  }

private:
  std::vector<std::string>& log_;
  std::string location_;
  std::string title_;
};

TEST_F(GameServicesTest, theClaimViewClosesAtTheSitesReturnAddressAndExpiresTheSessionAtItsOther) {
  load({{"ggh", "claim.example.org"}});
  auto native = fakeSdk(fixture.registry(), Gogamingo::EXTENSION_ID, {"expireSession"});
  native->answer("claimScoreUrl", "https://claim.example.org/claim?token=1");
  std::vector<std::string> log;
  std::vector<std::shared_ptr<RecordingWebView>> views;
  // Keeps a second owner of each view, so a test can still inspect one after the bridge has let go
  // of it.
  Gogamingo::setWebViewMaker([&] {
    views.push_back(std::make_shared<RecordingWebView>(log));
    return views.back();
  });
  GogamingoService service;
  service.stage = &fixture.harness.stage();

  service.displayScoreboard("level3");
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]->viewport().width, fixture.harness.stage().stageWidth());
  EXPECT_EQ(views[0]->viewport().height, fixture.harness.stage().stageHeight());
  // The view must be on the stage before it loads.
  EXPECT_EQ(log, (std::vector<std::string>{"attach", "load https://claim.example.org/claim?token=1"}));

  // Other hosts and other paths change nothing; the navigation goes on in every case.
  for (const char* url : {"https://evil.example.net/go/returnToGame", "https://claim.example.org/go/returnToGame/x",
                          "https://claim.example.org.evil.net/go/returnToGame", "https://claim.example.org/go/other"})
    EXPECT_TRUE(views[0]->navigate(url)) << url;
  // The query is ignored when the path is compared, so ?why=1 still matches. The session expires
  // but the view stays open.
  EXPECT_TRUE(views[0]->navigate("https://claim.example.org/go/sessionExpired?why=1"));
  EXPECT_EQ(callsOf(*native).back(), "expireSession []");
  EXPECT_EQ(Gogamingo::getInstance().claimScoreView(), views[0]);

  // The host matches whatever its letter case, with the default https port written out and with a
  // query added.
  EXPECT_TRUE(views[0]->navigate("https://CLAIM.example.org:443/go/returnToGame?score=5"));
  EXPECT_FALSE(Gogamingo::getInstance().claimScoreView());
  EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()), (std::vector<std::string>{"stop", "detach"}));
  // Once closed, the old page steers nothing.
  const std::size_t before = native->calls().size();
  // The view is still alive through views and can send events, but closing must have ended the
  // bridge's interest in them, so no further expireSession is heard.
  views[0]->navigate("https://claim.example.org/go/sessionExpired");
  EXPECT_EQ(native->calls().size(), before);
}

TEST_F(GameServicesTest, aSecondClaimViewReplacesTheFirstAndHideScoreboardClosesIt) {
  auto native = fakeSdk(fixture.registry(), Gogamingo::EXTENSION_ID, {});
  native->answer("claimScoreUrl", "https://www.gogamingo.example/claim");
  std::vector<std::string> log;
  std::vector<std::shared_ptr<RecordingWebView>> views;
  Gogamingo::setWebViewMaker([&] {
    views.push_back(std::make_shared<RecordingWebView>(log));
    return views.back();
  });
  GogamingoService service;
  service.stage = &fixture.harness.stage();
  service.displayScoreboard("a");
  // The first view must be stopped and detached before the second is attached, as the shared log
  // checks at the end.
  service.displayScoreboard("b");
  ASSERT_EQ(views.size(), 2u);
  EXPECT_FALSE(views[0]->stage());
  EXPECT_TRUE(views[1]->stage());
  EXPECT_EQ(Gogamingo::getInstance().claimScoreView(), views[1]);
  service.hideScoreboard();
  EXPECT_FALSE(views[1]->stage());
  EXPECT_FALSE(Gogamingo::getInstance().claimScoreView());
  EXPECT_EQ(log, (std::vector<std::string>{"attach", "load https://www.gogamingo.example/claim", "stop", "detach",
                                           "attach", "load https://www.gogamingo.example/claim", "stop", "detach"}));
  // The maker captures log and views by reference, so it is dropped before these locals go out of
  // scope.
  Gogamingo::setWebViewMaker(nullptr);
}

// The claim page as the Gogamingo site serves it, in the headless view the build has: following its
// session link expires the session and leaves the page open, following its return link closes it.
TEST_F(GameServicesTest, theHeadlessClaimPageFollowsBothSiteAddresses) {
  rt::testing::StubServer site;
  site.route("/claim", rt::testing::StubReply{
                           200, "<html><head><title>Claim</title></head><body>"
                                "<a href=\"/go/sessionExpired\">again</a><a href=\"/go/returnToGame\">back</a>"
                                "</body></html>"});
  site.route("/go/sessionExpired", rt::testing::StubReply{200, "<html><title>Expired</title></html>"});
  site.route("/go/returnToGame", rt::testing::StubReply{200, "<html><title>Bye</title></html>"});
  // The page's links are relative and resolve against the stub server's address, so this host has
  // to be the one they lead to.
  load({{"ggh", "127.0.0.1"}});
  auto native = fakeSdk(fixture.registry(), Gogamingo::EXTENSION_ID, {"expireSession"});
  native->answer("claimScoreUrl", site.url("/claim"));
  GogamingoService service;
  service.stage = &fixture.harness.stage();
  // Page loads finish while the loop runs, so each step waits for a visible result before the
  // next.
  auto pump = [&](const std::function<bool()>& done) { return rt::testing::pumpUntil(fixture.harness.loop(), done); };

  service.displayScoreboard("level1");
  // No maker is set in this test, so the cast also checks that the view made by default is the
  // headless one. The copy keeps it alive for the stage check after it closes.
  auto view = std::dynamic_pointer_cast<rt::HeadlessWebView>(Gogamingo::getInstance().claimScoreView());
  ASSERT_TRUE(view);
  ASSERT_TRUE(pump([&] { return view->title() == "Claim"; }));
  ASSERT_TRUE(view->followLink("/go/sessionExpired"));
  ASSERT_TRUE(pump([&] { return view->title() == "Expired"; }));
  EXPECT_EQ(callsOf(*native).back(), "expireSession []");
  EXPECT_EQ(Gogamingo::getInstance().claimScoreView(), view);

  // The "Expired" page has no links, so the claim page is loaded again to reach its return link.
  view->load(site.url("/claim"));
  ASSERT_TRUE(pump([&] { return view->title() == "Claim"; }));
  ASSERT_TRUE(view->followLink("/go/returnToGame"));
  // Waits for the bridge to drop the view rather than for the title "Bye", since following this
  // link closes the view.
  ASSERT_TRUE(pump([&] { return !Gogamingo::getInstance().claimScoreView(); }));
  EXPECT_FALSE(view->stage());
}

}  // namespace
}  // namespace shell::testing
