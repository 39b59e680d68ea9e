// The in-game banner: its feed (remote, then the packaged fallback once), the rotation of its adverts,
// clicks (stat 5 and the store's link opener), placement on a scaled stage, hiding, shutting down before
// the feed arrives, picture addresses a feed may not use, the CPMStar mode over its native channel, and
// banner.png: the real game's main menu with its banner from the packaged nook feed.
#include "qvgamewrapper/InGameAd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "HostFixture.h"
#include "ShellFixture.h"
#include "qvgamewrapper/AdvertRotator.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/IURLHandler.h"
#include "qvgamewrapper/adservices/CPMStarSdk.h"
#include "rt/display/Stage.h"
#include "rt/testing/FakeHttp.h"

using shell::AppContext;
using shell::InGameAd;
using shell::testing::ShellFixture;

namespace {

// What the banner should ask for: the fixture's inGameAdURL with "&g=" and the game id passed to
// InGameAd added on the end.
constexpr const char* REMOTE_FEED = "http://ads.example/selector/ads/?d=nook&g=com.quorvel.lumvar";
// Relative to the app directory. The same string goes in as localAdURL and is expected back
// unchanged in feedRequests().
constexpr const char* PACKAGED_FEED = "ads/adverts-nook.xml";

// Builds a feed from id, picture and link triples. Values are pasted in unescaped, so a quote or a
// bare ampersand in one would make the XML malformed.
std::string feed(const std::vector<std::array<const char*, 3>>& adverts) {
  std::string xml = "<adverts>";
  for (const auto& [id, image, link] : adverts)
    xml += std::string("<advert id=\"") + id + "\" imageUrl=\"" + image + "\" link=\"" + link + "\"/>";
  return xml + "</adverts>";
}

// The picture names match the files BannerFixture writes. The second link has a scheme of its own,
// so a click on "two" can't be mistaken for one on its neighbours.
const std::string THREE = feed({{"one", "ads/one.png", "http://games.example/one"},
                                {"two", "ads/two.png", "nookdetails://2940000000002"},
                                {"three", "ads/three.png", "http://games.example/three"}});

// A shell with the game's place on the stage taken, packaged advert pictures, and banners whose
// remote requests go to a fake transport. The banner's log lines join the trace.
class BannerFixture : public ShellFixture {
public:
  // Leaves exactly two children on the stage, the game at index 0 and a plain container at index
  // 1. A banner placed just above the game therefore lands at index 1 and pushes the container to
  // 2.
  BannerFixture() {
    std::filesystem::create_directories(appDirectory / "ads");
    // Each picture is 320x50, the size the placement test multiplies by its scales and the area
    // the click tests aim into.
    const std::pair<const char*, std::uint32_t> pictures[] = {
        {"one", 0xFFD04040}, {"two", 0xFF40D040}, {"three", 0xFF4040D0}};
    for (const auto& [name, colour] : pictures)
      rt::BitmapData(320, 50, colour).savePng((appDirectory / "ads" / (std::string(name) + ".png")).string());
    context->platform = shell::PlatformType::NOOK;
    context->urlHandler = std::make_shared<shell::StandardURLHandler>();
    context->inGameAdURL = "http://ads.example/selector/ads/?d=nook";
    context->localAdURL = PACKAGED_FEED;
    game->setName("game");
    harness.stage().addChild(game);
    harness.stage().addChild(rt::make<rt::Container>());  // something above, as the debug panel
  }
  // The banner is shut down and released while http, the stage and the context it was given still
  // exist. Tests that never call show() leave banner null, hence the check.
  ~BannerFixture() {
    if (banner) banner->shutdownAd();
    banner.reset();
  }

  // Creates the banner and starts loading. The log is set before loadAndShowAd so that the first
  // lines are caught too, and the lambda holds its own copy of the trace pointer, not the fixture.
  // Calling it again replaces the previous banner.
  InGameAd& show(int x = 100, int y = 500) {
    banner = std::make_shared<InGameAd>(harness.stage(), context, "com.quorvel.lumvar", &http);
    banner->setLog([trace = trace](const std::string& text, int) { trace->push_back("log: " + text); });
    banner->loadAndShowAd(x, y);
    return *banner;
  }
  // Replies to the newest pending request, then runs the loop so the banner handles the reply. At
  // least one request must be pending, since back() on an empty list is undefined.
  void answer(int status, const std::string& body) {
    fake->reply(fake->pending().back().id, status, body);
    turns();
  }
  void turns() { harness.advanceMs(1); }
  // True only while the container is a direct child of the stage. It is false before the feed is
  // built and after hiding, but banner itself must not be null.
  bool onStage() { return banner->container() && banner->container()->parent() == &harness.stage(); }
  // The id of the advert attached to the rotator, or an empty string when there is no rotator, no
  // current advert or the advert has no parent. It doesn't look at whether the banner is on the
  // stage; onStage() does that.
  std::string shownId() const {
    auto& rotator = banner->adRotator;
    return rotator && rotator->currentAdvert() && rotator->currentAdvert()->parent() ? rotator->currentAdvert()->id : "";
  }

  std::shared_ptr<AppContext> context = std::make_shared<AppContext>();
  std::shared_ptr<rt::Container> game = rt::make<rt::Container>();
  // Owned by http, which takes it over in the next member's initialiser; this pointer only lets
  // tests reach the transport. Members are initialised in declaration order, so fake has to stay
  // above http.
  rt::testing::FakeHttp* fake = new rt::testing::FakeHttp();
  rt::Http http{harness.loop(), std::unique_ptr<rt::testing::FakeHttp>(fake)};
  std::shared_ptr<InGameAd> banner;
};

TEST(InGameAdTest, aFeedOfThreeShowsTheFirstAndEachNextRequestTheFollowingOneRoundToTheFirst) {
  BannerFixture f;
  InGameAd& banner = f.show();
  ASSERT_EQ(f.fake->pendingCount(), 1u);
  EXPECT_EQ(f.fake->pending()[0].request.url, REMOTE_FEED);
  EXPECT_FALSE(f.onStage());  // not before the feed

  f.answer(200, THREE);
  ASSERT_TRUE(f.onStage());
  // Between the game at 0 and the container the fixture put above it.
  EXPECT_EQ(f.harness.stage().getChildIndex(banner.container().get()), 1);
  EXPECT_EQ(f.traceOf("stats.logStat 9").size(), 1u);
  std::vector<std::string> shown{f.shownId()};
  // Three requests after the first advert give four entries, so the last one proves the wrap from
  // "three" to "one".
  for (int i = 0; i < 3; ++i) {
    banner.showNextAd();
    shown.push_back(f.shownId());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"one", "two", "three", "one"}));
  // The rotator keeps only the shown advert as a child; after four showings the earlier ones have
  // been detached.
  EXPECT_EQ(banner.adRotator->numChildren(), 1u);
  // The complete log, in order: moving to the next advert adds no line.
  EXPECT_EQ(f.traceOf("log: "),
            (std::vector<std::string>{"log: Ad Loaded successfully.", "log: Creating ad rotator..", "log: showingAd"}));
}

TEST(InGameAdTest, aClickCountsTheAdvertAndOpensItsLinkTheStoresWay) {
  BannerFixture f;
  InGameAd& banner = f.show(100, 500);
  f.answer(200, THREE);
  // Moves on to "two", so the stat and the opened link must come from the current advert and not
  // from the first in the feed.
  banner.showNextAd();
  // The banner's corner is at (100, 500) and its picture is 320x50, so this point is 50 across and
  // 20 down inside it.
  f.harness.clickAt(150, 520);
  EXPECT_EQ(f.traceOf("stats.logStat 5").size(), 1u);
  EXPECT_EQ(f.traceOf("stats.logStat 5")[0], "stats.logStat 5 two");
  ASSERT_EQ(f.opener->urls().size(), 1u);
  EXPECT_EQ(f.opener->urls()[0], "nookdetails://2940000000002");
}

TEST(InGameAdTest, anAdvertWhoseLinkIsALocalFileCountsTheClickAndOpensNothing) {
  BannerFixture f;
  f.show(100, 500);
  f.answer(200, feed({{"one", "ads/one.png", "file:///etc/passwd"}}));
  f.harness.clickAt(150, 520);
  // The click is counted even though its link is refused.
  EXPECT_EQ(f.traceOf("stats.logStat 5"), std::vector<std::string>{"stats.logStat 5 one"});
  EXPECT_TRUE(f.opener->urls().empty());
  EXPECT_TRUE(f.harness.logged("refused to open a file: link"));
}

TEST(InGameAdTest, anEmptyFailingOrBrokenFeedFallsBackToThePackagedOneOnceAndThenGivesUp) {
  // Empty is a well-formed document without adverts, EmptyBody has no bytes and BlankBody only
  // whitespace; all three count as empty. Broken is cut off in the middle of a tag. Skipped turns
  // useMoreGames off, so the remote feed is never asked for.
  enum class Remote { Empty, EmptyBody, BlankBody, Fails, Broken, Skipped };
  struct Case {
    const char* what;
    Remote remote;
    // The word "three" stands for the THREE feed; other text is written to the file as it is, so
    // "" makes an empty file.
    const char* packaged;  // null: no packaged file
    // Expected feedRequests() in order. An empty or failed feed leads to one fallback, but a
    // malformed one ends the loading at once. With Skipped the packaged feed is itself the first
    // request, so a missing file is asked for twice, once as the feed and once as the fallback,
    // while a malformed one is asked for once.
    std::vector<std::string> requests;
    bool shown;
  } cases[] = {
      {"empty remote, packaged with adverts", Remote::Empty, "three", {REMOTE_FEED, PACKAGED_FEED}, true},
      {"empty remote, empty packaged", Remote::Empty, "<adverts/>", {REMOTE_FEED, PACKAGED_FEED}, false},
      {"remote with an empty body, packaged with adverts", Remote::EmptyBody, "three", {REMOTE_FEED, PACKAGED_FEED},
       true},
      {"remote with a blank body, empty packaged", Remote::BlankBody, "", {REMOTE_FEED, PACKAGED_FEED}, false},
      {"failing remote, packaged with adverts", Remote::Fails, "three", {REMOTE_FEED, PACKAGED_FEED}, true},
      {"failing remote, missing packaged", Remote::Fails, nullptr, {REMOTE_FEED, PACKAGED_FEED}, false},
      {"remote not well-formed", Remote::Broken, "three", {REMOTE_FEED}, false},
      {"no remote feed for the store, missing packaged", Remote::Skipped, nullptr, {PACKAGED_FEED, PACKAGED_FEED},
       false},
      {"no remote feed for the store, packaged not well-formed", Remote::Skipped, "<adverts><advert", {PACKAGED_FEED},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BannerFixture f;
    // The file and useMoreGames must be in place before show(), because loading begins there.
    if (c.packaged) f.writeAppFile(PACKAGED_FEED, std::string(c.packaged) == "three" ? THREE : c.packaged);
    f.context->useMoreGames = c.remote != Remote::Skipped;
    InGameAd& banner = f.show();
    // At most one of these replies is sent. Skipped matches none of them, as it has no pending
    // request to answer.
    if (c.remote == Remote::Empty) f.answer(200, "<adverts></adverts>");
    if (c.remote == Remote::EmptyBody) f.answer(200, "");
    if (c.remote == Remote::BlankBody) f.answer(200, " \r\n\t\n");
    if (c.remote == Remote::Fails) f.answer(503, "busy");
    if (c.remote == Remote::Broken) f.answer(200, "<adverts><advert id=");
    f.harness.advanceFrames(3);

    EXPECT_EQ(banner.feedRequests(), c.requests);
    // The transport sees just the remote request; the packaged feed is read without going through
    // HTTP.
    EXPECT_EQ(f.fake->history().size(), c.remote == Remote::Skipped ? 0u : 1u);
    EXPECT_EQ(f.onStage(), c.shown);
    EXPECT_EQ(f.shownId(), c.shown ? "one" : "");
    EXPECT_EQ(f.traceOf("stats.logStat 9").size(), c.shown ? 1u : 0u);
    if (c.remote == Remote::Fails) {
      EXPECT_EQ(f.traceOf("log: [ERROR] could not load ad from server. We will load local version.:").size(), 1u);
    }
  }
}

TEST(InGameAdTest, onANoScaleForcedStageTheBannerIsPlacedAndScaledByTheStageAndItsPicturesBySettingAds) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> settings;
    // Expected container position and scale, then the advert's own scale. With noScaleForced,
    // (100, 50) at scale 2 becomes (200, 100) and the picture is drawn 640x100. With ads at 0.5
    // the container stays put and the picture is drawn 160x25.
    double x, y, scale, pictureScale;
  } cases[] = {
      {"authored scaling", {}, 100, 50, 1, 1},
      {"noScaleForced on 2048x1200", {{"stg", "noScaleForced"}}, 200, 100, 2, 1},
      {"pictures at half size", {{"ads", "0.5"}}, 100, 50, 1, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BannerFixture f;
    shell::ALSettings::loadXML(ShellFixture::descriptor(c.settings));
    shell::QVGameWrapper::ORIENTATION = "landscape";
    // All cases share this scale mode and viewport, so the differences in the results come from
    // the settings alone.
    f.harness.stage().setScaleMode(rt::ScaleMode::NoScale);
    f.harness.stage().setViewportSize(2048, 1200);
    InGameAd& banner = f.show(100, 50);
    f.answer(200, THREE);
    ASSERT_TRUE(f.onStage());
    const auto& container = banner.container();
    EXPECT_DOUBLE_EQ(container->x(), c.x);
    EXPECT_DOUBLE_EQ(container->y(), c.y);
    EXPECT_DOUBLE_EQ(container->scaleX(), c.scale);
    EXPECT_DOUBLE_EQ(container->scaleY(), c.scale);
    const auto& advert = banner.adRotator->currentAdvert();
    EXPECT_DOUBLE_EQ(advert->scaleX(), c.pictureScale);
    // The picture's drawn size on the stage.
    const rt::Rect bounds = advert->getBounds(&f.harness.stage());
    EXPECT_DOUBLE_EQ(bounds.width, 320 * c.scale * c.pictureScale);
    EXPECT_DOUBLE_EQ(bounds.height, 50 * c.scale * c.pictureScale);
  }
}

TEST(InGameAdTest, aBannerShutDownBeforeItsFeedArrivesShowsNothingAndTakesNoMoreRequests) {
  BannerFixture f;
  InGameAd& banner = f.show();
  // The id is kept because the request is cancelled before the late reply is sent.
  const rt::HttpRequestId request = f.fake->pending()[0].id;
  banner.shutdownAd();
  EXPECT_TRUE(f.fake->wasCancelled(request));
  f.fake->reply(request, 200, THREE);  // already on its way
  f.harness.advanceFrames(3);
  // Requests made after shutting down must not bring back a container or a rotator.
  banner.showNextAd();
  banner.showAd();
  EXPECT_FALSE(banner.container());
  EXPECT_FALSE(banner.adRotator);
  // Just the two children the fixture added.
  EXPECT_EQ(f.harness.stage().numChildren(), 2u);
  // The cancelled remote request doesn't count as a failure, so no fallback to the packaged feed
  // follows.
  EXPECT_EQ(banner.feedRequests().size(), 1u);
  EXPECT_TRUE(f.traceOf("stats.logStat 9").empty());
}

TEST(InGameAdTest, aBannerDroppedAfterItsHttpClientWhileItsFeedIsOnItsWayLeavesTheClientAlone) {
  BannerFixture f;
  // A client of this test's own, since it has to be destroyed before the banner, which the
  // fixture's http can't be. The fixture's banner stays null here.
  auto* fake = new rt::testing::FakeHttp();
  auto http = std::make_unique<rt::Http>(f.harness.loop(), std::unique_ptr<rt::testing::FakeHttp>(fake));
  auto banner = std::make_shared<InGameAd>(f.harness.stage(), f.context, "com.quorvel.lumvar", http.get());
  banner->loadAndShowAd(100, 500);
  ASSERT_EQ(fake->pendingCount(), 1u);
  // This destroys the transport as well, so fake must not be used from here on.
  http.reset();
  // Cancelling its request through the client that is gone would be a use after free.
  banner.reset();
  f.harness.advanceFrames(2);
  EXPECT_EQ(f.harness.stage().numChildren(), 2u);
}

TEST(InGameAdTest, aBannerHiddenWhileItsFeedLoadsIsBuiltHiddenAndShowsOnlyWhenAskedTo) {
  BannerFixture f;
  InGameAd& banner = f.show();
  banner.hideAd();
  f.answer(200, THREE);
  EXPECT_FALSE(f.onStage());
  // The feed is still turned into a rotator while hidden; only the stage is left alone.
  ASSERT_TRUE(banner.adRotator);
  // Moving on works while hidden, which is why "two" and not "one" is seen once showAd puts the
  // banner on the stage.
  banner.showNextAd();
  banner.showAd();
  EXPECT_TRUE(f.onStage());
  EXPECT_EQ(f.shownId(), "two");
  banner.hideAd();
  EXPECT_FALSE(f.onStage());
  // One line for each hideAd, including the first, which came before there was anything to hide.
  EXPECT_EQ(f.traceOf("log: hidingAd").size(), 2u);
}

TEST(InGameAdTest, aFeedsPicturesComeOnlyFromTheWebOrPackagedFilesByPlainNames) {
  BannerFixture f;
  // A picture just outside the packaged files, which no feed may reach.
  rt::BitmapData(320, 50, 0xFFFFFFFF).savePng((f.appDirectory.parent_path() / "outside.png").string());
  f.show();
  // Three pictures that must be refused, by climbing out of the folder, by absolute path and by
  // file: address, then two allowed ones. The temporary path behind c_str() lives until the whole
  // expression ends, and feed() has copied the text by then.
  f.answer(200, feed({{"up", "ads/../../outside.png", "http://a.example/"},
                      {"absolute", (f.appDirectory.parent_path() / "outside.png").c_str(), "http://a.example/"},
                      {"file", "file:///etc/hostname", "http://a.example/"},
                      {"packaged", "ads/two.png", "http://a.example/"},
                      {"web", "https://ads.example/pictures/web.png", "http://a.example/"}}));
  // A refused picture doesn't drop its advert: all five remain, the first three with no picture.
  const auto& adverts = f.banner->adRotator->adverts();
  ASSERT_EQ(adverts.size(), 5u);
  for (int i : {0, 1, 2}) EXPECT_FALSE(adverts[i]->picture()) << adverts[i]->id;
  EXPECT_TRUE(adverts[3]->picture());
  // The web picture is being fetched; it arrives later.
  ASSERT_EQ(f.fake->pendingCount(), 1u);
  // With the feed answered, this is the only request left, so the refused addresses never reached
  // the transport.
  EXPECT_EQ(f.fake->pending()[0].request.url, "https://ads.example/pictures/web.png");
  EXPECT_FALSE(adverts[4]->picture());
}

TEST(InGameAdTest, inCPMStarModeTheNetworksBannerGoesAboveTheGameWithTheIdsFromSettings) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> settings;
    bool native;
    // Expected first and second arguments of the native call; not read when there is no native
    // side. Out-of-range settings are clamped to a thousand million either way, so 1e30 gives
    // 1000000000 and -5e12 gives -1000000000.
    nlohmann::json ids;
  } cases[] = {
      {"default ids", {{"cpm", "true"}}, true, {9451, 4442}},
      {"ids from settings", {{"cpm", "true"}, {"cpa", "17"}, {"cpb", "23"}}, true, {17, 23}},
      {"ids beyond an int clamp as other whole settings do", {{"cpm", "true"}, {"cpa", "1e30"}, {"cpb", "-5e12"}}, true,
       {1000000000, -1000000000}},
      {"no native side", {{"cpm", "true"}}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BannerFixture f;
    // The SDK keeps static state, so it is reset before each case; the fake native side is then
    // registered before the shell starts.
    shell::CPMStarSdk::reset();
    auto sdk = std::make_shared<rt::testing::FakeNative>(shell::CPMStarSdk::EXTENSION_ID);
    sdk->answer(shell::CPMStarSdk::LOAD_AD, nullptr);
    if (c.native) rt::testing::FakeNative::registerIn(f.registry(), sdk);
    f.start(c.settings);
    ASSERT_TRUE(shell::QVGameWrapper::instance->useCPMstar);
    // Drops what starting the shell traced, so the check for stat 9 below sees only what the
    // banner does.
    f.trace->clear();

    InGameAd& banner = f.show(100, 500);
    f.harness.advanceFrames(3);
    // Neither the remote nor the packaged feed is asked for in this mode.
    EXPECT_TRUE(banner.feedRequests().empty());
    EXPECT_EQ(f.fake->history().size(), 0u);
    EXPECT_TRUE(f.traceOf("stats.logStat 9").empty());
    ASSERT_TRUE(f.onStage());
    EXPECT_EQ(f.harness.stage().getChildIndex(banner.container().get()), 1);
    // The container and its named child are there even without a native side; that case differs by
    // the logged message below.
    EXPECT_TRUE(banner.container()->getChildByName("cpmstarBanner"));
    banner.showNextAd();
    // Asking for the next advert doesn't create a rotator here, nor does it lead to a second
    // native call, as the count below shows.
    EXPECT_FALSE(banner.adRotator);
    if (c.native) {
      ASSERT_EQ(sdk->calls().size(), 1u);
      EXPECT_EQ(sdk->calls()[0].args[0], c.ids[0]);
      EXPECT_EQ(sdk->calls()[0].args[1], c.ids[1]);
    } else {
      EXPECT_TRUE(f.harness.logged("CPMStar adverts are not available on this device"));
    }
  }
}

#ifdef LUMVAR_REAL_GAME_MODULE
// Built only when LUMVAR_REAL_GAME_MODULE names a game module. It goes through the host's whole
// start-up, not BannerFixture's hand-made stage.
TEST(InGameAdTest, theRealGameShowsItsBannerFromThePackagedFeed) {
  shell::testing::HostFixture fixture(LUMVAR_REAL_GAME_MODULE);
  std::filesystem::copy(LUMVAR_PACKAGED_DATA "/ads", fixture.appDirectory / "ads",
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  // Must be in place before the app starts, so that the banner made for SHOW_AD is a real InGameAd
  // and the cast below succeeds.
  shell::ShellServices::current().banners = std::make_shared<shell::InGameAdFactory>();
  // Setting loc keeps the app off the maker's web site: the packaged nook feed is the one asked for.
  shell::AppController& app =
      fixture.startAndLoad({{"ctx", "nook"}, {"spl", "false"}, {"loc", "true"}, {"dbg", "false"}});
  ASSERT_TRUE(app.gameWrapper->gameId);
  rt::testing::Harness& harness = fixture.harness;
  // Looked up afresh on each call, because the screens appear as the game runs; each lookup gives
  // null until its object exists.
  auto menu = [&] { return harness.stage().findByName("menuScreen"); };
  auto play = [&] { return harness.stage().findByName("playButton"); };
  // The sponsor splash comes first; its play button leads into the main menu.
  ASSERT_TRUE(harness.advanceUntil([&] { return play() && play()->onStage(); }, 4000));
  harness.advanceFrames(60);
  ASSERT_TRUE(harness.click(*play()));
  ASSERT_TRUE(harness.advanceUntil([&] { return menu() && menu()->onStage(); }, 4000));
  harness.advanceFrames(90);

  // The event is raised by hand, so the banner doesn't depend on the game asking for it at this
  // moment.
  app.gameWrapper->onGameApiEvent(shell::GameWrapper::SHOW_AD, *app.gameWrapper->gameId, {688, 538});
  auto banner = std::dynamic_pointer_cast<InGameAd>(app.gameWrapper->bannerAdvert());
  ASSERT_TRUE(banner);
  // The rotator exists only once the feed has been read, so it must be waited for before it is
  // used.
  ASSERT_TRUE(harness.advanceUntil([&] { return banner->adRotator != nullptr; }, 60));
  EXPECT_EQ(banner->feedRequests(), std::vector<std::string>{"ads/adverts-nook.xml"});
  ASSERT_TRUE(banner->adRotator->currentAdvert()->picture());
  EXPECT_EQ(banner->adRotator->currentAdvert()->link, "nookdetails://2940147123456");
  EXPECT_EQ(harness.stage().getChildIndex(banner->container().get()), 1);
  harness.advanceFrames(2);
  harness.writePng("banner.png");

  // The game's banner goes with the game.
  app.gameWrapper->onGameApiEvent(shell::GameWrapper::REMOVE_AD, *app.gameWrapper->gameId, {});
  // The test's own shared pointer keeps the banner object alive after removal, so it can still be
  // asked for its container.
  EXPECT_FALSE(banner->container());
  EXPECT_FALSE(harness.stage().findByName("inGameAd"));
}
#endif

}  // namespace
