/*
 * Starts the hub, the shell that shows a launcher and runs games from it, and checks what the
 * launcher's named buttons, slots and text fields do. Names such as btn_loadgame_x carry the
 * action and its argument, and walking a page wires them. Most tests use a fixture launcher and
 * read the calls and log texts from a shared trace, which they clear to count from a known point.
 * The later tests run the packaged launcher, or one downloaded from a stub backend, through
 * loading a game, quitting it and returning. The loop has to be run between an action and its
 * effect wherever a timer, a load or a network answer lies in between.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BackendStub.h"
#include "HubFixture.h"
#include "apis/QVGameDataAPI.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/dailylevels/DailyLevelUpdater.h"
#include "qvgamewrapper/hub/StartGameCommand.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/PlatformType.h"
#include "rt/display/Stage.h"
#include "rt/display/TextField.h"
#include "rt/store/LocalStore.h"
#include "rt/testing/StubServer.h"
#include "rt/web/HeadlessWebView.h"

using shell::GameWrapper;
using shell::MultiAppController;
using shell::testing::HubFixture;

namespace {

// Returns true when the key was left to the system, which means that no listener prevented the
// event's default. Dispatch is synchronous, so the answer is known as soon as the call returns.
bool pressKey(HubFixture& fixture, std::uint32_t code) {
  rt::KeyboardEvent event(rt::events::KEY_DOWN, code);
  fixture.harness.stage().dispatchEvent(event);
  return !event.isDefaultPrevented();
}

TEST(HubTest, theWalkMeetsTheFirstPageTwiceWiresEachButtonOnceAndReportsEveryMalformedName) {
  HubFixture fixture;
  MultiAppController& hub = fixture.startHub();
  // Stops 20 ms short of the start delay, so the launcher's loader must not exist yet; the wait
  // that follows carries the clock past the timer.
  fixture.harness.advanceMs(MultiAppController::START_DELAY_MS - 20);
  EXPECT_FALSE(hub.comboPickerLoader()) << "the launcher waits for the start timer";
  ASSERT_TRUE(fixture.harness.advanceUntil([&] { return hub.comboPicker() != nullptr; }, 60));

  ASSERT_TRUE(hub.currentPage());
  EXPECT_EQ(hub.currentPage()->name(), "page_one");
  EXPECT_TRUE(hub.launcherOnStage());
  // The launcher is at the bottom of the stage, under whatever else the hub puts there.
  EXPECT_EQ(fixture.harness.stage().getChildIndex(hub.comboPickerLoader().get()), 0);
  // The page is walked as the root's first child and again as the visible page: its events report
  // twice (only the third part of the name counts) and its banner slot ends with one live banner.
  EXPECT_EQ(fixture.countTraced("overlays.location level"), 2u);
  EXPECT_EQ(fixture.countTraced("overlays.location main_menu"), 2u);
  // The second walk shuts the first banner down before making its own, so a slot walked twice does
  // not end with two live banners.
  EXPECT_EQ(fixture.traceOf("banner."),
            (std::vector<std::string>{"banner.make hubads", "banner.show 700,100", "banner.shutdown",
                                      "banner.make hubads", "banner.show 700,100"}));
  EXPECT_TRUE(hub.showingAd());
  // A more-games button with an id names the game for the page before any click.
  EXPECT_EQ(fixture.host().gameId.value_or("<none>"), "somegame");

  EXPECT_EQ(fixture.errors(),
            (std::vector<std::string>{
                "Error: content is a content type but does not have additional parameters",
                "Error: content_ad300x250 is an game ad but does not have all the needed information.  Format "
                "should be content_ad300x250_{type}",
                "Error: content_webview is a news feed but does not have the feed name.  Format should be "
                "content_webview_{feed}",
                "Error: btn is a btn type but does not have additional parameters",
                "Error: btn_showpage is btn of type showpage but does not have a page number.  Format should be "
                "btn_showpage_[pageNum]",
                "Error: btn_moregamescategory is btn of type moregamescategory but does not have the category "
                "name.  Format should be btn_moregamescategory_[categoryname]",
                "Error: btn_openapppurchasepage is btn of type openAppPurchasePage but does not have the app "
                "name.  Format should be btn_openapppurchasepage_[appname]",
                "Error: btn_loadgame is btn of type loadgame but does not have the module name.  Format should "
                "be btn_loadgame_[modulename]",
            }));

  // Walked twice, wired once: one click opens one page.
  ASSERT_TRUE(fixture.harness.click("btn_moregames_somegame"));
  EXPECT_EQ(fixture.traceOf("moreGames.open").size(), 1u);
  EXPECT_EQ(fixture.traceOf("moreGames.open")[0].rfind("moreGames.open somegame []", 0), 0u);
  // The more-games page is closed so that the clicks that follow reach the launcher again.
  hub.closeMoreGames();

  // Another page: the banner goes, the page is walked; the way back wires nothing twice.
  fixture.trace->clear();
  // Clearing the trace makes the counts below start from zero, so the last check sees the clicks
  // made after this point alone.
  ASSERT_TRUE(fixture.harness.click("btn_showpage_two"));
  EXPECT_EQ(hub.currentPage()->name(), "page_two");
  EXPECT_FALSE(fixture.hub().comboPicker()->getChildByName("page_one")->visible());
  // Leaving page_one shuts its banner down, and no banner is made for page_two.
  EXPECT_EQ(fixture.traceOf("banner."), (std::vector<std::string>{"banner.shutdown"}));
  ASSERT_TRUE(fixture.harness.click("btn_showpage_nowhere"));
  // The page name is "page_" with the last part of the button's name, here page_nowhere. An
  // unknown page is reported and the current one stays shown.
  EXPECT_EQ(fixture.errors(), (std::vector<std::string>{"Error: the launcher has no page named page_nowhere"}));
  EXPECT_EQ(hub.currentPage()->name(), "page_two");
  ASSERT_TRUE(fixture.harness.click("btn_showpage_one"));
  EXPECT_EQ(hub.currentPage()->name(), "page_one");
  ASSERT_TRUE(fixture.harness.click("btn_moregames_somegame"));
  // The page has now been walked a third time. Were its button wired again, this single click
  // would open the page twice.
  EXPECT_EQ(fixture.traceOf("moreGames.open").size(), 1u);
}

TEST(HubTest, storePageButtonsOpenTheListedLinkOrSayThereIsNone) {
  HubFixture fixture;
  fixture.startHubAndLauncher();
  fixture.trace->clear();
  // An app without a listed link gives one log line that names it. No address is opened and no
  // statistic 7 is counted.
  ASSERT_TRUE(fixture.harness.click("btn_openapppurchasepage_nosuchapp"));
  EXPECT_EQ(fixture.traceOf("log: Unable"),
            (std::vector<std::string>{
                "log: Unable to determine link URL when trying to open app purchase page for: nosuchapp"}));
  EXPECT_TRUE(fixture.opener->urls().empty());
  EXPECT_TRUE(fixture.traceOf("stats.logStat 7").empty());
}

TEST(HubTest, theBackKeyFollowsTheHubRules) {
  // The hub's states when the key arrives. GameRunning is reached through the button, which hides
  // the launcher; GameOverLauncher calls loadGame directly, which leaves the launcher on the
  // stage.
  enum class Setup { NoLauncherYet, LauncherShown, GameStarting, GameRunning, GameOverLauncher, PageOpen };
  // The game's own answer to whether it handles the back key. Unset leaves the game's property
  // untouched, for the cases in which no game is running.
  enum class Flag { Unset, False, True };
  // The last three fields are the expected results: whether the key goes on to the system, whether
  // the launcher is on the stage afterwards and whether a game is still loaded.
  struct Case {
    const char* what;
    Setup setup;
    Flag flag;
    std::uint32_t key;
    bool toSystem;
    bool launcherAfter;
    bool gameAfter;
  } cases[] = {
      {"not a back key", Setup::GameRunning, Flag::False, rt::keys::SPACE, true, false, true},
      {"more-games page open", Setup::PageOpen, Flag::Unset, rt::keys::BACK, false, true, false},
      {"the game handles it", Setup::GameRunning, Flag::True, rt::keys::BACK, false, false, true},
      {"the game leaves it: quit back to the launcher", Setup::GameRunning, Flag::False, rt::keys::ESCAPE, false, true,
       false},
      {"the game leaves it over the launcher", Setup::GameOverLauncher, Flag::False, rt::keys::BACK, true, true, true},
      {"a game starting", Setup::GameStarting, Flag::Unset, rt::keys::BACK, false, true, false},
      {"the launcher shown", Setup::LauncherShown, Flag::Unset, rt::keys::BACK, true, true, false},
      {"before the launcher", Setup::NoLauncherYet, Flag::Unset, rt::keys::BACK, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HubFixture fixture;
    // The spl setting turns the splash on, which gives the GameStarting case a moment where a game
    // is loading but not yet shown.
    MultiAppController& hub =
        c.setup == Setup::NoLauncherYet ? fixture.startHub() : fixture.startHubAndLauncher({{"spl", "true"}});
    if (c.setup == Setup::GameRunning) {
      ASSERT_TRUE(fixture.harness.click("btn_loadgame_fixture"));
      ASSERT_TRUE(fixture.gameShown());
    } else if (c.setup == Setup::GameOverLauncher) {
      hub.loadGame(hub.gameModulePath("fixture"));
      ASSERT_TRUE(fixture.gameShown());
    } else if (c.setup == Setup::GameStarting) {
      ASSERT_TRUE(fixture.harness.click("btn_loadgame_fixture"));
      ASSERT_TRUE(fixture.host().showingSplash());
    } else if (c.setup == Setup::PageOpen) {
      hub.showMoreGames();
    }
    if (c.flag != Flag::Unset) fixture.apiClass()->set("gameHandlesBackButton", c.flag == Flag::True);
    // The count is taken before the key press, so the check below can tell a new message to the
    // game from those it received while starting.
    const std::size_t seenBefore = fixture.seen().size();
    fixture.trace->clear();

    // Escape counts as a back key like BACK does. With the launcher hidden and the game declining,
    // the key is used up to quit the game; with the launcher already on the stage it goes to the
    // system and the game stays loaded.
    EXPECT_EQ(pressKey(fixture, c.key), c.toSystem);
    EXPECT_EQ(hub.launcherOnStage(), c.launcherAfter);
    // A null loader means that no game is left, either because none was started or because the key
    // ended it. That holds for a game still behind its splash too.
    EXPECT_EQ(fixture.host().gameLoader() != nullptr, c.gameAfter);
    EXPECT_FALSE(hub.showingMoreGames());
    if (c.flag == Flag::True) {
      const auto seen = fixture.seen();
      ASSERT_GT(seen.size(), seenBefore);
      EXPECT_EQ(seen.back(), "qvUserPressedBackButton");
    }
    // A game quit by the back key is not counted as unloaded, and the device may not sleep meanwhile.
    EXPECT_FALSE(fixture.traced("stats.unloadComboGame"));
    EXPECT_FALSE(fixture.traced("device.allowSleep"));
  }
}

TEST(HubTest, thePlayerNameIsStoredGreetedAndTheDeveloperNameRevealsTheDeviceId) {
  HubFixture fixture;
  // The dvi setting holds the developer name. The device id is filled in from the start, and
  // typing this name merely makes its field visible.
  fixture.startHubAndLauncher({{"dvi", "dev.ops42"}});
  auto root = fixture.hub().comboPicker();
  auto name = std::dynamic_pointer_cast<rt::TextField>(root->findByName("txt_playerName"));
  auto id = std::dynamic_pointer_cast<rt::TextField>(root->findByName("txt_deviceId"));
  ASSERT_TRUE(name && id);
  // The field shows the greeting while the store and playerName() hold the bare name, so the two
  // must not be mixed up when the field is read.
  EXPECT_EQ(name->text(), "Welcome Player");
  EXPECT_EQ(fixture.hub().playerName(), "Player");
  EXPECT_FALSE(id->visible());
  EXPECT_EQ(id->text(), "XIDO-1");
  rt::LocalStore* store = fixture.harness.runtime().stores().open(MultiAppController::PLAYER_STORE);
  EXPECT_EQ(store->get("name"), "Player");

  rt::Stage& stage = fixture.harness.stage();
  // Focus swaps the greeting for the bare name, so the player edits "Player" and not "Welcome
  // Player". Losing focus stores the text and puts the greeting back.
  stage.setFocus(name);
  EXPECT_EQ(name->text(), "Player");
  name->setText("");
  // The whole text is compared after each keystroke. "DEV.OPS4" is one character short, the "2"
  // completes the name and the "x" breaks the match, which hides the id again.
  fixture.harness.typeText("DEV.OPS4");
  EXPECT_FALSE(id->visible());
  fixture.harness.typeText("2");
  EXPECT_TRUE(id->visible()) << "the developer name in any letter case";
  fixture.harness.typeText("x");
  EXPECT_FALSE(id->visible());
  name->setText("Ann");
  stage.setFocus(nullptr);
  EXPECT_EQ(name->text(), "Welcome Ann");
  EXPECT_EQ(store->get("name"), "Ann");
  EXPECT_FALSE(id->visible());

  // Left empty: "Player" again.
  stage.setFocus(name);
  // An empty name is not stored; the default takes its place in the field and in the store.
  name->setText("");
  stage.setFocus(nullptr);
  EXPECT_EQ(name->text(), "Welcome Player");
  EXPECT_EQ(store->get("name"), "Player");
}

TEST(HubTest, withoutADeveloperNameTheDeviceIdStaysHidden) {
  HubFixture fixture;
  fixture.startHubAndLauncher();
  auto root = fixture.hub().comboPicker();
  auto name = std::dynamic_pointer_cast<rt::TextField>(root->findByName("txt_playerName"));
  auto id = root->findByName("txt_deviceId");
  fixture.harness.stage().setFocus(name);
  name->setText("");
  // The same text that reveals the id when dvi names it has no effect when the setting is absent.
  fixture.harness.typeText("dev.ops42");
  EXPECT_FALSE(id->visible());
}

TEST(HubTest, theNewsFeedLoadsItsAddressOverItsSlotAndKeepsBothOnOtherPages) {
  rt::testing::StubServer server;
  // The feed's address is the sdb setting followed by newsfeed, the platform's name and the feed's
  // name, so the stub must offer exactly this route.
  server.route("/newsfeed/googleplay/news",
               rt::testing::StubReply{200, "<html><title>News</title><a href=\"https://example.org/story\">x</a></html>",
                                      {{"Content-Type", "text/html"}}});
  HubFixture fixture;
  MultiAppController& hub = fixture.startHubAndLauncher({{"sdb", server.url("/")}});
  EXPECT_TRUE(fixture.traced("log: showing web view:(x=280, y=300, w=300, h=200)"));
  ASSERT_TRUE(hub.webViewReview());
  auto view = hub.webViewReview();
  EXPECT_EQ(view->address(), server.url("/newsfeed/googleplay/news"));
  // The answer comes from a real loopback server, so the loop runs until it has arrived.
  ASSERT_TRUE(fixture.harness.advanceUntilAnswered([&] { return view->loaded(); }));
  EXPECT_EQ(view->webView()->stage(), &fixture.harness.stage());
  EXPECT_EQ(view->webView()->viewport().x, 280);
  EXPECT_EQ(view->webView()->viewport().height, 200);

  // A link the page follows goes to the store's URL handler, not into the view.
  auto* headless = dynamic_cast<rt::HeadlessWebView*>(view->webView().get());
  ASSERT_TRUE(headless);
  ASSERT_TRUE(headless->followLink(0));
  fixture.harness.advanceFrames(3);
  EXPECT_EQ(fixture.opener->urls(), (std::vector<std::string>{"https://example.org/story"}));
  // The view is still at the feed's address, so the link did not also load inside it.
  EXPECT_EQ(view->webView()->location(), server.url("/newsfeed/googleplay/news"));

  // The second page's slot shows the first page's feed at the first page's rectangle.
  ASSERT_TRUE(fixture.harness.click("btn_showpage_two"));
  EXPECT_TRUE(fixture.traced("log: showing web view:(x=600, y=20, w=100, h=100)"));
  // The log names the second slot's rectangle, (600, 20), but the view is the same object and
  // keeps x = 280 and its address. The feed is thus not loaded again when the page changes.
  EXPECT_EQ(hub.webViewReview(), view);
  EXPECT_EQ(view->rect().x, 280);
  EXPECT_EQ(view->address(), server.url("/newsfeed/googleplay/news"));
  EXPECT_TRUE(hub.showingReview());
  EXPECT_EQ(view->webView()->stage(), &fixture.harness.stage());

  // A game hides it; the quit shows it again.
  ASSERT_TRUE(fixture.harness.click("btn_showpage_one"));
  ASSERT_TRUE(fixture.harness.click("btn_loadgame_fixture"));
  // The view leaves the stage as soon as the game is started, before the game is shown, and its
  // object lives on for the return.
  EXPECT_FALSE(view->webView()->stage());
  ASSERT_TRUE(fixture.gameShown());
  fixture.trace->clear();
  fixture.apiClass()->call("send", {"qvRequestQuitGame"});
  EXPECT_EQ(view->webView()->stage(), &fixture.harness.stage());
  // The launcher's banner moves on to its next advert as it shows again.
  EXPECT_EQ(fixture.traceOf("banner."), (std::vector<std::string>{"banner.next"}));
}

TEST(HubTest, aNewsFeedThatCannotLoadSaysSoOverItsSlot) {
  rt::testing::StubServer server;  // no routes: every address answers 404
  HubFixture fixture;
  MultiAppController& hub = fixture.startHubAndLauncher({{"sdb", server.url("/")}});
  ASSERT_TRUE(hub.webViewReview());
  auto view = hub.webViewReview();
  // A failed load ends in a text over the slot. The wait is for that text, because loaded() stays
  // false and could not end it.
  ASSERT_TRUE(fixture.harness.advanceUntilAnswered(
      [&] { return view->statusText()->text() == shell::WebViewReviews::CONNECTION_ERROR_TEXT; }));
  EXPECT_FALSE(view->webView()->stage());
  EXPECT_FALSE(view->loaded());
}

TEST(HubTest, aBrokenDownloadedLauncherIsLoggedAndThePackagedOneShown) {
  HubFixture fixture;
  {
    // The inner block closes the stream, which flushes the bytes to disk before the hub looks for
    // the file.
    std::ofstream broken(fixture.storage() / MultiAppController::LAUNCHER_FILE, std::ios::binary);
    broken << "not a bundle";
  }
  MultiAppController& hub = fixture.startHubAndLauncher();
  ASSERT_TRUE(hub.comboPicker());
  EXPECT_EQ(hub.currentPage()->name(), "page_one");
  const auto errors = fixture.errors();
  ASSERT_FALSE(errors.empty());
  // The reason in brackets is left out of the comparison; the start and the end of the message are
  // checked separately.
  EXPECT_EQ(errors[0].rfind("The downloaded launcher could not be loaded (", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("; using the packaged one."), std::string::npos);
}

TEST(HubTest, aMissingLauncherIsLoggedAndLeavesTheStageEmpty) {
  HubFixture fixture("");
  MultiAppController& hub = fixture.startHub();
  // Gives the start delay and the failed load time to pass, since there is no event to wait for
  // when nothing appears.
  fixture.harness.advanceFrames(120);
  EXPECT_FALSE(hub.comboPicker());
  const auto errors = fixture.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("The launcher could not be loaded (", 0), 0u) << errors[0];
}

// A launcher bundle of the test's own: an empty manifest and the scene given.
void writeLauncher(const std::filesystem::path& path, const std::string& scene) {
  // The checks below return from this helper alone, so a failure is recorded while the calling
  // test goes on.
  const std::string manifest = "<manifest version=\"1\"></manifest>";
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_TRUE(zip) << error;
  // The pairs hold pointers to the two strings, not copies, which matters for the sources made
  // from them.
  for (const auto& [name, text] : {std::pair{"manifest.xml", &manifest}, std::pair{"scene.xml", &scene}}) {
    // The last argument, 0, means that libzip does not take over the buffer. It reads the text
    // when the archive is closed, so both strings must live until zip_close has returned.
    zip_source_t* source = zip_source_buffer(zip, text->data(), text->size(), 0);
    // On success the archive owns the source, so it is not freed here.
    ASSERT_GE(zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  ASSERT_EQ(zip_close(zip), 0);
}

// Builds a button whose name carries the module text exactly as given. The face is 80 high and the
// callers step y by 100, so the buttons do not overlap.
std::string gameButton(const std::string& module, int y) {
  return "<container name=\"btn_loadgame_" + module + "\" x=\"40\" y=\"" + std::to_string(y) +
         "\"><rect name=\"face\" width=\"200\" height=\"80\" color=\"#F08A24\"/></container>";
}

TEST(HubTest, aLauncherThatNamesALibraryByItsPathLoadsNothingAndItsOwnGamesStillRun) {
  HubFixture fixture("");
  // A library that is no game, once outside every folder of the app (by an absolute path) and once
  // beside the packaged files (by "../"); either would run its constructor if it were ever loaded.
  const std::filesystem::path data = fixture.harness.runtime().dataDirectory();
  // The name has no extension, like a module name in a launcher; the file copied next is this path
  // with ".so" added.
  const std::string absolute = (data / "outside" / "evil").string();
  std::filesystem::create_directories(data / "outside");
  std::filesystem::copy_file(LUMVAR_MARKER_LIBRARY, absolute + ".so");
  // The target lies outside the test's own data folder, where a copy from an earlier run may
  // remain, so overwriting is allowed.
  std::filesystem::copy_file(LUMVAR_MARKER_LIBRARY, fixture.appDirectory.parent_path() / "evil.so",
                             std::filesystem::copy_options::overwrite_existing);
  // The marker file is how a run of the library's constructor would show. The variable is set
  // before the launcher starts, so even an early load would leave its trace.
  const std::filesystem::path marker = data / "marker";
  ::setenv("LUMVAR_MARKER_FILE", marker.c_str(), 1);
  writeLauncher(fixture.appDirectory / MultiAppController::LAUNCHER_FILE,
                "<scene width=\"1024\" height=\"600\"><container name=\"page_one\">" + gameButton(absolute, 40) +
                    gameButton("../evil", 140) + gameButton("fixture", 240) + "</container></scene>");

  MultiAppController& hub = fixture.startHubAndLauncher();
  ASSERT_TRUE(hub.comboPicker());
  const std::string refusedAbsolute = "Error: btn_loadgame_" + absolute + " does not name one of the app's games ('" +
                                      absolute + "' is not a plain module name); the button does nothing.";
  const std::string refusedRelative =
      "Error: btn_loadgame_../evil does not name one of the app's games ('../evil' is not a plain module name); the "
      "button does nothing.";
  // The page is walked as the first child and again as the visible page.
  EXPECT_EQ(fixture.errors(),
            (std::vector<std::string>{refusedAbsolute, refusedRelative, refusedAbsolute, refusedRelative}));
  // A refused button is still on the page, so it is clicked as well. The frames that follow leave
  // time for a load to begin, and the launcher must stay with no loader made.
  for (const std::string& module : {absolute, std::string("../evil")}) {
    SCOPED_TRACE(module);
    fixture.harness.click("btn_loadgame_" + module);
    fixture.harness.advanceFrames(120);
    EXPECT_TRUE(hub.launcherOnStage());
    EXPECT_FALSE(hub.gameWrapper->gameLoader());
  }
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the library ran";

  // The third button is in the same launcher, so refusing its two neighbours must not stop a
  // plainly named game from running.
  ASSERT_TRUE(fixture.harness.click("btn_loadgame_fixture"));
  EXPECT_TRUE(fixture.gameShown());
  EXPECT_FALSE(std::filesystem::exists(marker));
  ::unsetenv("LUMVAR_MARKER_FILE");
}

}  // namespace

namespace {

// Reads in binary mode so that bundles and libraries keep their bytes. A file that cannot be
// opened gives an empty string, not an error.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The packaged hub descriptor with extra settings added to its description.
std::string hubDescriptor(const std::vector<std::pair<std::string, std::string>>& extra) {
  // The settings go in just before the closing description tag. If the tag were absent, find would
  // give npos and insert would throw std::out_of_range. Keys and values are inserted as they are,
  // so they must not contain XML markup.
  std::string text = readText(LUMVAR_HUB_DESCRIPTOR);
  std::string added;
  for (const auto& [key, value] : extra) added += "<text aaa:lang=\"" + key + "\">" + value + "</text>";
  text.insert(text.find("</description>"), added);
  return text;
}

// The statistics requests of that stat that reached the stub, as "data" texts, once the loop has sent
// as many as wanted (the stub answers in real time).
std::vector<std::string> statsAtStub(HubFixture& fixture, const shell::testing::BackendStub& backend, const char* stat,
                                     std::size_t wanted) {
  // The list is rebuilt on each poll, so a request seen twice is not counted twice. If the wait
  // ends early the shorter list is returned, and the caller's comparison shows what was there.
  std::vector<std::string> out;
  rt::testing::pumpUntil(fixture.harness.loop(), [&] {
    out.clear();
    for (const auto& request : backend.requestsTo(shell::testing::BackendStub::LOG_STAT)) {
      std::string statText, data;
      for (const auto& [key, value] : request.queryParams) {
        if (key == "stat") statText = value;
        if (key == "data") data = value;
      }
      if (statText == stat) out.push_back(data);
    }
    return out.size() >= wanted;
  });
  return out;
}

TEST(HubEndToEnd, thePackagedHubShowsItsLauncherRunsLumvarQuitsBackAndRunsTheFixtureGame) {
  shell::testing::BackendStub backend;
  // No daily files are offered, so the hub asks once and goes on with its packaged launcher.
  backend.setDailyLevels("tzm", {});
  backend.endpoint("/newsfeed/desktop/news", [](const shell::testing::BackendStub::Request&) {
    return shell::testing::BackendStub::Reply{.body = "<html><title>News</title></html>"};
  });
  HubFixture fixture(LUMVAR_PACKAGED_LAUNCHER);
  // The real data service is installed before the start, so the requests made from then on reach
  // the stub backend.
  shell::ShellServices::current().gameData = std::make_shared<shell::QVGameDataAPI>();
  fixture.startWithDescriptor(hubDescriptor(backend.settings()));
  MultiAppController& hub = fixture.hub();
  // The lambda holds its own share of the trace, so it stays valid however long the hub or the
  // wrapper keeps the function.
  shell::LogFn record = [trace = fixture.trace](const std::string& text, int level) {
    trace->push_back((level == 0 ? "log: " : "log2: ") + text);
  };
  // Hub and game wrapper log separately, so both need the recorder. Texts logged during the start
  // above are not in the trace.
  hub.log = record;
  hub.gameWrapper->log = record;
  rt::testing::Harness& harness = fixture.harness;

  // The daily levels are asked for first (setting dup), then the launcher shows.
  ASSERT_TRUE(fixture.harness.advanceUntilAnswered([&] { return hub.comboPicker() != nullptr; }));
  EXPECT_EQ(backend.requestsTo(shell::testing::BackendStub::dailyLevelPath("tzm")).size(), 1u);
  // The index is evaluated only when the check fails, which is when the list has an entry.
  EXPECT_TRUE(fixture.errors().empty()) << fixture.errors()[0];
  EXPECT_EQ(hub.currentPage()->name(), "page_main");
  EXPECT_EQ(hub.playerName(), "Player");
  // The More games button names the hub, so its page has a whole address before any game is ready.
  EXPECT_EQ(hub.gameWrapper->gameId.value_or("<none>"), "com.quorvel.hub");
  // The packaged developer name shows the device-id field while it is typed as the player's name.
  const auto developer = shell::ALSettings::getSetting(MultiAppController::DEVELOPER_NAME_SETTING);
  // An unset or empty developer name would make the typing test below meaningless, so the test
  // stops here in that case.
  ASSERT_TRUE(developer && !developer->empty());
  auto nameField = std::dynamic_pointer_cast<rt::TextField>(hub.comboPicker()->findByName("txt_playerName"));
  auto idField = hub.comboPicker()->findByName("txt_deviceId");
  ASSERT_TRUE(nameField && idField);
  harness.stage().setFocus(nameField);
  nameField->setText("");
  harness.typeText(*developer);
  EXPECT_TRUE(idField->visible());
  // The name is cleared before focus is lost, so the developer name is not stored as the player's
  // and the default comes back.
  nameField->setText("");
  harness.stage().setFocus(nullptr);
  EXPECT_FALSE(idField->visible());
  EXPECT_EQ(hub.playerName(), "Player");
  ASSERT_TRUE(hub.webViewReview());
  ASSERT_TRUE(fixture.harness.advanceUntilAnswered([&] { return hub.webViewReview()->loaded(); }));
  harness.advanceFrames(2);
  harness.writePng("hub.png");

  const rt::ScaleMode launcherMode = harness.stage().scaleMode();
  // The test later forces ExactFit. If the launcher already used it, finding the old mode after
  // the quit would prove nothing.
  ASSERT_NE(launcherMode, rt::ScaleMode::ExactFit);

  // Lumvar from its card: the splash, then the game; the launcher hidden meanwhile.
  ASSERT_TRUE(harness.click("btn_loadgame_lumvar"));
  EXPECT_FALSE(hub.launcherOnStage());
  ASSERT_TRUE(fixture.gameShown());
  ASSERT_TRUE(hub.gameWrapper->gameId);
  const std::string lumvarId = *hub.gameWrapper->gameId;
  // Statistic 31 is sent when a game has loaded, with the game's id as its data; 32 follows when
  // it is unloaded, with the id, a comma and more text.
  EXPECT_EQ(statsAtStub(fixture, backend, "31", 1), (std::vector<std::string>{lumvarId}));
  // This shared pointer keeps the module object alive after its loader is gone, so its state can
  // still be read.
  std::shared_ptr<rt::Module> module = hub.gameWrapper->gameLoader()->module();
  // As the game host does for a game that does not fit the screen.
  harness.stage().setScaleMode(rt::ScaleMode::ExactFit);

  // The game's quit brings the launcher back; the module goes on the next turn.
  hub.gameWrapper->onGameApiEvent(GameWrapper::REQUEST_QUIT_GAME, lumvarId, {});
  EXPECT_TRUE(hub.launcherOnStage());
  EXPECT_EQ(harness.stage().getChildIndex(hub.comboPickerLoader().get()), 0);
  EXPECT_EQ(harness.stage().scaleMode(), launcherMode) << "the launcher's own scale mode again";
  // The quit is asked for from within the game's own call, so the module closes on the next turn
  // of the loop and not under the code that is running.
  harness.advanceFrames(1);
  EXPECT_EQ(module->state(), rt::Module::State::Closed);
  // Quitting a game returns to the launcher; it must not stop the app's loop.
  EXPECT_FALSE(harness.loop().stopRequested());
  const auto unloaded = statsAtStub(fixture, backend, "32", 1);
  ASSERT_EQ(unloaded.size(), 1u);
  EXPECT_EQ(unloaded[0].rfind(lumvarId + ",", 0), 0u) << unloaded[0];

  // The second game, as a launcher button of that module name runs it.
  shell::StartGameCommand fixtureGame(hub.gameModulePath("fixture"), hub);
  EXPECT_EQ(fixtureGame.getLabel(), "StartGameCommand: " + (fixture.appDirectory / "fixture.so").string());
  fixtureGame.execute();
  EXPECT_FALSE(hub.launcherOnStage());
  ASSERT_TRUE(fixture.gameShown());
  // The stub keeps what it received, so the list has both loads in order and the wanted count is
  // 2.
  EXPECT_EQ(statsAtStub(fixture, backend, "31", 2), (std::vector<std::string>{lumvarId, "Fixture Game"}));
  fixture.apiClass()->call("send", {"qvRequestQuitGame"});
  const auto bothUnloaded = statsAtStub(fixture, backend, "32", 2);
  ASSERT_EQ(bothUnloaded.size(), 2u);
  EXPECT_EQ(bothUnloaded[1].rfind("Fixture Game,", 0), 0u) << bothUnloaded[1];
  EXPECT_TRUE(hub.launcherOnStage());
  harness.advanceFrames(1);
  EXPECT_FALSE(harness.loop().stopRequested());
  EXPECT_TRUE(fixture.errors().empty());
}

}  // namespace

namespace {

std::string hexOf(const unsigned char* bytes, std::size_t size) {
  // libsodium writes two digits per byte and a closing zero, so the buffer has one extra
  // character, which pop_back removes. A 64-byte signature needs 129 characters and gives 128
  // digits.
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

TEST(HubDailyLevels, aDownloadedLauncherIsShownAndADownloadedGameRunsOnlyWhenSigned) {
  // sodium_init returns 1 when the library is already initialised, so any result from 0 up is
  // accepted.
  ASSERT_GE(sodium_init(), 0);
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES], secretKey[crypto_sign_SECRETKEYBYTES];
  // The key pair is made anew for each run. The hub learns the public key through the dlk setting,
  // and the secret key stays in this test.
  crypto_sign_keypair(publicKey, secretKey);
  const std::string launcher = readText(LUMVAR_PACKAGED_LAUNCHER);
  const std::string game = readText(LUMVAR_FIXTURE_REAL_GAME);
  unsigned char signature[crypto_sign_BYTES];
  // The signature covers the whole file and is kept apart from it, so the game's bytes are served
  // unchanged in both passes.
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(game.data()), game.size(), secretKey);
  using shell::DownloadedFiles;

  for (bool signedGame : {true, false}) {
    SCOPED_TRACE(signedGame ? "signed" : "unsigned");
    shell::testing::BackendStub backend;
    // The launcher is listed without a signature in both passes and is still taken, because it is
    // data. The game is native code, and its signature is the one thing that differs between the
    // passes.
    backend.setDailyLevels("tzm", {{"combopicker.dat", launcher},
                                   {"lumvar.so", game, "", "", signedGame ? hexOf(signature, sizeof signature) : ""}});
    HubFixture fixture;  // the tests' launcher and the fixture game are the packaged ones
    MultiAppController& hub = fixture.startHub(
        {{"dup", ""}, {"sdb", backend.statisticsBase()}, {"dlk", hexOf(publicKey, sizeof publicKey)}, {"dbg", "logcat"}});
    ASSERT_TRUE(fixture.harness.advanceUntil([&] { return hub.dailyLevelUpdater() != nullptr; }, 60));
    auto screen = hub.dailyLevelUpdater()->screen();
    EXPECT_TRUE(screen->onStage());
    // The portrait screen on the hub's landscape stage: fitted, centred, its edges carried on.
    EXPECT_EQ(screen->y(), 0);
    // The screen is 1024 high and the stage 600, so the scale is 600 / 1024, about 0.586, and the
    // top edge stays at 0.
    EXPECT_NEAR(screen->scaleX(), 600.0 / 1024.0, 1e-9);
    if (signedGame) fixture.harness.writePng("daily-levels-landscape.png");
    ASSERT_TRUE(fixture.harness.advanceUntilAnswered([&] { return hub.comboPicker() != nullptr; }));
    EXPECT_FALSE(screen->onStage());
    // The downloaded launcher (data, no signature needed) replaced the tests' own.
    EXPECT_EQ(hub.currentPage()->name(), "page_main");

    ASSERT_TRUE(fixture.harness.click("btn_loadgame_lumvar"));
    // The two places the game can come from. A signed download is in storage and is loaded from
    // there; an unsigned one must leave no file in storage, and the packaged library runs instead.
    const std::string stored = (fixture.storage() / "lumvar.so").string();
    const std::string packaged = (fixture.appDirectory / "lumvar.so").string();
    EXPECT_TRUE(fixture.traced("native QVGameWrapper: Loading game:" + (signedGame ? stored : packaged)));
    EXPECT_EQ(std::filesystem::exists(stored), signedGame);
    ASSERT_TRUE(fixture.gameShown());
    // The refusal is logged with its reason, and the game is shown all the same, as the check
    // above requires in both passes.
    if (!signedGame)
      EXPECT_TRUE(fixture.traced("log2: The new daily file lumvar.so was not taken (it is not signed); the current "
                                 "one stays."));
  }
}

}  // namespace
