/*
 * Checks how the value of the "ctx" setting becomes an AppContext: platform number and name, URL
 * handler, link prefix, flags and addresses. Most of this is set as soon as fromSetting returns,
 * while the store links from directLinks.xml arrive on a later turn, so the link tests advance a
 * frame before they look. Tests that depend on settings load a descriptor into ALSettings before
 * they create a context. The shell's debug lines, captured through its global writer, tell a
 * loaded, a missing and a broken links file apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "ShellFixture.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/PlatformType.h"

using shell::AppContext;
using shell::AppPurchasePageLinks;
using shell::PlatformType;
using shell::testing::ShellFixture;

namespace {

// The setting left out altogether, as opposed to one that holds the text "undefined". Both must
// end up as the desktop.
const std::optional<std::string> NONE;

// Collects the shell's debug lines for the test.
struct DebugLines {
  // The writer is global and captures `this`, so the object must stay where it is while it
  // listens, and a second one alive at the same time would take the lines away from the first.
  DebugLines() {
    shell::setDebugWriter([this](const std::string& line) { lines.push_back(line); });
  }
  // Takes the writer out again, as it would otherwise point to a destroyed object.
  ~DebugLines() { shell::setDebugWriter(nullptr); }
  std::vector<std::string> lines;
};

// Starts with a UTF-8 byte order mark, which the reader has to cope with. The name "com.a" occurs
// twice to show that duplicates are kept in file order, and there is no section for nook.
const char* LINKS =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<directLinks>\n"
    "  <amazon><link name=\"com.a\" uri=\"http://amazon.example/?p=air.com.a\"/>"
    "<link name=\"com.a\" uri=\"http://amazon.example/second\"/></amazon>\n"
    "  <googleplay><link name=\"com.g\" uri=\"https://play.example/details?id=air.com.g\"/>"
    "<link name=\"short\" uri=\"https://play.example/plain\"/></googleplay>\n"
    "  <ark><link name=\"com.k\" uri=\"http://ark.example/k\"/></ark>\n"
    "  <mobile8><link name=\"com.m\" uri=\"http://m8.example/m\"/></mobile8>\n"
    "</directLinks>\n";

TEST(PlatformTypeTest, namesEveryPlatformNumberAndUnknownOtherwise) {
  const std::vector<std::string> names{"nook", "amazon",  "desktop", "samsung", "appworld", "nabi",
                                       "googleplay", "ark", "snappcloud", "ios", "meep", "mobiroo",
                                       "tstore", "synapsy", "appebee", "mobile8", "opera"};
  // The position in the list is the platform number, so the order is part of the test. With 17
  // names the last valid number is 16, and 17 is the first one past the end.
  for (int i = 0; i < static_cast<int>(names.size()); ++i) EXPECT_EQ(PlatformType::platformToString(i), names[i]);
  EXPECT_EQ(PlatformType::platformToString(-1), "unknown");
  EXPECT_EQ(PlatformType::platformToString(17), "unknown");
}

TEST(AppContextTest, eachContextNameGivesItsPlatformHandlerLinkPrefixAndFlags) {
  ShellFixture fixture;
  shell::ALSettings::loadXML(ShellFixture::descriptor({}));
  struct Case {
    std::optional<std::string> ctx;
    int platform;
    std::string name;
    // A reference, since std::type_info cannot be copied; the objects that typeid yields live
    // until the program ends.
    const std::type_info& handler;
    std::string defaultLink;
    bool testing;
    bool useMoreGames;
    bool referrer;
  };
  using namespace shell;
  const std::string amazon = AppContext::AMAZON_LINK_PREFIX;
  // Several names share a platform: "appebee" gives 6 like "googleplay", and "mobiroo" gives 7
  // like "ark" but keeps useMoreGames on. Names are matched by case, so "Nook" falls back to the
  // desktop.
  const std::vector<Case> cases{
      {"desktop", 2, "desktop", typeid(StandardURLHandler), amazon, true, true, false},
      {NONE, 2, "desktop", typeid(StandardURLHandler), amazon, true, true, false},
      {"undefined", 2, "desktop", typeid(StandardURLHandler), amazon, true, true, false},
      {"Nook", 2, "desktop", typeid(StandardURLHandler), amazon, true, true, false},
      {"nook", 0, "nook", typeid(NookURLHandler), "NA", false, true, false},
      {"nookhub", 0, "nook", typeid(NookURLHandler), "NA", false, true, false},
      {"amazon", 1, "amazon", typeid(StandardURLHandler), amazon, false, true, false},
      {"appworld", 4, "appworld", typeid(StandardURLHandler), "NA", false, true, false},
      {"nabi", 5, "nabi", typeid(NabiURLHandler), "NA", false, true, false},
      {"googleplay", 6, "googleplay", typeid(StandardURLHandler), AppContext::GOOGLE_PLAY_LINK_PREFIX, false, true, true},
      {"appebee", 6, "googleplay", typeid(StandardURLHandler), AppContext::GOOGLE_PLAY_LINK_PREFIX, false, true, true},
      {"tstore", 12, "tstore", typeid(StandardURLHandler), "NA", false, true, false},
      {"ark", 7, "ark", typeid(StandardURLHandler), "NA", false, false, false},
      {"mobiroo", 7, "ark", typeid(StandardURLHandler), "NA", false, true, false},
      {"meep", 10, "meep", typeid(StandardURLHandler), "meepstore://details?id=", false, true, false},
      {"mobil8", 15, "mobile8", typeid(StandardURLHandler), "NA", false, false, false},
      {"opera", 16, "opera", typeid(StandardURLHandler), AppContext::OPERA_LINK_PREFIX, false, true, false},
      {"synapsy", 13, "synapsy", typeid(StandardURLHandler), AppContext::SYNAPSY_LINK_PREFIX, false, true, false},
      {"samsung", 3, "samsung", typeid(StandardURLHandler), "samsungapps://ProductDetail/", false, true, false},
      {"snappcloud", 8, "snappcloud", typeid(SnappCloudURLHandler), "NA", false, true, false},
      {"ios", 9, "ios", typeid(iOSURLHandler), "NA", false, true, false},
  };
  for (const Case& c : cases) {
    auto context = AppContext::fromSetting(c.ctx);
    const std::string label = c.ctx ? *c.ctx : "<absent>";
    EXPECT_EQ(context->platform, c.platform) << label;
    EXPECT_EQ(context->getPlatformName(), c.name) << label;
    ASSERT_TRUE(context->urlHandler) << label;
    // typeid gets the object and not the pointer, so the run-time class of the handler is
    // compared.
    const auto& handler = *context->urlHandler;
    EXPECT_EQ(typeid(handler), c.handler) << label;
    EXPECT_EQ(context->defaultDirectLink, c.defaultLink) << label;
    EXPECT_EQ(context->testing, c.testing) << label;
    EXPECT_EQ(context->useMoreGames, c.useMoreGames) << label;
    EXPECT_EQ(context->useReferrerInDirectLinks(), c.referrer) << label;
    EXPECT_EQ(context->localAdURL, "ads/adverts-" + c.name + ".xml") << label;
    // The address uses the platform's name, not the setting's: for "appebee" it ends in
    // "?d=googleplay".
    EXPECT_EQ(context->inGameAdURL, std::string(AppContext::DEFAULT_ADVERT_FEED_BASE_URL) + "selector/ads/?d=" + c.name)
        << label;
    EXPECT_EQ(context->moreGamesBaseURL, AppContext::DEFAULT_MORE_GAMES_BASE_URL) << label;
    EXPECT_FALSE(context->skipSplash || context->wrapperTapToResume || context->developer || context->yOffset) << label;
  }
}

// The settings "mgb" and "afb" replace the default hosts. The path is appended as it stands, so
// the value has to bring its own trailing slash.
TEST(AppContextTest, theMakersHostsComeFromSettings) {
  ShellFixture fixture;
  shell::ALSettings::loadXML(
      ShellFixture::descriptor({{"mgb", "https://more.example/"}, {"afb", "http://feed.example/"}}));
  auto context = AppContext::fromSetting("amazon");
  EXPECT_EQ(context->moreGamesBaseURL, "https://more.example/");
  EXPECT_EQ(context->inGameAdURL, "http://feed.example/selector/ads/?d=amazon");
}

TEST(AppContextTest, storeLinksArriveOnALaterTurnFromThePlatformsSectionWithTheReferrerSuffixOnGooglePlay) {
  ShellFixture fixture;
  DebugLines debug;
  shell::ALSettings::loadXML(ShellFixture::descriptor({}, "com.quorvel.lumvar"));
  fixture.writeAppFile("directLinks.xml", LINKS);
  struct Case {
    std::string ctx;
    std::vector<AppPurchasePageLinks> expected;
  };
  // The "=" inside the referrer is written as %3D, so that it stays part of that one parameter's
  // value. The id at the end is the one from the descriptor.
  const std::string suffix = "&referrer=utm_source%3Dcom.quorvel.lumvar";
  const std::vector<Case> cases{
      {"amazon", {{"com.a", "http://amazon.example/?p=air.com.a"}, {"com.a", "http://amazon.example/second"}}},
      {"appebee",
       {{"com.g", "https://play.example/details?id=air.com.g" + suffix}, {"short", "https://play.example/plain" + suffix}}},
      {"mobiroo", {{"com.k", "http://ark.example/k"}}},
      {"mobil8", {{"com.m", "http://m8.example/m"}}},
      {"nook", {}},
  };
  for (const Case& c : cases) {
    auto context = AppContext::fromSetting(c.ctx);
    EXPECT_TRUE(context->directLinks.empty()) << c.ctx << ": links before the file has been read";
    fixture.harness.advanceFrames(1);
    EXPECT_EQ(context->directLinks, c.expected) << c.ctx;
  }
  // One line for each of the five cases, nook included: a platform without a section counts as
  // loaded, with an empty list.
  EXPECT_EQ(debug.lines, std::vector<std::string>(cases.size(), "links loaded"));
}

TEST(AppContextTest, aMissingOrBrokenLinksFileLeavesTheListEmptyWithItsLine) {
  ShellFixture fixture;
  DebugLines debug;
  shell::ALSettings::loadXML(ShellFixture::descriptor({}));
  auto missing = AppContext::fromSetting("amazon");
  fixture.harness.advanceFrames(1);
  EXPECT_TRUE(missing->directLinks.empty());
  EXPECT_EQ(debug.lines, std::vector<std::string>{"Error loading direct link XML."});

  // Cleared so that the second half sees its own lines alone. The root element below is never
  // closed: the file is read, which gives "links loaded", and only then fails to parse, which
  // gives the second line.
  debug.lines.clear();
  fixture.writeAppFile("directLinks.xml", "<directLinks><amazon><link name=\"a\" uri=\"b\"/>");
  auto broken = AppContext::fromSetting("amazon");
  fixture.harness.advanceFrames(1);
  EXPECT_TRUE(broken->directLinks.empty());
  EXPECT_EQ(debug.lines, (std::vector<std::string>{"links loaded", "Could not parse direct link xml data."}));
}

TEST(AppContextTest, aContextDroppedBeforeItsLinksArriveIsNotTouched) {
  ShellFixture fixture;
  DebugLines debug;
  fixture.writeAppFile("directLinks.xml", LINKS);
  // Drops the context before the turn on which its links would arrive. The absence of any debug
  // line shows that the late result is discarded before it reports anything.
  AppContext::fromSetting("amazon").reset();
  fixture.harness.advanceFrames(1);
  EXPECT_TRUE(debug.lines.empty());
}

}  // namespace
