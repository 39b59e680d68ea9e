/*
 * Runs the game wrapper inside a host fixture with real game modules and checks what it does from
 * start-up to shutdown. The tests follow one path: an optional splash, a hidden loader, the
 * placement on the stage, the link to the game's API class, and then commands in both directions.
 * Results are read mostly from the fixture's trace of log, native, stats, ads and banner lines, so
 * both the wording and the order of those lines are part of what is tested. Loading finishes over
 * later frames, so a test has to advance the harness before it looks at the loaded game.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "HostFixture.h"
#include "qvgamewrapper/AppContext.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Stage.h"
#include "rt/testing/Harness.h"

using shell::AppController;
using shell::GamePlacement;
using shell::GameWrapper;
using shell::QVGameWrapper;
using shell::testing::HostFixture;

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;
// With the splash switched off, the game loader already exists when startShell returns; with it
// on, the loader appears after the splash has run.
const Settings DESKTOP_NO_SPLASH{{"ctx", "desktop"}, {"dbg", "logcat"}, {"spl", "false"}};

// Calls the placement rule directly, with no shell around it. The game keeps its size when the
// width is equal and the height is equal or slightly smaller; one pixel more height or one less
// width already leads to the stretched fit.
TEST(GamePlacementTest, nearNativeSizesCentreTheGameAndOthersStretchTheStage) {
  // The first pair is the stage and the second the game. Centring halves the missing height and
  // top alignment takes all of it: 580 - 600 = -20 gives y -10 or -20. The integer offset drops
  // the fraction toward zero, so -9.5 becomes -9.
  struct Case {
    double W, H, w, h;
    bool top;
    bool exactFit;
    double x, y;
    int yOffset;
  } cases[] = {
      {1024, 600, 1024, 600, false, false, 0, 0, 0},     {1024, 580, 1024, 600, false, false, 0, -10, -10},
      {1024, 580, 1024, 600, true, false, 0, -20, -20},  {1024, 581, 1024, 600, false, false, 0, -9.5, -9},
      {1024, 601, 1024, 600, false, true, 0, 0, 0},      {1023, 600, 1024, 600, false, true, 0, 0, 0},
      {600, 1004, 600, 1024, false, false, 0, -10, -10}, {600, 1004, 600, 1024, true, false, 0, -20, -20},
      {600, 1025, 600, 1024, false, true, 0, 0, 0},      {800, 480, 1024, 600, false, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + (c.top ? " top" : ""));
    GamePlacement p = GameWrapper::placeGame(c.W, c.H, c.w, c.h, c.top);
    EXPECT_EQ(p.exactFit, c.exactFit);
    EXPECT_DOUBLE_EQ(p.x, c.x);
    EXPECT_DOUBLE_EQ(p.y, c.y);
    EXPECT_EQ(p.yOffset, c.yOffset);
  }
}

// Checks the same rule through a real load, where the stage changes size after start-up. A stage
// size remembered from start-up would give the wrong position here.
TEST(GameWrapperTest, theLoadedGameIsPlacedByTheStageItFindsAfterTheSplash) {
  // In the last row noScaleForced turns off both outcomes: a stage of 580 would otherwise move the
  // game to -10, but it stays at 0 and is not stretched.
  struct Case {
    double W, H;
    Settings extra;
    double x, y;
    int yOffset;
    bool exactFit;
  } cases[] = {
      {1024, 580, {}, 0, -10, -10, false},
      {1024, 580, {{"aln", "top"}}, 0, -20, -20, false},
      {1000, 600, {}, 0, 0, 0, true},
      {1024, 580, {{"stg", "noScaleForced"}}, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + (c.extra.empty() ? "" : " " + c.extra[0].second));
    HostFixture fixture;
    Settings settings{{"ctx", "googleplay"}};
    settings.insert(settings.end(), c.extra.begin(), c.extra.end());
    AppController& app = fixture.startShell(settings);
    // The screen the game meets is the one after the splash, not the one start-up recorded.
    fixture.harness.stage().setContentSize(c.W, c.H);
    fixture.harness.stage().setViewportSize(static_cast<int>(c.W), static_cast<int>(c.H));
    // There is no loader during the splash, so the pointer is tested before its visibility.
    ASSERT_TRUE(fixture.harness.advanceUntil([&] {
      return app.gameWrapper->gameLoader() && app.gameWrapper->gameLoader()->visible();
    }));
    const auto& loader = app.gameWrapper->gameLoader();
    EXPECT_DOUBLE_EQ(loader->x(), c.x);
    EXPECT_DOUBLE_EQ(loader->y(), c.y);
    // The offset is also kept in the shared context, where it has to agree with the loader's
    // position because banners are placed with it.
    EXPECT_EQ(QVGameWrapper::ctx->yOffset, c.yOffset);
    EXPECT_EQ(fixture.harness.stage().scaleMode() == rt::ScaleMode::ExactFit, c.exactFit);
    // Beneath everything else on the stage.
    EXPECT_EQ(fixture.harness.stage().getChildIndex(loader.get()), 0);
  }
}

// Fixes the order of load completion: the API's own log, the clean-up of the id, the ready notice,
// the platform, and last the success line with its stat. Moving a step changes what the game finds
// when its first commands run.
TEST(GameWrapperTest, loadCompletionRunsItsStepsInOrderAndTheGamesFirstCommandsArriveInsideIt) {
  HostFixture fixture;
  Settings settings = DESKTOP_NO_SPLASH;
  // Pairs are separated by a bar, and name and value by a comma. The two names given here override
  // defaults.
  settings.push_back({"var", "showQuitButtons,false|showLeaderboardButtons,true"});
  AppController& app = fixture.startShell(settings);
  std::vector<std::string> idAtCommand;
  // Bound while the module is still loading, early enough to catch the commands the game sends
  // during completion. The id is noted at each command to show when it changes.
  app.gameWrapper->signaller.bind([&](const std::string& command) {
    idAtCommand.push_back(command + "=" + app.gameWrapper->gameId.value_or("<none>"));
  });
  // Hidden while it loads.
  ASSERT_TRUE(app.gameWrapper->gameLoader());
  EXPECT_FALSE(app.gameWrapper->gameLoader()->visible());
  ASSERT_TRUE(fixture.harness.advanceUntil([&] { return app.gameWrapper->gameLoader()->visible(); }, 10));

  // traceAmong keeps just the listed lines in the order they occurred, so other output between
  // them does not matter but a swapped or repeated line does.
  EXPECT_EQ(fixture.traceAmong({"native QVGameWrapper: begin loading '" LUMVAR_FIXTURE_GAME "'",
                                "native QVGameWrapper: Game Loaded successfully.",
                                "native QVGameWrapper: Log From API:It is OK!", "log: API log:It is OK!",
                                "log: [ERROR] Game ID is unclean (should be lower case, no spaces)",
                                "log: Auto-correcting game ID to: fixturegame", "log: Game API Ready:fixturegame",
                                "log: Sending platform to game:desktop",
                                "native QVGameWrapper: API created successfully.", "stats.logStat 8"}),
            (std::vector<std::string>{"native QVGameWrapper: begin loading '" LUMVAR_FIXTURE_GAME "'",
                                      "native QVGameWrapper: Game Loaded successfully.",
                                      "native QVGameWrapper: Log From API:It is OK!", "log: API log:It is OK!",
                                      "log: [ERROR] Game ID is unclean (should be lower case, no spaces)",
                                      "log: Auto-correcting game ID to: fixturegame",
                                      "log: Game API Ready:fixturegame", "log: Sending platform to game:desktop",
                                      "native QVGameWrapper: API created successfully.", "stats.logStat 8"}));
  // The raw id until "qvGameReady" cleans it.
  EXPECT_EQ(idAtCommand, (std::vector<std::string>{"qvLog=Fixture Game", "qvGameReady=fixturegame"}));
  EXPECT_EQ(fixture.seen(), (std::vector<std::string>{"qvwContainerReady", "qvwSetPlatform"}));

  auto cls = fixture.apiClass();
  EXPECT_EQ(cls->get("platform"), rt::Value("desktop"));
  EXPECT_EQ(cls->get("playerName"), rt::Value("Guest"));
  // The game must hold the very object the wrapper exposes, not a copy, since its commands arrive
  // through it.
  EXPECT_EQ(cls->get("wrapperAPI").asObject(), app.gameWrapper->scriptObject());
  auto config = cls->get("config").asObject();
  EXPECT_EQ(config->get("showQuitButtons"), rt::Value(false));
  // Not named in the var setting, so it keeps its default of true, while showQuitButtons was
  // changed to false.
  EXPECT_EQ(config->get("showMoreGamesButtons"), rt::Value(true));
  EXPECT_EQ(config->get("showLeaderboardButtons"), rt::Value(true));
  // The stage runs at the module's frame rate.
  EXPECT_EQ(fixture.harness.stage().frameRate(), 24);
}

// This module creates its API on the first frame rather than in its constructor, so there is no
// configuration to fill at load time. The wrapper explains this in both logs and carries on
// instead of failing the load.
TEST(GameWrapperTest, aGameWithoutItsConfigurationHolderIsToldSoAndStillLoads) {
  HostFixture fixture(LUMVAR_FIXTURE_GAME_LATE);
  AppController& app = fixture.startAndLoad(DESKTOP_NO_SPLASH);
  ASSERT_TRUE(app.gameWrapper->gameLoader()->visible());
  EXPECT_EQ(fixture.traceOf("log: This game"),
            (std::vector<std::string>{
                "log: This game is not using API v.2 or newer.  Configuration variables are not supported."}));
  EXPECT_TRUE(fixture.traced(
      "log: You may also get this error if you are not calling QVGAmeAPI.create within your games constructor class."));
  EXPECT_TRUE(fixture.traced("log: Please see documentation for example."));
  EXPECT_TRUE(fixture.traced(
      "native QVGameWrapper: This game is not using API v.02 or newer.  Configuration variables are not supported."));
  EXPECT_TRUE(fixture.traced("native QVGameWrapper: You may also get this error if you are not calling "
                             "QVGAmeAPI.create within your games constructor class. Please see documentation for "
                             "example."));
  // The game declares itself ready on its first frame: the platform notice sent before is lost.
  fixture.harness.advanceFrames(2);
  EXPECT_TRUE(fixture.traced("log: Game API Ready:fixturegame"));
  // Compared with a normal load, qvwSetPlatform is missing: it was sent before the game could
  // listen and is not repeated.
  EXPECT_EQ(fixture.seen(), (std::vector<std::string>{"qvwContainerReady"}));
}

// Covers three points of failure: a file that cannot be read, a file that is no module, and a
// module that loads but lacks the API class. All must end the same way, with one error line and no
// game.
TEST(GameWrapperTest, modulesThatCannotBeHostedAreLoggedAsErrorsAndNothingIsShown) {
  const std::string notAModule = ::testing::TempDir() + "not-a-module.so";
  std::ofstream(notAModule) << "just text";
  struct Case {
    std::string path;
    std::string logged;
  } cases[] = {
      {"/nonexistent/game.so", "log2: [ERROR] could not load game:cannot read /nonexistent/game.so"},
      {notAModule, "log2: [ERROR] could not load game:module not-a-module.so: "},
      {LUMVAR_FIXTURE_GAME_NO_API,
       "log2: [ERROR] the game module has no class com.quorvel.qvgameapi.QVGameAPI; it is not a hostable game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HostFixture fixture(c.path);
    AppController& app = fixture.startShell(DESKTOP_NO_SPLASH);
    fixture.harness.advanceFrames(5);
    std::vector<std::string> errors = fixture.traceOf("log2: ");
    ASSERT_EQ(errors.size(), 1u);
    // Just the start is compared, because the text after it can hold the system's own reason for
    // the failure.
    EXPECT_EQ(errors[0].rfind(c.logged, 0), 0u) << errors[0];
    EXPECT_FALSE(app.gameWrapper->apiProxy);
    // The loader object exists even after a failed load, so it is its visibility that tells
    // whether a game is shown.
    EXPECT_FALSE(app.gameWrapper->gameLoader()->visible());
    // This stat belongs to a completed load and must not be counted for a failed one.
    EXPECT_FALSE(fixture.traced("stats.logStat 8"));
  }
}

// Measures the splash on both sides of its three seconds: the loader is still missing after 100 +
// 2800 = 2900 ms and the splash is gone after 3100 ms.
TEST(GameWrapperTest, theSplashShowsOnItsColourForThreeSecondsAndThenTheGameLoads) {
  HostFixture fixture;
  AppController& app = fixture.startShell({{"ctx", "desktop"}, {"bgc", "0x2A1B3C"}});
  rt::Stage& stage = fixture.harness.stage();
  EXPECT_TRUE(app.gameWrapper->showingSplash());
  auto splash = stage.childAs<rt::Container>("splashLoader");
  ASSERT_TRUE(splash);
  // Gives the splash bundle time to load; its position is checked after that.
  fixture.harness.advanceMs(100);
  // Centred by its authored size, 480 x 270.
  EXPECT_DOUBLE_EQ(splash->x(), 1024 / 2 - 240);
  EXPECT_DOUBLE_EQ(splash->y(), 600 / 2 - 135);
  fixture.harness.writePng("splash.png");
  EXPECT_FALSE(app.gameWrapper->gameLoader());

  fixture.harness.advanceMs(2800);
  EXPECT_FALSE(app.gameWrapper->gameLoader());
  fixture.harness.advanceMs(200);
  EXPECT_FALSE(app.gameWrapper->showingSplash());
  EXPECT_FALSE(stage.getChildByName("splashLoader"));
  EXPECT_FALSE(stage.getChildByName("splashBackground"));
  ASSERT_TRUE(fixture.harness.advanceUntil([&] { return app.gameWrapper->gameLoader()->visible(); }));
}

// The decimal 3368601 and 0x336699 are the same number, so both rows expect one colour. A missing
// setting, a leading hash and a colour name cannot be read as a number and fall back to black.
TEST(GameWrapperTest, theSplashBackgroundColourReadsDecimalAndHexadecimalAndIsBlackOtherwise) {
  struct Case {
    std::optional<std::string> bgc;
    std::uint32_t rgb;
  } cases[] = {{"0x336699", 0x336699}, {"3368601", 0x336699}, {std::nullopt, 0}, {"#336699", 0}, {"blue", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bgc.value_or("<absent>"));
    HostFixture fixture;
    Settings settings{{"ctx", "desktop"}};
    if (c.bgc) settings.push_back({"bgc", *c.bgc});
    fixture.startShell(settings);
    auto background = fixture.harness.stage().getChildByName("splashBackground");
    ASSERT_TRUE(background);
    // The background is drawn into a small bitmap and one inner pixel is read, which tests the
    // visible colour and not a stored value.
    rt::BitmapData pixels(4, 4);
    pixels.draw(*background);
    // The setting carries no alpha, so full opacity is added to the expected colour.
    EXPECT_EQ(pixels.getPixel32(2, 2), 0xFF000000u | c.rgb);
  }
}

// Three separate start-ups, since each ends the splash differently: by a failed load, by a
// shutdown while it is visible, and by a shutdown before it has appeared.
TEST(GameWrapperTest, aSplashThatCannotBeLoadedCountsAsShownAndAShutdownDuringTheSplashLoadsNothing) {
  {
    HostFixture fixture;
    // Removed before the shell starts, so the splash load fails. The game must still be reached,
    // with one error logged.
    std::filesystem::remove(fixture.appDirectory / GameWrapper::SPLASH_URL);
    AppController& app = fixture.startShell({{"ctx", "desktop"}});
    fixture.harness.advanceFrames(3);
    EXPECT_FALSE(app.gameWrapper->showingSplash());
    EXPECT_EQ(fixture.traceOf("log2: [ERROR] could not load the splash").size(), 1u);
    EXPECT_TRUE(fixture.harness.advanceUntil([&] { return app.gameWrapper->apiProxy != nullptr; }, 10));
  }
  {
    HostFixture fixture;
    AppController& app = fixture.startShell({{"ctx", "desktop"}});
    fixture.harness.advanceMs(500);
    app.gameWrapper->shutdownGame();
    EXPECT_FALSE(app.gameWrapper->showingSplash());
    EXPECT_FALSE(fixture.harness.stage().getChildByName("splashLoader"));
    // Runs well past the three seconds, so a splash timer that survived the shutdown would show
    // itself by creating a loader.
    fixture.harness.advanceMs(4000);
    EXPECT_FALSE(app.gameWrapper->gameLoader());
  }
  {
    // Shut down before the splash bundle has even been read.
    HostFixture fixture;
    AppController& app = fixture.startShell({{"ctx", "desktop"}});
    // The bundle is still being read at this point. When the read finishes, it must not put a
    // splash on the stage or lead on to the game.
    app.gameWrapper->shutdownGame();
    fixture.harness.advanceMs(4000);
    EXPECT_FALSE(app.gameWrapper->gameLoader());
    EXPECT_FALSE(fixture.harness.stage().getChildByName("splashLoader"));
  }
}

// Each qvShowAd shuts down the banner before it and makes a new one, so there is at most one at a
// time. The second qvShowNextAd finds no banner and must do nothing.
TEST(GameWrapperTest, bannerCommandsKeepOneBannerPlacedRelativeToTheGame) {
  HostFixture fixture;
  AppController& app = fixture.startShell({{"ctx", "googleplay"}});
  // Changed before the game is placed, which gives a vertical offset of -10 for the banners to
  // follow.
  fixture.harness.stage().setContentSize(1024, 580);
  ASSERT_TRUE(fixture.harness.advanceUntil([&] { return app.gameWrapper->apiProxy != nullptr; }));
  auto cls = fixture.apiClass();
  fixture.trace->clear();
  // Fractions are dropped and the offset is added: 10.7 becomes 10, and 20.2 with -10 also becomes
  // 10. The next call, at 0,0, therefore lands at 0,-10.
  cls->call("send", {"qvShowAd", 10.7, 20.2});
  cls->call("send", {"qvShowAd", 0, 0});
  cls->call("send", {"qvShowNextAd"});
  cls->call("send", {"qvRemoveAd"});
  cls->call("send", {"qvShowNextAd"});
  EXPECT_EQ(fixture.traceOf("banner."),
            (std::vector<std::string>{"banner.make fixturegame", "banner.show 10,10", "banner.shutdown",
                                      "banner.make fixturegame", "banner.show 0,-10", "banner.next",
                                      "banner.shutdown"}));
  EXPECT_FALSE(app.gameWrapper->bannerAdvert());
}

// The interval is measured in running time and applies across banners. A refused request still
// shows its banner; just the interstitial is left out.
TEST(GameWrapperTest, bannersAskForALinkedInterstitialAtMostOncePer45SecondsOfRunTime) {
  HostFixture fixture;
  AppController& app = fixture.startShell({{"ctx", "googleplay"}, {"gas", "true"}, {"spl", "false"}, {"dbg", "logcat"}});
  ASSERT_TRUE(fixture.harness.advanceUntil([&] { return app.gameWrapper->apiProxy != nullptr; }, 10));
  auto cls = fixture.apiClass();
  // Frames are turned off so that the long waits advance time without running the game's frames as
  // well.
  fixture.harness.loop().setFramesEnabled(false);
  const std::string linked = "ads.showAd synced with internall 300x250";
  const std::string refused = "native QVGameWrapper: Ad already shown within the last 45 seconds.";

  cls->call("send", {"qvShowAd", 0, 0});  // the first banner of a run always asks
  EXPECT_EQ(fixture.countTraced(linked), 1u);
  fixture.harness.advanceMs(30000);
  cls->call("send", {"qvShowAd", 0, 0});
  EXPECT_EQ(fixture.countTraced(linked), 1u);
  EXPECT_EQ(fixture.countTraced(refused), 1u);
  fixture.harness.advanceMs(15000);  // exactly 45 s after: not more than 45 s
  cls->call("send", {"qvShowAd", 0, 0});
  EXPECT_EQ(fixture.countTraced(linked), 1u);
  fixture.harness.advanceMs(5000);
  // Now 50 s after the last interstitial but 20 s after the request refused at 30 s. It is
  // granted, so refusals do not restart the interval.
  cls->call("send", {"qvShowAd", 0, 0});
  EXPECT_EQ(fixture.countTraced(linked), 2u);
  // The interstitial request comes before the banner.
  auto sequence = fixture.traceAmong({linked, "banner.make fixturegame"});
  EXPECT_EQ(sequence.front(), linked);
}

// Pause and resume each get an answer back in the game, while the signal carries all four command
// names, including one the wrapper does not know.
TEST(GameWrapperTest, pauseAndResumeRequestsAreAnsweredAndEveryCommandReachesTheController) {
  HostFixture fixture;
  AppController& app = fixture.startAndLoad(DESKTOP_NO_SPLASH);
  std::vector<std::string> names;
  // Bound after the load, so the game's own start-up commands are not in the list.
  app.gameWrapper->signaller.bind([&](const std::string& command) { names.push_back(command); });
  auto cls = fixture.apiClass();
  cls->call("send", {"qvRequestPauseGame"});
  cls->call("send", {"qvRequestResumeGame"});
  cls->call("send", {"qvReceiveStat", "stars", 3, true, "max"});
  cls->call("send", {"qvSomethingNew"});
  EXPECT_EQ(names, (std::vector<std::string>{"qvRequestPauseGame", "qvRequestResumeGame", "qvReceiveStat",
                                             "qvSomethingNew"}));
  EXPECT_EQ(fixture.seen(), (std::vector<std::string>{"qvwContainerReady", "qvwSetPlatform", "qvwGamePausing",
                                                      "qvwGameResumed"}));
  // The line uses the first, second and fourth argument after the command; the third, true, does
  // not appear in it.
  EXPECT_TRUE(fixture.traced("log: Stat Received, Name:stars value:3 statType:max"));
}

// An error thrown in the game's frame code must be caught by the host and logged, without stopping
// later frames or hiding the game.
TEST(GameWrapperTest, anUncaughtErrorOfTheGameIsLoggedWithItsStackAndTheGameKeepsRunning) {
  HostFixture fixture;
  AppController& app = fixture.startAndLoad(DESKTOP_NO_SPLASH);
  auto cls = fixture.apiClass();
  cls->set("throwNextFrame", true);
  const auto before = cls->get("frames").toInteger();
  fixture.harness.advanceFrames(3);
  std::vector<std::string> errors = fixture.traceOf("log2: ");
  // One failure gives exactly two lines, the message with its error number and the stack, so the
  // error was not reported again on the following frames.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("4242"), std::string::npos);
  EXPECT_NE(errors[0].find("fixture frame failed"), std::string::npos);
  EXPECT_EQ(errors[1].rfind("log2: --->stack:", 0), 0u);
  EXPECT_GT(errors[1].size(), std::string("log2: --->stack:").size());
  // All three frames were counted, the failing one among them, so the game went on running after
  // the error.
  EXPECT_EQ(cls->get("frames").toInteger(), before + 3);
  EXPECT_TRUE(app.gameWrapper->gameLoader()->visible());
}

// The splash is still showing, so no game and no API proxy exist yet. Sending the platform in this
// state has to fail with a clear message.
TEST(GameWrapperTest, sendingThePlatformWithoutALoadedGameIsAnError) {
  HostFixture fixture;
  AppController& app = fixture.startShell({{"ctx", "desktop"}});
  EXPECT_THROW(
      {
        try {
          // The inner catch checks the text and throws again, because EXPECT_THROW looks at the
          // type alone and needs the error to reach it.
          app.gameWrapper->sendPlatformToGame(QVGameWrapper::ctx);
        } catch (const rt::Error& e) {
          EXPECT_STREQ(e.what(), "apiProxy is null");
          throw;
        }
      },
      rt::Error);
}

}  // namespace
