// The more-games page: its address, what its navigations do (close, proceed, go out through the
// store's link opener), stat 3 once per opening, the loading and error panels, local mode's picture,
// and a page closed while loading that never shows its late load. Pages are headless web views over
// a fake transport; the last test opens the page through the real app controller.
#include "qvgamewrapper/MoreGamesShim.h"

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "ShellFixture.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/IURLHandler.h"
#include "rt/display/Stage.h"
#include "rt/testing/FakeHttp.h"
#include "rt/web/HeadlessWebView.h"
#include "ui/InlineCommand.h"

using shell::AppContext;
using shell::MoreGamesShim;
using shell::testing::ShellFixture;

namespace {

// BASE ends in a slash, and ADDRESS is what the page builds from it with webContext()'s platform
// and the game id that open() passes. A change to any of these has to be made in ADDRESS too.
constexpr const char* BASE = "http://games.example/";
constexpr const char* ADDRESS = "http://games.example/v/2/googleplay/com.quorvel.lumvar/";

// The developer is left unset, so ADDRESS ends at the game id. The handler is the real
// StandardURLHandler rather than a fake, which lets the link test see both the opener call and the
// statistic it logs.
std::shared_ptr<AppContext> webContext() {
  auto context = std::make_shared<AppContext>();
  context->platform = shell::PlatformType::GOOGLEPLAY;
  context->urlHandler = std::make_shared<shell::StandardURLHandler>();
  context->moreGamesBaseURL = BASE;
  return context;
}

// The hrefs repeat the case table of the link test letter for letter, including their capitals. A
// row added there needs its link here as well.
const char* PAGE = R"(<html><head><title>More games</title></head><body>
  <a href="wrapper://close/">close</a>
  <a href="WRAPPER://CLOSE/">CLOSE</a>
  <a href="http://wrapper.close/">web close</a>
  <a href="HTTP://Wrapper.Close">web close without slash</a>
  <a href="http://wrapper.close/later">not a sentinel: a page on that host</a>
  <a href="http://games.example/find?next=wrapper://close/">not a sentinel: it only mentions one</a>
  <a href="http://games.example/v/2/googleplay/com.quorvel.lumvar/">this page</a>
  <a href="HTTP://GAMES.EXAMPLE/V/2/GOOGLEPLAY/COM.QUORVEL.LUMVAR/">this page in capitals</a>
  <a href="market://details?id=com.quorvel.portalhop">store app</a>
  <a href="https://www.quorvel.example/beltbay">another page</a>
</body></html>)";

// A shell with a page made over a headless view of its own transport, and the closes counted.
class PageFixture : public ShellFixture {
public:
  // The command is made before there is a page, so it looks at the page member when it runs and
  // skips the removal while that is null. Counting here catches a close from any route: a sentinel
  // link, a tap or a direct execute().
  PageFixture() {
    close = std::make_shared<shell::InlineCommand>("Close", [this](const rt::ValueList&) {
      ++closes;
      if (page) page->removeFromParent();
    });
  }
  // The page's view uses this fixture's transport: both go before the stage.
  ~PageFixture() {
    // The stage belongs to the base fixture and outlives http, which is a member of this class.
    // Taking the page off the stage first keeps the stage from holding a page whose view still
    // refers to a transport already destroyed.
    if (page) page->removeFromParent();
    page.reset();
    view.reset();
  }

  // Makes the page and puts it on the stage. The view factory also stores its result in the view
  // member, so a test can inspect the view even after the page has let go of it. The returned
  // reference is good only while the page member holds the page.
  MoreGamesShim& open(std::shared_ptr<AppContext> context = webContext()) {
    page = rt::make<MoreGamesShim>(rt::Rect{0, 0, 1024, 600}, close, std::move(context), "com.quorvel.lumvar", "",
                                   [this] { return view = std::make_shared<rt::HeadlessWebView>(http, harness.loop()); });
    harness.stage().addChild(page);
    return *page;
  }
  // Answers the newest pending request, so one must be waiting. The reply reaches the view only
  // through the loop, hence the single turn before the caller checks anything.
  void answerLoad(const std::string& body = PAGE) {
    fake->reply(fake->pending().back().id, 200, body);
    harness.loop().runOnce();
  }
  std::size_t stats(const std::string& line) const { return traceOf(line).size(); }

  // http owns the fake through its unique_ptr; this plain pointer is only for scripting replies
  // and must not be deleted. It has to stay declared above http, because members are initialised
  // in declaration order and http takes the pointer.
  rt::testing::FakeHttp* fake = new rt::testing::FakeHttp();
  rt::Http http{harness.loop(), std::unique_ptr<rt::testing::FakeHttp>(fake)};
  std::shared_ptr<rt::HeadlessWebView> view;
  std::shared_ptr<shell::InlineCommand> close;
  std::shared_ptr<MoreGamesShim> page;
  int closes = 0;
};

TEST(MoreGamesShimTest, theAddressIsTheBaseThenVersionPlatformGameAndTheDeveloperUnlessDefault) {
  struct Case {
    const char* what;
    int platform;
    const char* contextBase;
    const char* givenBase;
    std::optional<std::string> developer;
    const char* address;
  } cases[] = {
      {"no developer", shell::PlatformType::GOOGLEPLAY, "https://games.quorvel.example/", "", std::nullopt,
       "https://games.quorvel.example/v/2/googleplay/com.quorvel.lumvar/"},
      {"developer default", shell::PlatformType::GOOGLEPLAY, "https://games.quorvel.example/", "", "default",
       "https://games.quorvel.example/v/2/googleplay/com.quorvel.lumvar/"},
      {"a developer", shell::PlatformType::NOOK, "https://games.quorvel.example/", "", "pellmoor",
       "https://games.quorvel.example/v/2/nook/com.quorvel.lumvar/pellmoor/"},
      {"base without a slash", shell::PlatformType::AMAZON, "http://m.example", "", std::nullopt,
       "http://m.example/v/2/amazon/com.quorvel.lumvar/"},
      {"given base replaces the context's", shell::PlatformType::GOOGLEPLAY, "https://games.quorvel.example/",
       "http://rewards.example/games/", std::nullopt, "http://rewards.example/games/v/2/googleplay/com.quorvel.lumvar/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppContext context;
    context.platform = c.platform;
    context.moreGamesBaseURL = c.contextBase;
    context.developer = c.developer;
    EXPECT_EQ(MoreGamesShim::pageAddress(context, "com.quorvel.lumvar", c.givenBase), c.address);
  }
}

// Sentinels match whatever their case but only as the whole address, so "/later" after the host or
// a sentinel inside a query goes out. The page's own address is compared exactly: ADDRESS
// proceeds, while the same address in capitals goes out.
TEST(MoreGamesShimTest, sentinelsInAnyCaseCloseThePageItselfProceedsAndEveryOtherLinkGoesOut) {
  enum class Outcome { Close, Proceed, Out };
  struct Case {
    const char* href;
    Outcome outcome;
  } cases[] = {
      {"wrapper://close/", Outcome::Close},
      {"WRAPPER://CLOSE/", Outcome::Close},
      {"http://wrapper.close/", Outcome::Close},
      {"HTTP://Wrapper.Close", Outcome::Close},
      {"http://wrapper.close/later", Outcome::Out},
      {"http://games.example/find?next=wrapper://close/", Outcome::Out},
      {ADDRESS, Outcome::Proceed},
      {"HTTP://GAMES.EXAMPLE/V/2/GOOGLEPLAY/COM.QUORVEL.LUMVAR/", Outcome::Out},
      {"market://details?id=com.quorvel.portalhop", Outcome::Out},
      {"https://www.quorvel.example/beltbay", Outcome::Out},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.href);
    // A new fixture for each row starts the closes, opened addresses and traces at zero, so the
    // expectations can be plain totals.
    PageFixture f;
    f.open();
    f.answerLoad();
    ASSERT_TRUE(f.view->followLink(std::string(c.href)));
    // The first load is already in the history, so only the difference tells whether the link
    // caused a request. For ADDRESS the history grows by one during the next loop turn; for the
    // other rows it stays the same.
    const std::size_t requestsBefore = f.fake->history().size();
    f.harness.loop().runOnce();

    EXPECT_EQ(f.closes, c.outcome == Outcome::Close ? 1 : 0);
    EXPECT_EQ(f.page->stage() != nullptr, c.outcome != Outcome::Close);
    EXPECT_EQ(f.fake->history().size() - requestsBefore, c.outcome == Outcome::Proceed ? 1u : 0u);
    if (c.outcome == Outcome::Out) {
      // The context's handler opened it, the store's way, and counted it.
      ASSERT_EQ(f.opener->urls().size(), 1u);
      // The address must arrive unchanged, with its original capitals. The size check before it is
      // an ASSERT so that an empty list ends the test instead of being indexed.
      EXPECT_EQ(f.opener->urls()[0], c.href);
      EXPECT_EQ(f.stats("stats.logStat 6"), 1u);
    } else {
      EXPECT_TRUE(f.opener->urls().empty());
    }
  }
}

// The opening is counted before any reply arrives, and the second count after the load proves that
// finishing adds nothing. Until then the view exists and has its final viewport but is on no
// stage.
TEST(MoreGamesShimTest, thePageSaysItIsLoadingCountsTheOpeningAtOnceAndShowsTheViewWhenLoaded) {
  PageFixture f;
  MoreGamesShim& page = f.open();
  EXPECT_EQ(page.statusText()->text(), MoreGamesShim::LOADING_TEXT);
  EXPECT_EQ(f.stats("stats.logStat 3"), 1u);
  ASSERT_EQ(f.fake->pendingCount(), 1u);
  EXPECT_EQ(f.fake->pending()[0].request.url, ADDRESS);
  EXPECT_EQ(f.view->viewport(), page.panelRect());
  EXPECT_EQ(f.view->stage(), nullptr);

  f.answerLoad();
  EXPECT_EQ(f.view->stage(), &f.harness.stage());
  EXPECT_EQ(f.stats("stats.logStat 3"), 1u);
  f.harness.writePng("moregames-loading-panel.png");
}

TEST(MoreGamesShimTest, aFailedLoadShowsTheErrorTextAndATapAnywhereCloses) {
  PageFixture f;
  MoreGamesShim& page = f.open();
  // Failing the request takes the place of answerLoad(); the failure also needs a loop turn to
  // reach the page.
  f.fake->fail(f.fake->pending()[0].id, "Could not resolve host: games.example");
  f.harness.loop().runOnce();
  EXPECT_TRUE(page.loadError());
  EXPECT_EQ(page.statusText()->text(), MoreGamesShim::ERROR_TEXT);
  EXPECT_EQ(f.view->stage(), nullptr);
  // The expected text stops at the colon, so the reason that follows it is not pinned.
  EXPECT_TRUE(f.harness.logged("the more-games page could not be loaded: "));

  f.harness.clickAt(40, 40);
  EXPECT_EQ(f.closes, 1);
  EXPECT_FALSE(f.page->stage());
}

TEST(MoreGamesShimTest, aPageClosedWhileLoadingNeverShowsTheLateLoad) {
  PageFixture f;
  f.open();
  // The id is kept now because the late reply below must name this same request after the page has
  // been closed.
  const rt::HttpRequestId load = f.fake->pending()[0].id;
  f.close->execute();  // as the back key does
  EXPECT_EQ(f.closes, 1);
  // The page has dropped its view, but the fixture still holds it, which makes the stage check
  // after the late reply possible.
  EXPECT_FALSE(f.page->webView());
  EXPECT_TRUE(f.fake->wasCancelled(load));

  f.fake->reply(load, 200, PAGE);  // the reply was already on its way
  f.harness.loop().runOnce();
  EXPECT_EQ(f.view->stage(), nullptr);
  EXPECT_EQ(f.closes, 1);
}

// Either cause is enough for local mode: the context's useMoreGames being false, or the "loc"
// setting even when useMoreGames is true. Without the picture the opening still counts, but a tap
// closes nothing.
TEST(MoreGamesShimTest, localModeShowsThePackagedPictureThatClosesOnATapAndCountsTheOpening) {
  struct Case {
    const char* what;
    bool useMoreGames;
    const char* loc;
    bool picture;
  } cases[] = {
      {"store without a web page", false, "", true},
      {"setting loc", true, "true", true},
      {"picture missing", false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    // The settings, the orientation and the picture are all put in place before open(), so the
    // page finds them when it is made.
    shell::ALSettings::loadXML(ShellFixture::descriptor({{"loc", c.loc}}));
    shell::QVGameWrapper::ORIENTATION = "landscape";
    if (c.picture) {
      // The picture is as large as the page, so the tap at (500, 300) lands on it.
      rt::BitmapData picture(1024, 600, 0xFF336699);
      ASSERT_TRUE(picture.savePng((f.appDirectory / MoreGamesShim::LANDSCAPE_PICTURE).string()));
    }
    auto context = webContext();
    context->useMoreGames = c.useMoreGames;
    MoreGamesShim& page = f.open(context);
    EXPECT_TRUE(page.localMode());
    // The history is checked rather than the pending list, so a request that was sent and then
    // cancelled would also fail the test.
    EXPECT_EQ(f.fake->history().size(), 0u);
    EXPECT_EQ(f.stats("stats.logStat 3"), 1u);
    EXPECT_EQ(page.picture() != nullptr, c.picture);

    f.harness.clickAt(500, 300);
    EXPECT_EQ(f.closes, c.picture ? 1 : 0);
  }
}

TEST(MoreGamesShimTest, throughTheControllerEachOpeningCountsOnceAndTheBackKeyClosesAPageStillLoading) {
  shell::testing::HostFixture fixture;
  auto* fake = new rt::testing::FakeHttp();
  rt::Http http{fixture.harness.loop(), std::unique_ptr<rt::testing::FakeHttp>(fake)};
  std::vector<std::shared_ptr<rt::HeadlessWebView>> views;
  // The factory is installed before the app starts and records each view it makes, so views.back()
  // is the view of the latest opening.
  shell::ShellServices::current().moreGames = std::make_shared<shell::MoreGamesShimFactory>([&] {
    views.push_back(std::make_shared<rt::HeadlessWebView>(http, fixture.harness.loop()));
    return views.back();
  });
  shell::AppController& app = fixture.startAndLoad({{"ctx", "googleplay"}, {"spl", "false"}});
  rt::Stage& stage = fixture.harness.stage();
  // Declared last among the locals, so it is destroyed first, also when an ASSERT leaves the test
  // early. The views are released while the transport and the fixture still exist.
  struct Drop {
    std::vector<std::shared_ptr<rt::HeadlessWebView>>& views;
    ~Drop() { views.clear(); }
  } drop{views};

  // The second round shows that closing a page still loading leaves the controller able to open
  // another, and that the count goes from 1 to 2 rather than skipping or repeating.
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    fixture.apiClass()->call("send", {"qvRequestShowMoreGames"});
    ASSERT_TRUE(app.showingMoreGames());
    EXPECT_EQ(fixture.countTraced("stats.logStat 3"), static_cast<std::size_t>(opening));
    EXPECT_EQ(fake->pending().back().request.url,
              std::string(AppContext::DEFAULT_MORE_GAMES_BASE_URL) + "v/2/googleplay/fixturegame/");

    // The key goes to the stage, not to the page, so the test covers the controller's own route
    // from the back key to the close and to the dismissal message the game receives.
    rt::KeyboardEvent back(rt::events::KEY_DOWN, rt::keys::BACK);
    stage.dispatchEvent(back);
    EXPECT_FALSE(app.showingMoreGames());
    EXPECT_FALSE(stage.getChildByName("moreGamesShim"));
    EXPECT_EQ(fixture.seen().back(), "qvwMoreGamesDismissed");

    // The id comes from the history because the load is no longer waiting once the page is closed.
    fake->reply(fake->history().back().id, 200, PAGE);
    fixture.harness.loop().runOnce();
    EXPECT_EQ(views.back()->stage(), nullptr);
  }
}

}  // namespace
