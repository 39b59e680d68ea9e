/*
 * Starts the host with a loaded game, calls host functions by name as the game does, and compares
 * return values, stored settings and an ordered trace. LoadedGame brings up the fixture with the
 * given settings, and its call() passes the function name ahead of the arguments to the API class.
 * The recording service is put in after loading and writes to the fixture's own trace, so its
 * lines fall in order among those of the ads, overlays and logs. The wrapper and the configuration
 * are reached through static members, so a test that needs other settings builds a new fixture
 * after the previous one has gone out of scope.
 */
#include <gtest/gtest.h>

#include "HostFixture.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/GameConfig.h"
#include "rt/display/Stage.h"
#include "ui/ShowMessage.h"

using shell::AppController;
using shell::GameConfig;
using shell::GameWrapper;
using shell::QVGameWrapper;
using shell::testing::HostFixture;
using shell::testing::Trace;

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Records three of the service calls and leaves the rest to NullGameService. The trace handle is
// shared with the fixture, so clearing the fixture's trace also clears what was recorded here.
class RecordingService : public shell::NullGameService {
public:
  explicit RecordingService(Trace trace) : trace_(std::move(trace)) {}
  std::string getName() override { return "recording"; }
  void receiveGameState(const std::string& state) override { trace_->push_back("service.gameState " + state); }
  void grantAchievement(const std::string& id) override { trace_->push_back("service.achievement " + id); }
  void displayScoreboard(const std::string& id) override { trace_->push_back("service.scoreboard " + id); }

private:
  Trace trace_;
};

// A rating prompt whose conditions are met from the given request on.
class CountingPrompt : public shell::IRatingPrompt {
public:
  explicit CountingPrompt(int metAt) : metAt_(metAt) {}
  // The count is never set back, so once it reaches metAt_ the conditions stay met. With metAt 2
  // they hold at counts 2, 3 and onward.
  bool conditionsMet() const override { return count_ >= metAt_; }
  void incrementEventCount() override { ++count_; }

private:
  int metAt_;
  int count_ = 0;
};

// The game, loaded and shown, in a context of the given settings.
struct LoadedGame {
  // Members are initialised in declaration order, so fixture has to stay declared before app and
  // cls, which are both obtained from it. They are also released in reverse, with the fixture
  // last.
  explicit LoadedGame(const Settings& settings) : app(fixture.startAndLoad(settings)), cls(fixture.apiClass()) {}
  // A call by name the way the game makes it.
  rt::Value call(const std::string& name, rt::ValueList args = {}) {
    // The name becomes the first argument: call("submitScore", {"best", 12.5, ""}) arrives as
    // apiCall("submitScore", "best", 12.5, ""). The list is taken by value, so the caller's copy
    // stays as it was.
    args.insert(args.begin(), rt::Value(name));
    return *cls->call("apiCall", args);
  }
  HostFixture fixture;
  AppController& app;
  std::shared_ptr<rt::ClassObject> cls;
};

TEST(HostCallsTest, gameStatesReachTheSchedulerOverlaysQuickLaunchAndTheGameServiceInOrder) {
  // The var entry turns on the automatic main menu ad, which is why main_menu expects an extra ads
  // line below.
  LoadedGame game({{"ctx", "googleplay"}, {"spl", "false"}, {"var", "showAdOnMainMenu,true"}});
  game.app.gameWrapper->gameServicesAPI = std::make_shared<RecordingService>(game.fixture.trace);
  const std::vector<std::string> states{"main_menu", "game_end", "made_up_state"};
  for (const std::string& state : states) {
    // Drops the lines of start-up and of the previous state, so the whole trace can be compared.
    game.fixture.trace->clear();
    game.call("reportGameState", {state});
    // For game_end the list is the log line, ads.gameEnd, then the four receivers in order. The
    // made-up state has no line of its own but must still reach all four, giving five lines.
    std::vector<std::string> expected{"log: Game state is:" + state};
    if (state == "main_menu") expected.push_back("ads.showAd main_menu_auto_ad");
    if (state == "game_end") expected.push_back("ads.gameEnd");
    for (const char* step : {"ads.gameState ", "overlays.location ", "quickLaunch ", "service.gameState "})
      expected.push_back(step + state);
    std::vector<std::string> got;
    // rfind with position 0 tests only the start of the line, so just the "log: Calling" lines are
    // left out of the comparison.
    for (const std::string& line : *game.fixture.trace)
      if (line.rfind("log: Calling", 0) != 0) got.push_back(line);
    EXPECT_EQ(got, expected);
  }
}

TEST(HostCallsTest, interstitialRequestsGoToTheSchedulerOrTheRatingPromptOrTheDesktopTestText) {
  {
    // Each block ends one host before the next starts, because both set up the same static wrapper
    // and configuration.
    LoadedGame game({{"ctx", "desktop"}, {"spl", "false"}});
    game.call("showAdvertisement", {"playing"});
    EXPECT_EQ(GameConfig::get("testingMessage"),
              "Full screen ad called with location:\nplaying\n\nThe actual ad system used will change over time. We "
              "monitor and adjust to run the best performing networks.");
    // The text is stored in the configuration, and the "message" location is what brings it up.
    // The scheduler must not see the request at all.
    EXPECT_TRUE(game.fixture.traced("overlays.location message"));
    EXPECT_TRUE(game.fixture.traceOf("ads.").empty());
  }
  {
    LoadedGame game({{"ctx", "googleplay"}, {"spl", "false"}});
    QVGameWrapper::instance->rateBox = std::make_shared<CountingPrompt>(2);
    QVGameWrapper::instance->useRateBox = true;
    // Requests one and three reach the scheduler. The prompt's count still meets its limit at the
    // third request, so this also checks that the prompt takes a single turn rather than every
    // later one.
    for (const char* location : {"playing", "", "playing"}) game.call("showAdvertisement", {location});
    // The second request meets the prompt's conditions: the prompt has that turn.
    EXPECT_EQ(game.fixture.traceOf("ads."), (std::vector<std::string>{"ads.showAd playing", "ads.showAd playing"}));
  }
}

TEST(HostCallsTest, aStorePageOpensByItsLinkOrTheDefaultLinkOrTheMoreGamesPage) {
  const std::string links =
      "<directLinks><googleplay><link name=\"com.quorvel.other\" uri=\"market://details?id=com.quorvel.other\"/>"
      "</googleplay></directLinks>";
  const std::string prefix = "https://play.google.com/store/apps/details?id=";
  const std::string referrer = "&referrer=utm_source%3Dcom.quorvel.lumvar";
  // The extra settings are added to the common ones, and an empty opened list means that no
  // address may be opened. Without a listed link, an id beginning with com.quorvel gets "air." in
  // front while org.other.app is used as it is. In "x&y=1 z" the characters &, = and the space
  // become %26, %3D and %20.
  struct Case {
    std::string id;
    Settings extra;
    std::vector<std::string> opened;
    bool moreGames;
  } cases[] = {
      // This store's links carry the referrer themselves.
      {"com.quorvel.other", {}, {"market://details?id=com.quorvel.other" + referrer}, false},
      {"com.quorvel.unknown", {}, {prefix + "air.com.quorvel.unknown" + referrer}, false},
      {"org.other.app", {}, {prefix + "org.other.app" + referrer}, false},
      // An id from outside stays one query value.
      {"x&y=1 z", {}, {prefix + "x%26y%3D1%20z" + referrer}, false},
      {"com.quorvel.other", {{"loc", "true"}}, {}, true},
      {"com.quorvel.other", {{"ctx", "nook"}}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + (c.extra.empty() ? "" : " " + c.extra[0].first));
    HostFixture fixture;
    // Written before the host starts, so the links are in place whenever they are read.
    fixture.writeAppFile("directLinks.xml", links);
    Settings settings{{"spl", "false"}};
    settings.insert(settings.end(), c.extra.begin(), c.extra.end());
    // The default store is added only if the case does not bring its own ctx, so the nook case
    // holds one ctx entry instead of two.
    if (c.extra.empty() || c.extra[0].first != "ctx") settings.push_back({"ctx", "googleplay"});
    AppController& app = fixture.startAndLoad(settings);
    // Forgets addresses opened during start-up.
    fixture.opener->clear();
    fixture.apiClass()->call("send", {"openAppPurchasePage", c.id});
    EXPECT_EQ(fixture.opener->urls(), c.opened);
    // Statistic 7 belongs to an opened direct link. Only the first case has both a listed id and
    // an opened address; the loc and nook cases use the same id but open nothing.
    EXPECT_EQ(fixture.traced("stats.logStat 7 " + c.id), c.opened.size() == 1 && c.id == "com.quorvel.other");
    EXPECT_EQ(app.showingMoreGames(), c.moreGames);
  }
}

TEST(HostCallsTest, theInstalledPackageListIsReadOnceUntilTheNextDeactivation) {
  LoadedGame game({{"ctx", "googleplay"}, {"spl", "false"}});
  auto& tools = *game.fixture.tools;
  // No list can be read: the fallback list answers.
  EXPECT_EQ(game.call("isPackageInstalled", {"empty"}), rt::Value(true));
  // Adds to the list already held in memory, so it is found without another read.
  game.call("addFakePackageId", {"com.fake"});
  EXPECT_EQ(game.call("isPackageInstalled", {"com.fake"}), rt::Value(true));

  // Each line is a package id, a tab and a label. The query without "air." must match the first
  // entry, and the query spelled "lumvarpuzzle" must match the listed "lumvarpuzle" with one z.
  tools.answer("getInstalledPackages", "air.com.quorvel.other\tOther\nair.com.quorvel.lumvarpuzle\tOld name\n");
  // Not read again until the app has been deactivated.
  EXPECT_EQ(game.call("isPackageInstalled", {"com.quorvel.other"}), rt::Value(false));
  game.fixture.harness.stage().dispatchEvent(rt::events::DEACTIVATE);
  EXPECT_EQ(game.call("isPackageInstalled", {"com.quorvel.other"}), rt::Value(true));
  EXPECT_EQ(game.call("isPackageInstalled", {"air.com.quorvel.lumvarpuzzle"}), rt::Value(true));
  // The fallback list held "empty". Once a real list has been read, the fallback no longer
  // answers.
  EXPECT_EQ(game.call("isPackageInstalled", {"empty"}), rt::Value(false));

  // An empty list answers once from the fallback list, then for itself.
  tools.answer("getInstalledPackages", "");
  game.fixture.harness.stage().dispatchEvent(rt::events::ACTIVATE);
  game.fixture.harness.stage().dispatchEvent(rt::events::DEACTIVATE);
  // The same question gets two different answers, so these two checks depend on their order and no
  // other package query may come between them.
  EXPECT_EQ(game.call("isPackageInstalled", {"empty"}), rt::Value(true));
  EXPECT_EQ(game.call("isPackageInstalled", {"empty"}), rt::Value(false));
}

TEST(HostCallsTest, achievementsLoseTheirWhiteSpaceAndReachGiftizAndTheService) {
  LoadedGame game({{"ctx", "googleplay"}, {"spl", "false"}, {"gif", ""}});
  game.app.gameWrapper->gameServicesAPI = std::make_shared<RecordingService>(game.fixture.trace);
  // Blanks inside the id go as well as those at its ends: "level 0 completed\n" becomes
  // "level0completed".
  game.call("grantAchievement", {"level 0 completed\n"});
  game.call("grantAchievement", {"\tfirst win "});
  EXPECT_EQ(game.fixture.traceAmong({"log: achievement granted:level0completed", "giftiz.missionComplete",
                                     "service.achievement level0completed", "log: achievement granted:firstwin",
                                     "service.achievement firstwin"}),
            (std::vector<std::string>{"log: achievement granted:level0completed", "giftiz.missionComplete",
                                      "service.achievement level0completed", "log: achievement granted:firstwin",
                                      "service.achievement firstwin"}));
  // Two achievements were granted but only one mission is completed, so firstwin must not count as
  // one.
  EXPECT_EQ(game.fixture.countTraced("giftiz.missionComplete"), 1u);
}

TEST(HostCallsTest, desktopGameServiceCallsShowTheTestTextInsteadOfReachingTheService) {
  LoadedGame game({{"ctx", "desktop"}, {"spl", "false"}});
  game.app.gameWrapper->gameServicesAPI = std::make_shared<RecordingService>(game.fixture.trace);
  game.fixture.trace->clear();
  game.call("displayScoreboard", {"best"});
  EXPECT_EQ(GameConfig::get("testingMessage"),
            "Display Leaderboard with id:\nbest\n\nThe actual leaderboard system used will vary by environment.");
  // Replaces the leaderboard text from the call before, so each message has to be checked before
  // the next call. The number 12.5 is written without padding.
  game.call("submitScore", {"best", 12.5, ""});
  EXPECT_EQ(GameConfig::get("testingMessage"),
            "Submitting score of:12.5\n with leaderboard id:best\n\n If you want to display a leaderboard you must "
            "call displayScoreboard");
  EXPECT_TRUE(game.fixture.traceOf("service.").empty());
  // The game's own leaderboard command goes to the service directly.
  game.cls->call("send", {"qvShowLeaderBoard", "best"});
  EXPECT_TRUE(game.fixture.traced("service.scoreboard best"));
}

TEST(HostCallsTest, callsByNameAnswerTheGameAndOnlyTheGamesFunctionsCanBeReached) {
  LoadedGame game({{"ctx", "googleplay"}, {"spl", "false"}});
  EXPECT_EQ(game.call("usingGameServices"), rt::Value(true));
  EXPECT_EQ(game.call("getGameServicesName"), rt::Value("Dummy Service"));
  EXPECT_EQ(game.call("hasAchievement", {"x"}), rt::Value(false));
  EXPECT_EQ(game.call("coinsGetUsername"), rt::Value("Guest"));
  EXPECT_EQ(game.call("coinsGetLoggedIn"), rt::Value(false));
  // A name that was never set answers with an empty value, not with an error.
  EXPECT_EQ(game.call("getConfigVariable", {"neverSet"}), rt::Value());
  GameConfig::set("greeting", "hello");
  EXPECT_EQ(game.call("getConfigVariable", {"greeting"}), rt::Value("hello"));
  EXPECT_EQ(game.call("getDeviceId"), rt::Value("XIDO-1"));
  EXPECT_EQ(game.call("getFilePath", {"levels.xml"}), rt::Value("levels.xml"));

  // Functions the host lacks, and the host's own lifecycle: nothing, and the game keeps running.
  for (const char* name : {"showRewardsOverlay", "hideRewardsOverlay", "loadGame", "shutdownGame", "notifyGame",
                           "onGameApiEvent", "sendPlatformToGame"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(game.call(name, {"x"}), rt::Value());
  }
  // shutdownGame was among the names, so a proxy and a visible loader show that it did not run.
  EXPECT_TRUE(game.app.gameWrapper->apiProxy);
  EXPECT_TRUE(game.app.gameWrapper->gameLoader()->visible());

  // A function failing inside the host: the game reports it, under the game id "failed".
  EXPECT_EQ(game.call("insightsGetABVariable", {"project", "colour", "red"}), rt::Value());
  EXPECT_TRUE(game.fixture.traced(
      "log: API log:failed api call of:insightsGetABVariable message:Amazon Insights is not available on this "
      "device error id:0"));
  // The id "failed" appears only in the report; the running game's own id must be unchanged
  // afterwards.
  EXPECT_EQ(game.app.gameWrapper->gameId, "fixturegame");
}

TEST(HostCallsTest, theGamesCallbacksHearTheServicesReplies) {
  LoadedGame game({{"ctx", "googleplay"}, {"spl", "false"}});
  // Captured by reference, so it has to outlive the callback. It stays empty if the callback is
  // never run, and the object check below then stops the test before asObject() is used.
  rt::Value heard;
  rt::Callback onSuccess([&](const rt::ValueList& args) { heard = args.empty() ? rt::Value() : args[0]; });
  game.call("gamedataLogStat", {50, "level,3", onSuccess, rt::Value()});
  EXPECT_TRUE(game.fixture.traced("stats.logStat 50 level,3"));
  ASSERT_TRUE(heard.isObject());
  EXPECT_EQ(heard.asObject()->get("ok"), rt::Value(1));
}

TEST(HostCallsTest, theShopScreenShowsAComingSoonMessageOnStoresWithoutIt) {
  LoadedGame game({{"ctx", "appworld"}, {"spl", "false"}, {"gif", ""}});
  rt::Stage& stage = game.fixture.harness.stage();
  game.call("showShopScreen");
  auto message = stage.childAs<shell::ShowMessage>("showMessage");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->textField()->text(), "Coming Soon...  Tap to close.");
  EXPECT_TRUE(game.fixture.traced("giftiz.buttonClicked"));
  ASSERT_TRUE(game.fixture.harness.click(*message));
  EXPECT_FALSE(stage.getChildByName("showMessage"));
}

TEST(HostCallsTest, aMessagePanelUnderGpuRenderingKeepsClearOfTheContextOffset) {
  HostFixture fixture;
  fixture.startShell({{"ctx", "desktop"}});
  QVGameWrapper::renderMode = "gpu";
  QVGameWrapper::ctx->yOffset = 10;
  auto message = rt::make<shell::ShowMessage>(rt::Rect{0, 0, 1024, 600}, "Hello");
  // Measured in the panel's own coordinates. The offset is taken off at the top and the bottom: y
  // is 10 and the height is 600 - 2 * 10 = 580.
  const rt::Rect bounds = message->getBounds(message.get());
  EXPECT_DOUBLE_EQ(bounds.y, 10);
  EXPECT_DOUBLE_EQ(bounds.height, 580);
  // The offset is still 10 here, so a top edge at 0 shows that only the render mode decides. The
  // mode has to be set before the panel is made.
  QVGameWrapper::renderMode = "cpu";
  auto flat = rt::make<shell::ShowMessage>(rt::Rect{0, 0, 1024, 600}, "Hello");
  EXPECT_DOUBLE_EQ(flat->getBounds(flat.get()).y, 0);
}

}  // namespace
