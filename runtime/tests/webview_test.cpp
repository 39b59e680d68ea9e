// The headless web view: pages fetched over rt::Http (fake transport and a loopback stub), their title
// and links read as data, links followed through a cancelable location-changing, failures reported.
#include "rt/web/HeadlessWebView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rt/testing/FakeHttp.h"
#include "rt/testing/Harness.h"
#include "rt/testing/StubServer.h"
#include "rt/web/HtmlPage.h"

namespace {

using rt::testing::FakeHttp;

// Everything a view raised, in order, as "kind detail" lines.
struct Heard {
  std::vector<std::string> lines;
  // Optional hook run inside the location-changing listener, where a test can still cancel the
  // navigation or drop the view.
  std::function<void(rt::LocationChangingEvent&)> onChanging;

  void listenTo(rt::WebView& view) {
    // The listeners capture this, so a Heard must stay at its address for as long as the view can
    // raise events.
    view.addEventListener(rt::webevents::LOCATION_CHANGING, [this](rt::Event& e) {
      auto& change = static_cast<rt::LocationChangingEvent&>(e);
      // Recorded before the hook runs, so the line is there even when the hook cancels the change
      // or destroys the view.
      lines.push_back("changing " + change.location);
      if (onChanging) onChanging(change);
    });
    view.addEventListener(rt::webevents::COMPLETE, [this](rt::Event& e) {
      auto& done = static_cast<rt::WebViewCompleteEvent&>(e);
      lines.push_back("complete " + done.title + " @ " + done.location);
    });
    view.addEventListener(rt::webevents::ERROR, [this](rt::Event& e) {
      lines.push_back("error " + static_cast<rt::WebViewErrorEvent&>(e).text);
    });
  }
};

using Lines = std::vector<std::string>;

// Six links come out of this page, and the tests use their positions: 0 the game, 1 /top, 2 ../up,
// 3 the market link, 4 WRAPPER, 5 the fragment. The anchors in the script and in the comment, and
// the one without an href, must not count, so adding or moving a link here changes the indexes
// below.
const char* PAGE = R"(<!DOCTYPE html>
<html><head><title>  More
  games &amp; fun </title>
<script>var s = '<a href="/from-script">no</a>';</script></head>
<body>
  <!-- <a href="/commented">no</a> -->
  <a href="game/lumvar?x=1&amp;y=2">Lumvar <b>now</b></a>
  <a class=big href='/top'>Top</a>
  <a href=../up>Up</a>
  <a href="market://details?id=com.quorvel.other">Store</a>
  <a href="WRAPPER://CLOSE/">Close</a>
  <a name="anchor-only">no href</a>
  <a href="#frag">Fragment</a>
</body></html>)";

// Nothing here touches the network: a load leaves a request pending in the fake, the test answers
// it by id, and the view reports when the loop turns.
class WebViewFake : public ::testing::Test {
protected:
  WebViewFake() { heard.listenTo(*view); }

  void turn() { harness.loop().runOnce(); }
  // Loads the page above at the address and answers it.
  void showPage(const std::string& url) {
    view->load(url);
    fake->reply(fake->pending().back().id, 200, PAGE);
    turn();
  }

  // Declaration order matters: http is built from the harness's loop and from fake, and view from
  // http and the loop, so each must come after what it uses.
  rt::testing::Harness harness;
  // Not owned through this pointer: http takes the object over in its unique_ptr, and the tests
  // keep the raw pointer to answer requests and read the history.
  FakeHttp* fake = new FakeHttp();
  rt::Http http{harness.loop(), std::unique_ptr<FakeHttp>(fake)};
  // Shared so that a test can let go of the view in the middle of an event and see through a
  // weak_ptr whether it is gone.
  std::shared_ptr<rt::HeadlessWebView> view = std::make_shared<rt::HeadlessWebView>(http, harness.loop());
  Heard heard;
};

TEST_F(WebViewFake, ALoadedPageCompletesWithItsTitleAndItsLinksResolved) {
  view->load("http://games.example/v/2/desktop/lumvar/");
  EXPECT_EQ(fake->pendingCount(), 1u);
  EXPECT_EQ(fake->history().back().request.url, "http://games.example/v/2/desktop/lumvar/");
  fake->reply(fake->pending().back().id, 200, PAGE);
  EXPECT_TRUE(heard.lines.empty()) << "nothing before the loop turns";
  turn();

  // The title's line break and runs of blanks collapse to single blanks, and &amp; is decoded.
  EXPECT_EQ(heard.lines, Lines{"complete More games & fun @ http://games.example/v/2/desktop/lumvar/"});
  EXPECT_EQ(view->title(), "More games & fun");
  std::vector<std::string> hrefs, texts;
  for (const auto& link : view->links()) hrefs.push_back(link.href), texts.push_back(link.text);
  // The address ends in a slash, so lumvar/ is itself the base directory: "../up" climbs out of it
  // to /v/2/desktop/up, while "game/lumvar" lands below it. Addresses with a scheme of their own
  // pass through unchanged, capitals included.
  EXPECT_EQ(hrefs, (std::vector<std::string>{
                       "http://games.example/v/2/desktop/lumvar/game/lumvar?x=1&y=2",
                       "http://games.example/top",
                       "http://games.example/v/2/desktop/up",
                       "market://details?id=com.quorvel.other",
                       "WRAPPER://CLOSE/",
                       "http://games.example/v/2/desktop/lumvar/#frag",
                   }));
  // Tags inside a link are dropped and their text is kept.
  EXPECT_EQ(texts[0], "Lumvar now");
}

TEST_F(WebViewFake, AFollowedLinkThatIsCancelledLoadsNothing) {
  showPage("http://games.example/list");
  heard.lines.clear();
  heard.onChanging = [](rt::LocationChangingEvent& e) { e.cancel(); };
  const std::size_t requests = fake->history().size();

  // True says that the link exists, not that it will load: the listener cancels this one a turn
  // later.
  ASSERT_TRUE(view->followLink(3));
  EXPECT_TRUE(heard.lines.empty()) << "the navigation happens on a later turn";
  turn();
  EXPECT_EQ(heard.lines, Lines{"changing market://details?id=com.quorvel.other"});
  // A second turn gives a load that was wrongly started the chance to show up before the history
  // is compared.
  turn();
  EXPECT_EQ(fake->history().size(), requests);
  // A cancelled change leaves the shown page whole: its address, title and links stay as they
  // were.
  EXPECT_EQ(view->location(), "http://games.example/list");
  EXPECT_EQ(view->title(), "More games & fun");
  EXPECT_EQ(view->links().size(), 6u);
}

TEST_F(WebViewFake, AFollowedLinkThatGoesAheadIsLoaded) {
  showPage("http://games.example/list");
  heard.lines.clear();
  ASSERT_TRUE(view->followLink("/top"));  // as written on the page, resolved against it
  turn();
  ASSERT_EQ(fake->pendingCount(), 1u);
  EXPECT_EQ(fake->pending().back().request.url, "http://games.example/top");
  // The location moves as soon as the change goes ahead, before the reply is in.
  EXPECT_EQ(view->location(), "http://games.example/top");
  fake->reply(fake->pending().back().id, 200, "<title>Top games</title><a href='/list'>back</a>");
  turn();
  EXPECT_EQ(heard.lines, (Lines{"changing http://games.example/top", "complete Top games @ http://games.example/top"}));
  EXPECT_EQ(view->links().size(), 1u);

  // The new page has a single link, so index 1 is already out of range; the links of the page
  // before it are gone.
  EXPECT_FALSE(view->followLink(1)) << "past the last link";
  EXPECT_FALSE(view->followLink("/nowhere"));
}

TEST_F(WebViewFake, FailedLoadsRaiseErrorWithReadableText) {
  struct Case {
    const char* what;
    std::function<void(FakeHttp&, rt::HttpRequestId)> answer;
    const char* text;
  } cases[] = {
      {"404", [](FakeHttp& f, rt::HttpRequestId id) { f.reply(id, 404, "<title>Not here</title>"); }, "HTTP 404"},
      {"500", [](FakeHttp& f, rt::HttpRequestId id) { f.reply(id, 500); }, "HTTP 500"},
      {"no connection", [](FakeHttp& f, rt::HttpRequestId id) { f.fail(id, "could not connect"); }, "could not connect"},
  };
  // All cases share one view, so each also shows that a failed load leaves it able to load again.
  for (const Case& c : cases) {
    heard.lines.clear();
    view->load("http://games.example/page");
    c.answer(*fake, fake->pending().back().id);
    turn();
    ASSERT_EQ(heard.lines.size(), 1u) << c.what;
    EXPECT_TRUE(heard.lines[0].starts_with("error ")) << c.what << ": " << heard.lines[0];
    EXPECT_NE(heard.lines[0].find(c.text), std::string::npos) << c.what << ": " << heard.lines[0];
    // An error reply's body is not taken for a page: the 404 case carries a title, and the view's
    // must still be empty.
    EXPECT_EQ(view->title(), "") << c.what;
    EXPECT_TRUE(view->links().empty()) << c.what;
  }
}

TEST_F(WebViewFake, OnlyWebAddressesAreFetched) {
  view->load("http://games.example/list");
  fake->reply(fake->pending().back().id, 200, R"(<a href="file:///etc/passwd">x</a>)");
  turn();
  heard.lines.clear();
  const std::size_t requests = fake->history().size();
  // Following the link is accepted, since refusal comes later: the first turn raises the changing
  // event and the second the error, with no request in the history after the first.
  ASSERT_TRUE(view->followLink(0));
  turn();
  EXPECT_EQ(fake->history().size(), requests);
  ASSERT_EQ(heard.lines.size(), 1u);
  turn();
  ASSERT_EQ(heard.lines.size(), 2u);
  EXPECT_EQ(heard.lines[0], "changing file:///etc/passwd");
  EXPECT_NE(heard.lines[1].find("error cannot load"), std::string::npos) << heard.lines[1];
}

TEST_F(WebViewFake, ANewLoadOrAStopSilencesTheOneInFlight) {
  view->load("http://games.example/old");
  rt::HttpRequestId old = fake->pending().back().id;
  view->load("http://games.example/new");
  // Starting the second load cancels the first, so the reply given to the old id afterwards must
  // raise nothing.
  EXPECT_TRUE(fake->wasCancelled(old));
  fake->reply(old, 200, "<title>Old</title>");
  fake->reply(fake->pending().back().id, 200, "<title>New</title>");
  turn();
  EXPECT_EQ(heard.lines, Lines{"complete New @ http://games.example/new"});

  heard.lines.clear();
  showPage("http://games.example/list");
  view->followLink(0);
  // The followed link is still waiting for its turn, so stopping now drops it before even a
  // changing line is raised.
  view->stop();  // before the navigation's turn
  turn();
  view->load("http://games.example/stopped");
  rt::HttpRequestId stopped = fake->pending().back().id;
  view->stop();
  fake->reply(stopped, 200, "<title>Late</title>");
  turn();
  // The one line left comes from showPage(): neither the dropped navigation nor the late reply to
  // the stopped load added any.
  EXPECT_EQ(heard.lines, Lines{"complete More games & fun @ http://games.example/list"});
}

TEST_F(WebViewFake, AListenerThatDropsTheViewWhileItChangesLocationEndsTheNavigation) {
  showPage("http://games.example/list");
  const std::size_t requests = fake->history().size();
  // Watches without owning, so it expires once the last shared_ptr to the view is gone.
  std::weak_ptr<rt::HeadlessWebView> watch = view;
  // Lets go of the fixture's pointer while the view is still raising the event, so the view has to
  // cope with losing its owner in the middle of its own navigation.
  heard.onChanging = [this](rt::LocationChangingEvent&) { view.reset(); };  // a page closing itself
  rt::HeadlessWebView* raw = view.get();
  raw->followLink(1);
  turn();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(fake->history().size(), requests);
}

TEST(WebViewStub, LoadsAPageFromALoopbackServerAndReportsItsErrors) {
  rt::testing::StubServer server;
  server.route("/page", rt::testing::StubReply{.status = 200, .body = "<title>Stub page</title><a href='missing'>m</a>"});
  rt::testing::Harness harness;
  // No transport is passed, so requests travel over real sockets to the stub instead of to a fake.
  rt::Http http(harness.loop());
  auto view = std::make_shared<rt::HeadlessWebView>(http, harness.loop());
  Heard heard;
  heard.listenTo(*view);
  // The transfer happens on real sockets: turn the loop until it reports.
  auto until = [&](std::size_t count) {
    // Waits for a total number of lines since the start, not for new ones: 1 after the load, then
    // 3 once the followed link has added its changing and error lines.
    rt::testing::pumpUntil(harness.loop(), [&] { return heard.lines.size() >= count; });
  };

  view->load(server.url("/page"));
  until(1);
  EXPECT_EQ(heard.lines, Lines{"complete Stub page @ " + server.url("/page")});

  ASSERT_TRUE(view->followLink(0));
  until(3);
  ASSERT_EQ(heard.lines.size(), 3u);
  // "missing" replaces the last segment of /page, giving /missing, for which the server has no
  // route; hence the 404.
  EXPECT_EQ(heard.lines[1], "changing " + server.url("/missing"));
  EXPECT_NE(heard.lines[2].find("error HTTP 404"), std::string::npos) << heard.lines[2];
}

TEST(HtmlPage, ReferencesResolveAsABrowserResolvesThem) {
  const std::string base = "http://a/b/c/d;p?q";
  struct Case {
    const char* reference;
    const char* expected;
  } cases[] = {
      {"g", "http://a/b/c/g"},        {"./g", "http://a/b/c/g"},     {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},           {"//g", "http://g"},           {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},    {"#s", "http://a/b/c/d;p?q#s"}, {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},         {"..", "http://a/b/"},         {"../g", "http://a/b/g"},
      {"../../../g", "http://a/g"},   {"/./g", "http://a/g"},        {"g/../h", "http://a/b/c/h"},
      {"https://x/y/../z", "https://x/z"}, {"wrapper://close/", "wrapper://close/"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::resolveUrl(base, c.reference), c.expected) << "'" << c.reference << "'";
  // A base without any path still needs a slash between host and page.
  EXPECT_EQ(rt::resolveUrl("http://host", "page"), "http://host/page");
}

TEST(HtmlPage, BrokenMarkupIsReadWithoutHangingOrInventingLinks) {
  const char* inputs[] = {
      "<a href=\"/unterminated",
      "<title>never closed",
      "<<<>>><a",
      "<a href= >x</a><a href=\"   \">y</a>",
      "<!-- open comment <a href='/x'>",
      "<script>unterminated <a href='/x'>",
      "<a href='/one'>one<a href='/two'>two</a>",
      "&#xFFFFFFFF; &#0; &bogus; &",
  };
  // Getting through the loop at all shows that no input hangs the scanner; the check inside
  // demands that a blank or missing href yields no link instead of an empty one.
  for (const char* input : inputs) {
    rt::HtmlPage page = rt::scanHtml(input, "http://h/");
    for (const auto& link : page.links) EXPECT_FALSE(link.href.empty()) << input;
  }
  // A second opening anchor ends the first, so both links count although only one is closed.
  EXPECT_EQ(rt::scanHtml("<a href='/one'>one<a href='/two'>two</a>", "http://h/").links.size(), 2u);
  // Hexadecimal, named and decimal references are all decoded, and &#233; comes out as the two
  // UTF-8 bytes C3 A9.
  EXPECT_EQ(rt::scanHtml("<title>A&#x26;B &lt;&#233;&gt;</title>", "http://h/").title, "A&B <\xC3\xA9>");
}

}  // namespace
