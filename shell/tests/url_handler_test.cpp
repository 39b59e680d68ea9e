/*
 * Checks how a link is split into scheme and rest, and what each URL handler then does with it.
 * The handler tests are a table: each row gets a new fixture, builds one handler, passes it one
 * parsed link and compares all the effects the fixture can see, namely the trace, the links
 * opened, the native calls and the refusal in the log. The fakes have to be registered before the
 * handler runs, since the handler reaches the extensions through the fixture's registry. The last
 * test covers AndroidOS alone, with its extension absent and then failing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "bridges/android/AndroidOS.h"
#include "qvgamewrapper/IURLHandler.h"
#include "qvgamewrapper/SimpleURL.h"

using shell::SimpleURL;
using shell::testing::ShellFixture;

namespace {

// No scheme at all, which is not the same as an empty one: "://empty" has the protocol "", while
// "no-scheme.example/page" has none.
const std::optional<std::string> NONE;

TEST(SimpleURLTest, splitsAtTheFirstSchemeSeparatorOnly) {
  struct Case {
    std::string link;
    std::optional<std::string> protocol;
    std::string rest;
  };
  const std::vector<Case> cases{
      {"http://example.com/a", "http", "example.com/a"},
      {"https://x.example/?next=http://y.example/", "https", "x.example/?next=http://y.example/"},
      {"nookdetails://2940043390011", "nookdetails", "2940043390011"},
      {"no-scheme.example/page", NONE, "no-scheme.example/page"},
      {"://empty", "", "empty"},
      {"", NONE, ""},
  };
  for (const Case& c : cases) {
    SimpleURL url = SimpleURL::parseString(c.link);
    EXPECT_EQ(url.protocol(), c.protocol) << c.link;
    EXPECT_EQ(url.rest(), c.rest) << c.link;
    // The round trip must lose nothing: "://empty" has to come back with its separator although
    // its protocol is empty.
    EXPECT_EQ(url.toString(), c.link.empty() ? "" : c.link) << c.link;
  }
}

// Each handler with each kind of link: what it counts, what it opens, and what else it asks for.
TEST(URLHandlerTest, eachHandlerOpensItsOwnSchemeItsWayAndEveryOtherLinkOnThePlatform) {
  struct Case {
    // Must be one of the five names compared below; with any other, no handler is built for the
    // call.
    std::string handler;
    std::string link;
    std::vector<std::string> trace;   // statistics and device calls
    std::vector<std::string> opened;  // links given to the platform
    std::vector<std::string> native;  // native calls: extension call(argument)
    bool refused = false;             // logged as a link that may not leave the app
  };
  const std::vector<Case> cases{
      {"standard", "http://a.example/?x=http://b", {"stats.logStat 6 a.example/?x=http://b"}, {"http://a.example/?x=http://b"}, {}},
      // Without a scheme the desktop's opener would read a local path: it goes out as a web address.
      {"standard", "plain.example/page", {"stats.logStat 6 plain.example/page"}, {"http://plain.example/page"}, {}},
      {"standard", "HTTPS://a.example", {"stats.logStat 6 a.example"}, {"HTTPS://a.example"}, {}},
      {"standard", "market://details?id=x", {"stats.logStat 6 details?id=x"}, {"market://details?id=x"}, {}},
      // Only web and store links leave the app; a local file, a document or a script does not.
      {"standard", "file:///etc/passwd", {"stats.logStat 6 /etc/passwd"}, {}, {}, true},
      {"standard", "FILE:///etc/passwd", {"stats.logStat 6 /etc/passwd"}, {}, {}, true},
      {"standard", "file:/etc/passwd", {"stats.logStat 6 file:/etc/passwd"}, {}, {}, true},
      {"standard", "data:text/html,<script>x()</script>", {"stats.logStat 6 data:text/html,<script>x()</script>"}, {}, {}, true},
      {"standard", "javascript:alert(1)", {"stats.logStat 6 javascript:alert(1)"}, {}, {}, true},
      {"nook", "file:///home", {"stats.logStat 6 /home"}, {}, {}, true},
      {"snappcloud", "javascript://x", {}, {}, {}, true},
      {"nook", "nookdetails://29400", {"stats.logStat 6 29400", "device.shop 29400"}, {}, {}},
      {"nook", "NookDetails://29400", {"stats.logStat 6 29400"}, {"NookDetails://29400"}, {}},
      {"nabi", "nabidetails://air.com.x", {"stats.logStat 6 air.com.x"}, {}, {"tools launchNabiStore(air.com.x)"}},
      {"nabi", "http://n.example", {"stats.logStat 6 n.example"}, {"http://n.example"}, {}},
      {"snappcloud", "appplace://app/7", {}, {}, {"android launchViewIntent(appplace://app/7)"}},
      {"snappcloud", "http://s.example", {}, {"http://s.example"}, {}},
      {"ios", "something://ignored", {}, {}, {}},
      {"ios", "https://i.example", {}, {"https://i.example"}, {}},
  };
  for (const Case& c : cases) {
    // New for each row, so that the trace, the opened links and the log hold this row's effects
    // only.
    ShellFixture fixture;
    // Both scripted answers below append here, so a call to the wrong extension shows up as well
    // as a missing one.
    std::vector<std::string> native;
    fixture.tools->answerWith("launchNabiStore", [&](const rt::native::NativeValue& args) {
      native.push_back("tools launchNabiStore(" + args[0].get<std::string>() + ")");
      return rt::native::NativeValue();
    });
    auto android = std::make_shared<rt::testing::FakeNative>(shell::AndroidOS::EXTENSION_ID);
    android->answerWith("launchViewIntent", [&](const rt::native::NativeValue& args) {
      native.push_back("android launchViewIntent(" + args[0].get<std::string>() + ")");
      return rt::native::NativeValue();
    });
    rt::testing::FakeNative::registerIn(fixture.registry(), android);

    std::unique_ptr<shell::IURLHandler> handler;
    if (c.handler == "standard") handler = std::make_unique<shell::StandardURLHandler>();
    if (c.handler == "nook") handler = std::make_unique<shell::NookURLHandler>();
    if (c.handler == "nabi") handler = std::make_unique<shell::NabiURLHandler>();
    if (c.handler == "snappcloud") handler = std::make_unique<shell::SnappCloudURLHandler>();
    if (c.handler == "ios") handler = std::make_unique<shell::iOSURLHandler>();
    handler->handleURL(SimpleURL::parseString(c.link));

    const std::string label = c.handler + " " + c.link;
    // Whole lists are compared, so an extra count, link or call fails the row just as a missing
    // one does.
    EXPECT_EQ(*fixture.trace, c.trace) << label;
    EXPECT_EQ(fixture.opener->urls(), c.opened) << label;
    EXPECT_EQ(native, c.native) << label;
    // Checked in both directions: a link that is allowed must not log the refusal either.
    EXPECT_EQ(fixture.harness.logged("only web and store links are opened"), c.refused) << label;
  }
}

TEST(AndroidOSTest, withoutTheExtensionOrWithAFailingCallNothingHappens) {
  ShellFixture fixture;
  shell::AndroidOS::launchViewIntent("appplace://x");  // no extension registered
  auto android = std::make_shared<rt::testing::FakeNative>(shell::AndroidOS::EXTENSION_ID);
  android->fail("makeToast", "no toasts here");
  rt::testing::FakeNative::registerIn(fixture.registry(), android);
  // The first call ran before the fake was registered. The reset makes AndroidOS look for its
  // extension again, so the next calls reach the fake.
  shell::AndroidOS::reset();
  shell::AndroidOS::makeToast("hello");
  shell::AndroidOS::logDebug("unscripted");
  // The failing makeToast does not stop the logDebug after it, which has no scripted answer. The
  // earlier launchViewIntent is missing because no fake was there to record it.
  EXPECT_EQ(android->callNames(), (std::vector<std::string>{"makeToast", "logDebug"}));
  // Two calls but one request: the context is kept even after a call on it has failed.
  EXPECT_EQ(android->requestedTypes(), std::vector<std::string>{"OSExtension"});
}

}  // namespace
