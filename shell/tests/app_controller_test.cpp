/*
 * Runs the app controller with a hosted game and follows what passes between the system, the shell
 * and the game: the back key, pausing and resuming, the more-games page, quitting and the desktop
 * console. The fixture offers two views of a run, the events the game has seen and a trace of what
 * the shell asked of its services. Tests that look at a single step take a mark or clear the trace
 * first. Quitting takes two turns of the loop, so those tests check the state inside the call and
 * again after the next turn.
 */
#include <gtest/gtest.h>

#include "HostFixture.h"
#include "qvgamewrapper/AppContext.h"
#include "rt/display/Stage.h"
#include "rt/store/LocalStore.h"
#include "ui/InlineCommand.h"
#include "ui/TestHarness.h"

using shell::AppController;
using shell::GameWrapper;
using shell::QVGameWrapper;
using shell::TestHarness;
using shell::testing::HostFixture;

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Sends a key down to the stage as the window would; true when nobody consumed it.
bool pressKey(HostFixture& fixture, std::uint32_t code) {
  rt::KeyboardEvent event(rt::events::KEY_DOWN, code);
  fixture.harness.stage().dispatchEvent(event);
  return !event.isDefaultPrevented();
}

std::size_t countOf(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

// An open page takes precedence: the key closes it, and the game hears of the dismissal instead of
// the key. Without a page the game gets the key only if it has set its flag. Otherwise the key is
// left to the system, and the device is allowed to sleep again only where a loaded game declined
// the back key.
TEST(AppControllerTest, theBackKeyClosesThePageOrGoesToTheGameOrToTheSystem) {
  enum class Flag { Unset, False, True };
  struct Case {
    const char* what;
    bool loaded;
    bool pageOpen;
    Flag flag;
    std::uint32_t key;
    bool leftToSystem;
    std::vector<std::string> gameGets;
    bool sleepAllowed;
  } cases[] = {
      {"page open, game handles it", true, true, Flag::True, rt::keys::BACK, false, {"qvwMoreGamesDismissed"}, false},
      {"game handles it", true, false, Flag::True, rt::keys::ESCAPE, false, {"qvUserPressedBackButton"}, false},
      {"game leaves it", true, false, Flag::False, rt::keys::BACK, true, {}, true},
      {"another key", true, false, Flag::True, rt::keys::SPACE, true, {}, false},
      {"no game yet", false, false, Flag::Unset, rt::keys::BACK, true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostFixture fixture;
    // A row without a game starts the shell alone. It has no API class to set a flag on, which is
    // why its flag is Unset.
    AppController& app = c.loaded ? fixture.startAndLoad({{"ctx", "googleplay"}, {"spl", "false"}})
                                  : fixture.startShell({{"ctx", "googleplay"}});
    if (c.flag != Flag::Unset) fixture.apiClass()->set("gameHandlesBackButton", c.flag == Flag::True);
    if (c.pageOpen) app.showMoreGames();
    // Loading and opening the page already gave the game some events, so just those after this
    // mark are compared.
    const std::size_t seenBefore = fixture.seen().size();
    fixture.trace->clear();

    EXPECT_EQ(pressKey(fixture, c.key), c.leftToSystem);
    std::vector<std::string> seen = fixture.seen();
    if (c.loaded) EXPECT_EQ(std::vector<std::string>(seen.begin() + seenBefore, seen.end()), c.gameGets);
    // Holds in every row: either no page was open or the key has closed it.
    EXPECT_FALSE(app.showingMoreGames());
    EXPECT_EQ(fixture.traced("device.allowSleep"), c.sleepAllowed);
  }
}

// Pausing is tied to the change from active to inactive, not to the event, so a repeated
// DEACTIVATE adds nothing and an ACTIVATE without a pause before it is ignored. The "tap" setting
// puts a sheet between activation and resuming, except when "stg" is "noScaleForced".
TEST(AppControllerTest, deactivationPausesOnceAndActivationResumesAtOnceOrBehindTheTapSheet) {
  struct Case {
    const char* what;
    Settings extra;
    bool sheet;
  } cases[] = {
      {"resume at once", {}, false},
      {"tap to resume", {{"tap", "true"}}, true},
      {"tap to resume without scaling", {{"tap", "true"}, {"stg", "noScaleForced"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostFixture fixture;
    Settings settings{{"ctx", "googleplay"}, {"spl", "false"}};
    settings.insert(settings.end(), c.extra.begin(), c.extra.end());
    AppController& app = fixture.startAndLoad(settings);
    rt::Stage& stage = fixture.harness.stage();
    auto seenCount = [&](const std::string& type) { return countOf(fixture.seen(), type); };

    stage.dispatchEvent(rt::events::ACTIVATE);  // not after a deactivation: nothing
    EXPECT_EQ(seenCount("qvwGameResumed"), 0u);
    // Set to false by hand, so that the true found below must come from the deactivation.
    app.gameWrapper->checkForPackages = false;
    stage.dispatchEvent(rt::events::DEACTIVATE);
    stage.dispatchEvent(rt::events::DEACTIVATE);
    EXPECT_EQ(seenCount("qvwGamePausing"), 1u);
    EXPECT_TRUE(app.gameWrapper->checkForPackages);
    EXPECT_FALSE(app.isStageActive());

    stage.dispatchEvent(rt::events::ACTIVATE);
    EXPECT_TRUE(app.isStageActive());
    auto sheet = stage.getChildByName("tapToResume");
    EXPECT_EQ(sheet != nullptr, c.sheet);
    if (!c.sheet) {
      EXPECT_EQ(seenCount("qvwGameResumed"), 1u);
      continue;
    }
    // With the sheet up the stage is active again, but the game is still paused and must not have
    // been told otherwise.
    EXPECT_EQ(seenCount("qvwGameResumed"), 0u);
    // Away and back again while the sheet is up: one more pause, the same sheet on top.
    stage.dispatchEvent(rt::events::DEACTIVATE);
    stage.dispatchEvent(rt::events::ACTIVATE);
    EXPECT_EQ(seenCount("qvwGamePausing"), 2u);
    // The same object as before, so a second activation does not stack another sheet over the
    // first.
    EXPECT_EQ(stage.getChildByName("tapToResume"), sheet);
    EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), sheet);
    // The tap is what resumes the game, once for the two pauses, and it takes the sheet away.
    ASSERT_TRUE(fixture.harness.click(*sheet));
    EXPECT_EQ(seenCount("qvwGameResumed"), 1u);
    EXPECT_FALSE(stage.getChildByName("tapToResume"));
  }
}

// The brackets in the trace hold the address of the page: empty for the ordinary request, the
// rewards address for the other call. The page must lie on top of the stage, and the game is told
// both when it opens and when it closes.
TEST(AppControllerTest, theGamesMoreGamesRequestOpensThePageThatItsCloseCommandCloses) {
  HostFixture fixture;
  AppController& app = fixture.startAndLoad({{"ctx", "googleplay"}, {"spl", "false"}});
  rt::Stage& stage = fixture.harness.stage();
  fixture.apiClass()->call("send", {"qvRequestShowMoreGames"});
  EXPECT_TRUE(fixture.traced("moreGames.open fixturegame [] 1024x600 Close"));
  EXPECT_TRUE(app.showingMoreGames());
  auto page = stage.getChildByName("moreGamesPage");
  ASSERT_TRUE(page);
  EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), page);
  EXPECT_EQ(fixture.seen().back(), "qvwMoreGamesShowing");

  // Stands in for the page's own close button; the controller handed this command over when it
  // opened the page.
  fixture.moreGames->closeCommand->execute();
  EXPECT_FALSE(app.showingMoreGames());
  EXPECT_FALSE(stage.getChildByName("moreGamesPage"));
  EXPECT_EQ(fixture.seen().back(), "qvwMoreGamesDismissed");

  // The rewards games' page opens on its own address.
  fixture.apiClass()->call("apiCall", {"showMorePocketChangeGames"});
  EXPECT_TRUE(fixture.traced(std::string("moreGames.open fixturegame [") +
                             GameWrapper::DEFAULT_REWARDS_MORE_GAMES_URL + "] 1024x600 Close"));
}

TEST(AppControllerTest, withoutAMoreGamesPageNothingOpensAndTheGameIsNotTold) {
  HostFixture fixture;
  // Replaced before start-up, so the controller never works with the fixture's page factory.
  shell::ShellServices::current().moreGames = std::make_shared<shell::NullMoreGamesPageFactory>();
  AppController& app = fixture.startAndLoad({{"ctx", "googleplay"}, {"spl", "false"}});
  fixture.apiClass()->call("send", {"qvRequestShowMoreGames"});
  EXPECT_FALSE(app.showingMoreGames());
  EXPECT_EQ(fixture.traceOf("log2: the more-games page is not available").size(), 1u);
  EXPECT_EQ(countOf(fixture.seen(), "qvwMoreGamesShowing"), 0u);
}

// The game asks to quit from its own code, so the module cannot be unmapped while that call is
// still running. The shell therefore tells the game, disposes of it and lets go of it inside the
// call, but unmapping and the end of the app wait for the next turn.
TEST(AppControllerTest, aQuitInsideTheGamesCallReturnsToTheGameAndEndsTheAppOnTheNextTurn) {
  HostFixture fixture;
  AppController& app = fixture.startAndLoad({{"ctx", "googleplay"}, {"spl", "false"}, {"dbg", "logcat"}});
  // Fetched before the quit, because gameLoader() is null afterwards and the state of the module
  // could not be read through it.
  std::shared_ptr<rt::Module> module = app.gameWrapper->gameLoader()->module();
  ASSERT_TRUE(module);
  auto cls = fixture.apiClass();
  rt::Runtime& runtime = fixture.harness.runtime();
  runtime.stores().open("quitTest")->set("kept", 7);
  fixture.trace->clear();

  rt::Value result = *cls->call("quitAndContinue");
  // The call comes back with its own result, which shows that the game's code was still mapped
  // when it went on after the quit.
  EXPECT_EQ(result, rt::Value("returned:4096"));
  // Inside the call: told, disposed, logically gone.
  const std::vector<std::string> steps{
      "log: Game Quit.", "native QVGameWrapper: quitGame", "native QVGameWrapper: shutting down game",
      "log: API log:disposed after: qvwContainerReady qvwSetPlatform qvwGameQuitting",
      "native QVGameWrapper: ad is shut down"};
  EXPECT_EQ(fixture.traceAmong(steps), steps);
  EXPECT_EQ(module->state(), rt::Module::State::Unloading);
  EXPECT_FALSE(app.gameWrapper->apiProxy);
  EXPECT_FALSE(app.gameWrapper->gameLoader());
  EXPECT_FALSE(runtime.loop().stopRequested());

  // The next turn unmaps the module and ends the app, the stores written first.
  fixture.harness.loop().advanceBy(0);
  EXPECT_EQ(module->state(), rt::Module::State::Closed);
  EXPECT_TRUE(runtime.loop().stopRequested());
  // Opens the stores afresh from the data directory, so the 7 must come from disk and not from the
  // runtime's memory.
  rt::LocalStores reopened(runtime.dataDirectory());
  EXPECT_EQ(reopened.open("quitTest")->get("kept"), 7);
  EXPECT_TRUE(app.gameWrapper->gameId == "fixturegame");
}

// Uses a game built on the real API client, so both ends of the handshake are exercised. The
// driver class inside the module makes the game's calls and records its events, and the test reads
// them from there.
TEST(AppControllerTest, aGameOnTheRealHostApiClientIsHostedFromHandshakeToQuit) {
  HostFixture fixture(LUMVAR_FIXTURE_REAL_GAME);
  AppController& app = fixture.startAndLoad({{"ctx", "desktop"}, {"spl", "false"}});
  ASSERT_TRUE(app.gameWrapper->apiProxy);
  // Kept for the checks after the quit, as in the test above.
  std::shared_ptr<rt::Module> module = app.gameWrapper->gameLoader()->module();
  auto driver = module->findClass("com.quorvel.fixture.RealGameDriver");
  ASSERT_TRUE(driver);
  auto seen = [&] {
    std::vector<std::string> out;
    const rt::Value list = driver->get("seen");
    for (const rt::Value& v : list.asList()) out.push_back(v.toText());
    return out;
  };
  const std::vector<std::string> handshake{"log: API log:It is OK!",
                                           "log: [ERROR] Game ID is unclean (should be lower case, no spaces)",
                                           "log: Auto-correcting game ID to: realapigame",
                                           "log: Game API Ready:realapigame", "log: Sending platform to game:desktop"};
  EXPECT_EQ(fixture.traceAmong(handshake), handshake);
  EXPECT_EQ(seen(), (std::vector<std::string>{"qvwContainerReady", "qvwSetPlatform"}));

  EXPECT_EQ(driver->call("getGameServicesName"), rt::Value("Dummy Service"));
  driver->call("showRewardsOverlay");
  driver->call("reportGameState", {"main_menu"});
  EXPECT_TRUE(fixture.traced("overlays.location main_menu"));
  // Sets the flag through the client; the key press that follows is then consumed, so pressKey
  // returns false.
  driver->call("handleBackButton", {true});
  EXPECT_FALSE(pressKey(fixture, rt::keys::ESCAPE));
  driver->call("showMoreGames");
  EXPECT_TRUE(fixture.traced("moreGames.open realapigame [] 1024x600 Close"));
  EXPECT_EQ(seen(), (std::vector<std::string>{"qvwContainerReady", "qvwSetPlatform", "qvUserPressedBackButton",
                                              "qvwMoreGamesShowing"}));

  // Four events before, "qvwGameQuitting" inside the call, and the game's own mark after it.
  EXPECT_EQ(driver->call("requestQuit"), rt::Value(6));
  EXPECT_EQ(module->state(), rt::Module::State::Unloading);
  fixture.harness.loop().advanceBy(0);
  EXPECT_EQ(module->state(), rt::Module::State::Closed);
  EXPECT_TRUE(fixture.harness.runtime().loop().stopRequested());
}

// With "mod" set to "multi" no game is loaded at start-up; the test loads it by hand. Quitting
// then unloads the game and reports it to the statistics, but the loop is not asked to stop, even
// after the turn on which a single game would end the app.
TEST(AppControllerTest, theHubBaseControllerQuitsTheGameWithoutEndingTheAppAndCountsItsRun) {
  HostFixture fixture;
  AppController& app = fixture.startShell({{"ctx", "googleplay"}, {"spl", "false"}, {"mod", "multi"}});
  EXPECT_FALSE(app.gameWrapper->gameLoader());
  app.loadGame(LUMVAR_FIXTURE_GAME);
  ASSERT_TRUE(fixture.harness.advanceUntil([&] { return app.gameWrapper->apiProxy != nullptr; }, 10));
  EXPECT_TRUE(fixture.traced("stats.comboGameLoaded Fixture Game"));
  fixture.apiClass()->call("send", {"qvRequestQuitGame"});
  EXPECT_TRUE(fixture.traced("stats.unloadComboGame"));
  EXPECT_FALSE(app.gameWrapper->gameLoader());
  fixture.harness.loop().advanceBy(0);
  EXPECT_FALSE(fixture.harness.runtime().loop().stopRequested());
}

// Clicks the console's button twice. The first click finds the page open and closes it, the second
// reaches the game as a back key, so the button takes the same path as the real key.
TEST(AppControllerTest, theDesktopConsoleLogsAndSimulatesTheBackKey) {
  HostFixture fixture;
  AppController& app = fixture.startAndLoad({{"ctx", "desktop"}, {"spl", "false"}}, false);
  const auto& console = app.harness();
  ASSERT_TRUE(console);
  // Headless: no window, the log kept all the same.
  EXPECT_FALSE(console->windowShown());
  ASSERT_EQ(console->buttons().size(), 1u);
  EXPECT_EQ(console->buttons()[0]->command()->getLabel(), "Simulate Back Button");
  EXPECT_EQ(console->consoleText().rfind(TestHarness::FIRST_LINE, 0), 0u);

  fixture.apiClass()->set("gameHandlesBackButton", true);
  app.showMoreGames();
  // A click where the window shows the button.
  const auto& button = console->buttons()[0];
  // Converts the middle of the button to the console's global coordinates, since clickAt takes a
  // point and not a button.
  const rt::Point centre = button->localToGlobal({button->width() / 2, button->height() / 2});
  console->clickAt(centre.x, centre.y);
  EXPECT_NE(console->consoleText().find(
                "Simulating Device Back Button.  Your game must set a flag in the API in order to get this event."),
            std::string::npos);
  EXPECT_FALSE(app.showingMoreGames());
  EXPECT_EQ(fixture.seen().back(), "qvwMoreGamesDismissed");
  console->clickAt(centre.x, centre.y);
  EXPECT_EQ(fixture.seen().back(), "qvUserPressedBackButton");
  EXPECT_TRUE(fixture.harness.logged("Simulating Device Back Button."));
}

// The level passed to log picks the format: 2 gives the red, bold one, and a line without a level
// after it must be plain again. The early line is missing from the three visible ones but present
// in the runtime log.
TEST(AppControllerTest, consoleErrorLinesAreRedAndBoldAndTheNextLineIsPlainAgain) {
  rt::testing::Harness harness;
  TestHarness console;
  // A line before the console exists goes to the runtime log only.
  console.log("too early");
  console.createConsole({std::make_shared<shell::InlineCommand>("One", [](const rt::ValueList&) {}),
                         std::make_shared<shell::InlineCommand>("Two", [](const rt::ValueList&) {})});
  console.log("broken", 2);
  console.log("fine");
  auto lines = console.visibleLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->text(), TestHarness::FIRST_LINE);
  EXPECT_EQ(lines[1]->format(), TestHarness::errorFormat());
  EXPECT_EQ(lines[1]->format().color, 0xFF0000u);
  EXPECT_TRUE(lines[1]->format().bold);
  EXPECT_EQ(lines[2]->format(), TestHarness::consoleFormat());
  EXPECT_GT(lines[2]->y(), lines[1]->y());
  EXPECT_TRUE(harness.logged("too early"));

  // Buttons in one row, a gap of 4 before each, below the status line.
  const auto& buttons = console.buttons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_DOUBLE_EQ(buttons[0]->x(), 4);
  // Gap, first button, gap: with a width of 100 the second button would start at 4 + 100 + 4 =
  // 108.
  EXPECT_DOUBLE_EQ(buttons[1]->x(), 4 + buttons[0]->width() + 4);
  EXPECT_DOUBLE_EQ(buttons[0]->y(), buttons[1]->y());
  EXPECT_GT(buttons[0]->y(), 4);

  // A long run keeps its newest lines in view and a bounded history.
  for (int i = 0; i < 3000; ++i) console.log("line " + std::to_string(i));
  auto visible = console.visibleLines();
  EXPECT_EQ(visible.back()->text(), "line 2999");
  EXPECT_LE(visible.back()->y() + visible.back()->fieldHeight(), TestHarness::CONSOLE_SIZE);
  const std::string kept = console.consoleText();
  // The last line has no line break after it, so the number of lines is the number of breaks plus
  // one.
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n') + 1, static_cast<long>(TestHarness::MAX_LINES));
}

// The arguments are fixed when the command is made; execute takes none and passes the stored list
// to the function.
TEST(AppControllerTest, anInlineCommandCallsItsFunctionWithItsArguments) {
  rt::ValueList got;
  shell::InlineCommand command("Label", [&](const rt::ValueList& args) { got = args; }, {1, "two"});
  EXPECT_EQ(command.getLabel(), "Label");
  command.execute();
  EXPECT_EQ(got, (rt::ValueList{1, "two"}));
}

}  // namespace
