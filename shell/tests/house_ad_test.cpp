/*
 * Runs the house ad, a menu dialogue built from an XML bundle, inside a started shell and checks
 * when it shows, which menu it shows and what it reports. A fixture serves the bundle from a
 * loopback stub, starts the shell, adds a recording ad provider and creates the ad. Tests then
 * drive it through ad requests, action strings and button clicks. Results are read from the shown
 * menu, the class-wide path of steps and a trace that the fake store and fake provider both write
 * to. The ad manager, the path and the stop-ads flag are static, so tests reset the manager before
 * building an ad and drop the ad before resetting it again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BackendStub.h"
#include "PromoFixture.h"
#include "apis/DeviceSharedObject.h"
#include "art/ScreenArt.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/adservices/HouseXMLAd.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"
#include "qvgamewrapper/menu/MenuScreen.h"
#include "qvgamewrapper/menu/MenuScreenManager.h"
#include "qvgamewrapper/overlays/XMLOverlay.h"
#include "rt/testing/StubServer.h"

using shell::ActionManager;
using shell::HouseXMLAd;
using shell::IntersitialAdBase;
using shell::IntersitialAdManager;
using shell::OverlayManager;
using shell::QVGameWrapper;
using shell::testing::FakeDeviceStore;
using shell::testing::PromoFixture;
using shell::testing::Trace;
using Lines = std::vector<std::string>;

namespace {

// A device store that also records the events it is asked to send.
class EventStore : public FakeDeviceStore {
public:
  // The base class is initialised before the member, so it gets a copy of the trace and the
  // parameter is moved from only afterwards.
  explicit EventStore(Trace trace) : FakeDeviceStore(trace), trace_(std::move(trace)) {}
  void transmitEvent(const std::string& event, nlohmann::json data) override {
    // The JSON is dumped on one line with its keys in alphabetical order, and a number held as a
    // double keeps its ".0". Expected trace lines must be written in that form, such as
    // "sessionId" before "userPath".
    trace_->push_back("store.event " + event + " " + data.dump());
  }

private:
  Trace trace_;
};

// Hands the shell a recording store whatever the arguments of the request are, and keeps the
// latest one in a public field that shares ownership with the caller.
class EventStoreService : public shell::IDeviceStoreService {
public:
  explicit EventStoreService(Trace trace) : trace_(std::move(trace)) {}
  std::shared_ptr<shell::IDeviceStore> prefetch(const std::string&, const std::string&,
                                                const std::optional<std::string>&) override {
    return store = std::make_shared<EventStore>(trace_);
  }
  std::shared_ptr<EventStore> store;

private:
  Trace trace_;
};

// A network of the random pool: notes each request it gets.
class PoolAd : public IntersitialAdBase {
public:
  // Unlike the house ad this provider has no assets to wait for, so a "pool" line in the trace
  // proves that the manager chose it for that request.
  explicit PoolAd(Trace trace) : IntersitialAdBase("pool"), trace_(std::move(trace)) {}
  void showAd(const std::string& location) override { trace_->push_back("pool " + location); }

private:
  Trace trace_;
};

// A small document with one menu per rule under test. Menu 5 is the gameWin menu and has no
// buttons, and menu 11 switches on to menu 10 as it is entered. The root buttons sit at (0,0),
// (200,0) and (0,100) with a size of 100 by 50, so they do not overlap and a click by name hits
// just one.
const char* const RULES_DOCUMENT = R"(<promotion>
  <config backgroundColor="0x102030" backgroundAlpha=".5" width="400" height="300" defaultMenu="root" gameWin="5"/>
  <menu id="root">
    <item type="button" medium="rect" name="to2" width="100" height="50" action="showMenu,2"/>
    <item type="button" medium="rect" name="to10" x="200" width="100" height="50" action="showMenu,10"/>
    <item type="button" medium="rect" name="to11" y="100" width="100" height="50" action="showMenu,11"/>
  </menu>
  <menu id="2"><item type="button" medium="rect" name="back" width="100" height="50" action="back"/></menu>
  <menu id="5"/>
  <menu id="10"/>
  <menu id="11"><enterAction action="showMenu,10"/></menu>
</promotion>)";

// The shell started with the house ad's bundle served by a loopback stub: the packaged one, or a
// document of the test's own.
class HouseAdFixture : public PromoFixture {
public:
  // An empty document selects the packaged bundle. With holdBundle the stub keeps its reply back
  // until server.release(), which lets a test act while the download is still under way.
  explicit HouseAdFixture(const std::string& document = "", bool withStore = true, bool holdBundle = false) {
    // Providers live in class-wide state, so those of an earlier test have to go before this shell
    // adds its own; otherwise the turns counted by the tests would shift.
    IntersitialAdManager::reset();
    const std::string route = std::string(HouseXMLAd::BUNDLE_PATH) + "conversation.dat";
    std::filesystem::path bundle;
    if (document.empty()) {
      bundle = std::filesystem::path(LUMVAR_PACKAGED_DATA) / "conversation.dat";
    } else {
      // The test's document is packed as data.xml next to a manifest that lists it, so it passes
      // through the same download and unpacking as the packaged bundle.
      bundle = pack("conversation", {{"manifest.xml", manifest({{"data.xml", "data.xml"}})}, {"data.xml", document}},
                    harness.runtime().dataDirectory() / "served-conversation.dat");
    }
    std::ifstream in(bundle, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    server.route(route, rt::testing::StubReply{.status = 200, .body = bytes, .hold = holdBundle});
    // The recording service is put in place before startShell, so a store requested during
    // start-up is already one that writes to the trace.
    stores = std::make_shared<EventStoreService>(trace);
    shell::ShellServices::current().deviceStore = stores;
    // Both address settings point at the stub, which keeps the downloads on the loopback. The
    // value "skip" for dso starts the shell without a device store, and the trace then holds no
    // "store." lines.
    startShell({{"ctx", "googleplay"}, {"abb", server.baseUrl() + "/"}, {"sdb", server.baseUrl() + "/"},
                {"dso", withStore ? "" : "skip"}});
    // The pool provider goes in before the house ad is created. With these two, requests a, b and
    // c go to the pool, the house ad and the pool.
    pool = std::make_shared<PoolAd>(trace);
    IntersitialAdManager::includeAdProvider(pool);
    ad = HouseXMLAd::create();
  }
  // The body runs before the members are destroyed, so the ad and the manager's providers are let
  // go while the stub server and the shell still exist.
  ~HouseAdFixture() {
    ad.reset();
    IntersitialAdManager::reset();
  }

  // True means that loading has ended, not that it succeeded: a bundle that failed to load ends
  // the wait as well.
  bool loaded() {
    return harness.advanceUntil([&] { return !shell::AssetLibrary::loading(); }, 3000);
  }
  // The id of the menu the dialogue shows, or "<hidden>".
  std::string shown() const {
    // Both checks come before the menu is read, because the dialogue can be hidden and currentMenu
    // can be null.
    if (!ad->showing() || !ad->menuManager()->currentMenu) return "<hidden>";
    return ad->menuManager()->currentMenu->renderData.attribute("id").value();
  }

  rt::testing::StubServer server;
  std::shared_ptr<EventStoreService> stores;
  std::shared_ptr<PoolAd> pool;
  std::shared_ptr<HouseXMLAd> ad;
};

TEST(HouseXMLAdTest, theHouseAdTakesTheSecondRequestAndTheEndOfGameShowingStartsAtItsGameWinMenu) {
  HouseAdFixture f(RULES_DOCUMENT);
  ASSERT_TRUE(f.loaded());
  EXPECT_TRUE(HouseXMLAd::active);
  EXPECT_EQ(f.debugOf("Created Ad Provider:housexml").size(), 1u);
  // The first request is the pool's turn, so the dialogue stays hidden; the second one opens it at
  // defaultMenu, "root".
  IntersitialAdManager::showAd("a");
  EXPECT_EQ(f.shown(), "<hidden>");
  IntersitialAdManager::showAd("b");
  EXPECT_EQ(f.shown(), "root");
  // On top of everything, centred with the margin: min(1024 / 400, 600 / 300) / 1.2.
  rt::Stage& stage = f.harness.stage();
  EXPECT_EQ(stage.getChildIndex(f.ad->container().get()), static_cast<int>(stage.numChildren()) - 1);
  // The width would allow 1024 / 400 = 2.56 and the height 600 / 300 = 2, so the height decides.
  // Divided by the margin of 1.2 the scale is about 1.667, the dialogue measures about 667 by 500,
  // and its corner lies near (178.7, 50).
  EXPECT_DOUBLE_EQ(f.ad->menuManager()->scaleX(), 2 / 1.2);
  EXPECT_DOUBLE_EQ(f.ad->menuManager()->x(), (1024 - 400 * 2 / 1.2) / 2);
  EXPECT_DOUBLE_EQ(f.ad->menuManager()->y(), (600 - 300 * 2 / 1.2) / 2);
  IntersitialAdManager::showAd("c");
  EXPECT_EQ(f.traceOf("pool"), (Lines{"pool a", "pool c"}));
  // The dialogue is closed first, so the end-of-game call opens it anew and the log shows a second
  // start, this time at menu 5.
  ActionManager::doAction("closeAd");
  IntersitialAdManager::gameEnd();
  EXPECT_EQ(f.shown(), "5");
  EXPECT_EQ(f.debugOf("ConversationStart::"), (Lines{"ConversationStart:: root", "ConversationStart:: 5"}));
}

TEST(HouseXMLAdTest, aGameWinRequestMadeWhileTheBundleIsLoadingIsShownWhenItArrives) {
  HouseAdFixture f(RULES_DOCUMENT, true, true);
  // A "gameWin" request goes to the house ad even as the very first request, where an ordinary
  // location would be the pool's turn. It has to be remembered, since there are no menus to show
  // yet.
  IntersitialAdManager::showAd("gameWin");
  f.harness.advanceFrames(5);
  EXPECT_FALSE(f.ad->assetsLoaded());
  EXPECT_EQ(f.shown(), "<hidden>");
  // Verbs that arrive before the bundle run; only the menu switches wait for its menus.
  ActionManager::doAction("showMenu,2;back;logPath,early;disableAds;closeAd");
  // The early showMenu and back leave no step in the path, while the other three verbs each add
  // theirs at once. closeAd adds "closed" and sends its event although the dialogue has not been
  // on the screen.
  EXPECT_EQ(HouseXMLAd::userPath, (Lines{"early", "disableAds", "closed"}));
  EXPECT_EQ(f.traceOf("store.set air."), Lines{"store.set air.com.quorvel.lumvar_disableAds=\"true\""});
  EXPECT_EQ(f.traceOf("store.event").size(), 1u);
  EXPECT_TRUE(f.debugOf("showMenu::").empty());
  ASSERT_TRUE(f.server.waitForRequests(2, 5000));
  f.server.release();
  ASSERT_TRUE(f.loaded());
  // The remembered request survives the closeAd that ran in between and opens menu 5 once the
  // bundle is there. The stop-ads flag is set by now although the path has no step for menu 10.
  EXPECT_EQ(f.shown(), "5");
  EXPECT_TRUE(IntersitialAdManager::skipOfferToStopAds);
  EXPECT_EQ(HouseXMLAd::userPath, (Lines{"early", "disableAds", "closed", "5"}));
}

TEST(HouseXMLAdTest, anOverlaysOptOutAndPathStepsAreKeptWhileTheBundleDownloadsAndAfterItFailed) {
  const std::string overlay = R"(<promotion><config type="overlay" visibleOn="main_menu"/><menu id="root">
    <item type="button" medium="rect" name="optOut" width="100" height="50" action="logPath,optOut;disableAds"/>
  </menu></promotion>)";
  // The two passes differ in the route alone. Without a route the stub refuses the bundle and the
  // load fails; with a held reply the download stays open for the whole pass.
  for (const bool failed : {false, true}) {
    SCOPED_TRACE(failed ? "the bundle failed" : "the bundle is downloading");
    PromoFixture f;
    IntersitialAdManager::reset();
    rt::testing::StubServer server;
    if (!failed) server.route(std::string(HouseXMLAd::BUNDLE_PATH) + "conversation.dat", rt::testing::StubReply{.hold = true});
    f.startShell({{"ctx", "googleplay"}, {"abb", server.baseUrl()}, {"sdb", server.baseUrl() + "/"}});
    f.pack("optOut", {{"manifest.xml", PromoFixture::manifest({{"optOut.xml", "optOut.xml"}})}, {"optOut.xml", overlay}});
    // As start-up does: the overlays first, then the house ad.
    OverlayManager::registerOverlay("optOut");
    auto ad = HouseXMLAd::create();
    if (failed) {
      ASSERT_TRUE(f.settle());
      EXPECT_EQ(f.debugOf("House ad assets failed to load").size(), 1u);
    } else {
      // The held reply keeps the library loading, so waiting for it to become idle would not end.
      // This branch waits for the overlay's own assets instead.
      ASSERT_TRUE(f.harness.advanceUntil([] { return OverlayManager::getInstance().overlayList().front()->assetsLoaded(); },
                                         600));
    }
    OverlayManager::checkOverlaysWithGameLocation("main_menu");
    ASSERT_TRUE(f.harness.click("optOut"));
    EXPECT_FALSE(ad->assetsLoaded());
    // The steps come from the overlay, whose menu adds "root" and whose button adds the other two.
    // The path is shared with the house ad, which records them without having its own menus.
    EXPECT_EQ(HouseXMLAd::userPath, (Lines{"root", "optOut", "disableAds"}));
    EXPECT_EQ(f.traceOf("store.set air."), Lines{"store.set air.com.quorvel.lumvar_disableAds=\"true\""});
    // The ad and the manager are cleared within the loop, so the next pass starts with no provider
    // left over. The held reply is released last, before the stub is destroyed.
    ad.reset();
    IntersitialAdManager::reset();
    server.release();
  }
}

TEST(HouseXMLAdTest, aBundleThatNeverArrivesTakesItsTurnsAndShowsNothing) {
  PromoFixture f;
  IntersitialAdManager::reset();
  rt::testing::StubServer server;
  f.startShell({{"ctx", "googleplay"}, {"abb", server.baseUrl()}, {"sdb", server.baseUrl() + "/"}});
  auto pool = std::make_shared<PoolAd>(f.trace);
  IntersitialAdManager::includeAdProvider(pool);
  auto ad = HouseXMLAd::create();
  ASSERT_TRUE(f.harness.advanceUntil([] { return !shell::AssetLibrary::loading(); }, 3000));
  // With the pool first in line, "a" is its turn and "b" is the house ad's, while "gameWin" goes
  // to the house ad out of turn.
  for (const char* location : {"a", "b", "gameWin"}) IntersitialAdManager::showAd(location);
  EXPECT_FALSE(ad->showing());
  // A missing bundle does not hand the turn on: request "b" is used up without reaching the pool,
  // and the failure is logged once, not once per request.
  EXPECT_EQ(f.traceOf("pool"), Lines{"pool a"});
  EXPECT_EQ(f.debugOf("House ad assets failed to load").size(), 1u);
  ad.reset();
  IntersitialAdManager::reset();
}

TEST(HouseXMLAdTest, backShowsTheSecondToLastPathEntryAndAShortPathDoesNothing) {
  HouseAdFixture f(RULES_DOCUMENT);
  ASSERT_TRUE(f.loaded());
  // Back needs two entries in the path. With an empty path it neither shows a menu nor adds a
  // step.
  ActionManager::doAction("back");
  EXPECT_TRUE(HouseXMLAd::userPath.empty());
  f.ad->showAd("x");
  ASSERT_TRUE(f.harness.click("to2"));
  EXPECT_EQ(HouseXMLAd::userPath, (Lines{"root", "2"}));
  ASSERT_TRUE(f.harness.click("back"));
  EXPECT_EQ(f.shown(), "root");
  // Back adds the menu it returns to instead of removing the last step. From root, 2 it goes to
  // root and the path becomes root, 2, root; the next back therefore finds 2 as the second to last
  // entry and goes forward again.
  EXPECT_EQ(HouseXMLAd::userPath, (Lines{"root", "2", "root"}));
  ActionManager::doAction("back");
  EXPECT_EQ(f.shown(), "2");
  // Back or a switch onto a step that is no menu keeps the menu shown, whose buttons still work; the
  // path does not grow and the log says so once.
  ActionManager::doAction("logPath,thinking;logPath,more");
  // The path now ends in 2, thinking, more, so "thinking" is the target of back. Since a refused
  // switch adds no step, the second back meets the same target.
  const Lines path = HouseXMLAd::userPath;
  ActionManager::doAction("back;back;showMenu,thinking;showMenuconversationAd,thinking");
  EXPECT_EQ(f.shown(), "2");
  EXPECT_EQ(HouseXMLAd::userPath, path);
  int told = 0;
  // The comparison yields a bool that is added as 0 or 1. Four attempts were made, by back and by
  // both switching verbs, yet a single line is expected.
  for (const auto& line : f.harness.log()) told += line.text.find("have no menu \"thinking\"") != std::string::npos;
  EXPECT_EQ(told, 1);
  ASSERT_TRUE(f.harness.click("back"));
  EXPECT_EQ(f.shown(), "2");
  EXPECT_EQ(f.debugOf("showMenu:: thinking").size(), 0u);
}

TEST(HouseXMLAdTest, backOntoAnOverlaysMenuInThePathLeavesThePackagedDialogueUsable) {
  HouseAdFixture f;
  // A stand-in for the game that hears taps (a shape alone takes none).
  auto game = rt::make<rt::Container>();
  game->graphics().beginFill(0x336699);
  game->graphics().drawRect(0, 0, 1024, 600);
  game->graphics().endFill();
  // Index 0 puts the game under whatever the shell adds to the stage, so a click reaches it only
  // where no dialogue covers it.
  f.harness.stage().addChildAt(game, 0);
  int gameClicks = 0;
  game->addEventListener(rt::events::CLICK, [&](rt::Event&) { ++gameClicks; });
  shell::GameConfig::set("notifyChannel", "puzzleNews");
  f.usePackagedBundle("notifyDynamic");
  OverlayManager::registerOverlay("notifyDynamic");
  ASSERT_TRUE(f.loaded());
  // The game reports "game_end": the end-of-game showing, then the overlays of that state.
  IntersitialAdManager::gameEnd();
  OverlayManager::checkOverlaysWithGameLocation("game_end");
  // Both dialogues write to the one path: 5 is the house ad's gameWin menu and 102 is the menu of
  // the overlay shown after it.
  EXPECT_EQ(HouseXMLAd::userPath, (Lines{"5", "102"}));
  ASSERT_TRUE(f.harness.click("rate"));
  EXPECT_EQ(f.shown(), "2");
  // The step before is the overlay's menu, which the house ad's document does not have.
  ASSERT_TRUE(f.harness.click("back"));
  // Rate made the path 5, 102, 2, so back aims at 102. The house ad has no such menu, so it stays
  // at 2 and the path does not grow.
  EXPECT_EQ(f.shown(), "2");
  EXPECT_EQ(HouseXMLAd::userPath, (Lines{"5", "102", "2"}));
  ASSERT_TRUE(f.harness.click("close"));
  EXPECT_FALSE(f.ad->showing());
  // A tap away from the buttons has to reach the game once the dialogue is closed. A covering
  // layer left on the stage would swallow it and the count would stay 0.
  f.harness.clickAt(100, 500);
  EXPECT_EQ(gameClicks, 1);
}

TEST(HouseXMLAdTest, closeAdSendsTheWholePathEachTime) {
  HouseAdFixture f(RULES_DOCUMENT);
  ASSERT_TRUE(f.loaded());
  // The number is below 2^53, so a double holds it exactly. The event's JSON shows it with ".0",
  // while the log line prints it as a whole number.
  QVGameWrapper::sessionId = 1700000000123;
  f.ad->showAd("x");
  ActionManager::doAction("logPath,hello;closeAd");
  EXPECT_FALSE(f.ad->showing());
  f.ad->showAd("x");
  ActionManager::doAction("closeAd");
  // Closing does not clear the path. The second event repeats root, hello, closed and adds the
  // steps of the second showing, so a reader of these events must not add them up.
  EXPECT_EQ(f.traceOf("store.event"),
            (Lines{R"(store.event conversationAd2 {"sessionId":1700000000123.0,"userPath":["root","hello","closed"]})",
                   R"(store.event conversationAd2 {"sessionId":1700000000123.0,"userPath":["root","hello","closed","root","closed"]})"}));
  EXPECT_EQ(f.debugOf("closeAd:: "), (Lines{"closeAd:: 1700000000123 - root,hello,closed",
                                            "closeAd:: 1700000000123 - root,hello,closed,root,closed"}));
}

TEST(HouseXMLAdTest, aSessionIdWithAFractionIsLoggedInItsShortestForm) {
  HouseAdFixture f(RULES_DOCUMENT);
  ASSERT_TRUE(f.loaded());
  // One half has an exact binary form, so the expected text "0.5" does not depend on rounding.
  QVGameWrapper::sessionId = 0.5;
  f.ad->showAd("x");
  ActionManager::doAction("closeAd");
  EXPECT_EQ(f.debugOf("closeAd:: "), (Lines{"closeAd:: 0.5 - root,closed"}));
}

TEST(HouseXMLAdTest, closeAdPostsTheWholePathToTheDeviceStoreServer) {
  shell::testing::BackendStub backend;  // outlives the client
  PromoFixture f;
  IntersitialAdManager::reset();
  std::ifstream in(std::filesystem::path(LUMVAR_PACKAGED_DATA) / "conversation.dat", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  backend.endpoint(std::string(HouseXMLAd::BUNDLE_PATH) + "conversation.dat",
                   [bytes](const rt::testing::StubRequest&) { return rt::testing::StubReply{200, bytes}; });
  // Replaces the recording service with the one that talks to a server, and does so before
  // startShell for the same reason as in the fixture.
  shell::ShellServices::current().deviceStore = std::make_shared<shell::DeviceStoreService>();
  auto settings = backend.settings();
  settings.push_back({"ctx", "googleplay"});
  settings.push_back({"abb", backend.statisticsBase()});
  f.startShell(settings);
  auto ad = HouseXMLAd::create();
  ASSERT_TRUE(f.harness.advanceUntil([&] { return ad->assetsLoaded(); }, 3000));
  ad->showAd("gameWin");
  ASSERT_TRUE(f.harness.click("rate"));
  ActionManager::doAction("logPath,rateLater;closeAd");
  // The event travels over a real loopback connection, so it reaches the stub some time after
  // closeAd returns and the loop has to run until then.
  ASSERT_TRUE(f.harness.advanceUntil([&] { return !backend.events().empty(); }, 3000));
  const nlohmann::json event = backend.events().front();
  EXPECT_EQ(event["event"], "conversationAd2");
  EXPECT_EQ(event["data"]["userPath"], (nlohmann::json{"5", "2", "rateLater", "closed"}));
  EXPECT_EQ(event["data"]["sessionId"].get<double>(), QVGameWrapper::sessionId);
  ad.reset();
  IntersitialAdManager::reset();
}

// The flag depends on the way menu 10 is reached, not on the menu alone. A click on a button whose
// action is showMenu,10 leaves it unset; the enter action of menu 11, a direct action call and
// back set it.
TEST(HouseXMLAdTest, menuTenSetsTheStopAdsFlagOnlyThroughThePlainVerb) {
  struct Case {
    std::string how;
    bool skip;
  };
  const Case cases[] = {{"button to10", false}, {"button to11", true}, {"action showMenu,10", true}, {"back", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The cases share one test and the path is static, so it is reset before each case; steps left
    // from the one before would change where back leads.
    HouseXMLAd::reset();
    HouseAdFixture f(RULES_DOCUMENT);
    ASSERT_TRUE(f.loaded());
    f.ad->showAd("x");
    EXPECT_FALSE(IntersitialAdManager::skipOfferToStopAds);
    if (c.how == "button to10") ASSERT_TRUE(f.harness.click("to10"));
    if (c.how == "button to11") ASSERT_TRUE(f.harness.click("to11"));
    if (c.how == "action showMenu,10") ActionManager::doAction("showMenu,10");
    if (c.how == "back") {
      // The click on to10 leaves the flag unset and the switch to menu 2 makes the path root, 10,
      // 2. The back button then returns to 10, and it is this step that sets the flag.
      ASSERT_TRUE(f.harness.click("to10"));
      ActionManager::doAction("showMenuconversationAd,2");
      ASSERT_TRUE(f.harness.click("back"));
    }
    EXPECT_EQ(f.shown(), "10");
    EXPECT_EQ(IntersitialAdManager::skipOfferToStopAds, c.skip);
  }
}

TEST(HouseXMLAdTest, disableAdsStoresTheSwitchAndOpenAppRunsBothOwnersHandlers) {
  {
    HouseAdFixture f(RULES_DOCUMENT);
    ASSERT_TRUE(f.loaded());
    ActionManager::doAction("disableAds");
    EXPECT_EQ(f.traceOf("store.set air."), Lines{"store.set air.com.quorvel.lumvar_disableAds=\"true\""});
    EXPECT_TRUE(f.traceOf("store.flush").empty());
  }
  {
    // The second part begins from cleared promotion state and asks for the overlay manager as
    // well, so both owners of the openApp verb are present.
    PromoFixture::resetPromotions();
    OverlayManager::getInstance();
    HouseAdFixture f(RULES_DOCUMENT, false);
    ASSERT_TRUE(f.loaded());
    OverlayManager::getInstance();
    f.ad->showAd("x");
    ActionManager::doAction("disableAds;openApp,https://play.google.com/store/apps/details?id=com.quorvel.other;closeAd");
    // Without a store nothing is written, yet disableAds still adds its step to the path. The
    // openApp verb is handled by both owners but opens the address just once.
    EXPECT_TRUE(f.traceOf("store.").empty());
    EXPECT_EQ(f.debugOf("Opening app:").size(), 1u);
    EXPECT_EQ(HouseXMLAd::userPath,
              (Lines{"root", "disableAds", "openingApp_https://play.google.com/store/apps/details?id=com.quorvel.other",
                     "closed"}));
    EXPECT_EQ(f.opener->urls(), Lines{"https://play.google.com/store/apps/details?id=com.quorvel.other"});
  }
}

TEST(HouseXMLAdTest, thePackagedConversationStartsOverTheGameAndLeadsThroughItsMenus) {
  HouseAdFixture f;
  auto game = rt::make<rt::Container>();
  auto background = game::art::makeBackground();
  background->setWidth(1024);
  background->setHeight(600);
  game->addChild(background);
  auto title = game::art::makeTitle();
  title->setScaleX(1.6);
  title->setScaleY(1.25);
  title->setPosition(512, 150);
  game->addChild(title);
  f.harness.stage().addChildAt(game, 0);
  ASSERT_TRUE(f.loaded());
  IntersitialAdManager::showAd("a");
  IntersitialAdManager::showAd("b");
  EXPECT_EQ(f.shown(), "root");
  f.harness.advanceFrames(1);
  f.harness.writePng("house-ad.png");
  ASSERT_TRUE(f.harness.click("no"));
  EXPECT_EQ(f.shown(), "3");
  f.harness.advanceFrames(1);
  f.harness.writePng("house-ad-menu-3.png");
  ASSERT_TRUE(f.harness.click("fewerAds"));
  EXPECT_EQ(f.shown(), "10");
  ASSERT_TRUE(f.harness.click("switchOff"));
  EXPECT_EQ(f.shown(), "11");
  ASSERT_TRUE(f.harness.click("ok"));
  EXPECT_FALSE(f.ad->showing());
  // "disableAds" stands before "11", so the switchOff button stores the choice first and changes
  // the menu afterwards. The ok button then closes the dialogue.
  EXPECT_EQ(HouseXMLAd::userPath, (Lines{"root", "3", "10", "disableAds", "11", "closed"}));
  EXPECT_EQ(f.traceOf("store.set air."), Lines{"store.set air.com.quorvel.lumvar_disableAds=\"true\""});
}

}  // namespace

// Layout is called directly on a config node, without a shell or a bundle. It must return a usable
// scale and a finite corner even when a division overflows to infinity or underflows to zero.
TEST(HouseXMLAdTest, sizesOrAMarginThatFitToNothingStillPutTheDialogueOnTheScreen) {
  struct Case {
    const char* config;
    double scale;
  };
  // 1024 x 600 stage: the usual margin is 1.2, the stage's own size fits at 1 / 1.2.
  const Case cases[] = {
      {R"(<config width="512" height="300" marginScale="2"/>)", 1.0},
      {R"(<config width="1e308" height="1e308" marginScale="1e308"/>)", 600 / 1e308 / 1.2},
      {R"(<config width="1e-320" height="1e-320"/>)", 1 / 1.2},
      {R"(<config width="512" height="300" marginScale="1e-320"/>)", 2 / 1.2},
      // A finite scale that puts the dialogue's corner beyond any number.
      {R"(<config width="1024" height="600" marginScale="1e-306"/>)", 1 / 1.2},
  };
  // In the second case 600 / 1e308 / 1e308 underflows to 0, so the usual margin is used. In the
  // third 1024 / 1e-320 overflows, so the stage's own size is. In the last the scale 1e306 is
  // finite, but 1024 times it exceeds the largest double, so the corner would be infinite and the
  // usual margin applies again.
  for (const Case& c : cases) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(c.config));
    const auto placed = HouseXMLAd::layout(document.child("config"), 1024, 600);
    EXPECT_DOUBLE_EQ(placed.scale, c.scale) << c.config;
    EXPECT_TRUE(std::isfinite(placed.x) && std::isfinite(placed.y)) << c.config;
  }
}
