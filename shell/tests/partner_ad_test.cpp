// The partner's full-screen advert against the advert back end's stub: the description replies and
// what each shows, the picture's scale and place on the 1024x600 stage (drawn to partner-ad.png), the
// click report and the link, the close button, the backdrop that keeps taps from the game, and
// replies that overtake each other.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AdFixture.h"
#include "qvgamewrapper/adservices/QuilmsAdSystem.h"
#include "rt/display/Stage.h"
#include "rt/testing/Harness.h"

using shell::QuilmsAdSystem;
using shell::testing::BackendStub;
using shell::testing::AdFixture;
using Lines = std::vector<std::string>;

namespace {

// LUMVAR_AD_ART_DIR is a macro set outside this code and must expand to the folder holding both
// partner-sample.png and closeButton.png.
const std::string SAMPLE_PICTURE = std::string(LUMVAR_AD_ART_DIR) + "/partner-sample.png";
// The query part is deliberate test data: the click test expects it to survive in both the opened
// address and the debug line.
const std::string LINK = "https://partner.example/games/lumvar-deluxe?from=ad";

// The shell started in the Google Play context with a stand-in for the game's screen under
// everything, and the partner advert made as start-up makes it.
struct PartnerFixture : AdFixture {
  PartnerFixture() {
    std::filesystem::create_directories(appDirectory / "ads");
    std::filesystem::copy_file(std::string(LUMVAR_AD_ART_DIR) + "/closeButton.png", appDirectory / "ads/closeButton.png");
    startWith({{"ctx", "googleplay"}});
    game = rt::make<rt::Container>();
    game->setName("gameStandIn");
    game->graphics().beginFill(0x4FB0EA, 1);
    game->graphics().drawRect(0, 0, 1024, 600);
    game->graphics().endFill();
    for (int i = 0; i < 6; ++i) {
      // Six diamonds, 128 by 90, with centres from x 180 to 830 and alternating between y 330 and
      // 370. The rightmost point is 830 + 64 = 894, so taps and pixels near x 1000 meet the plain
      // background.
      const double cx = 180 + i * 130, cy = 330 + (i % 2) * 40;
      game->graphics().beginFill(i == 5 ? 0xFFB23F : 0x9B7BE0, 1);
      game->graphics().moveTo(cx, cy - 45);
      game->graphics().lineTo(cx + 64, cy);
      game->graphics().lineTo(cx, cy + 45);
      game->graphics().lineTo(cx - 64, cy);
      game->graphics().endFill();
    }
    harness.stage().addChildAt(game, 0);
    game->addEventListener(rt::events::CLICK, [this](rt::Event&) { ++gameClicks; });
    ad = QuilmsAdSystem::create();
  }

  std::shared_ptr<rt::Container> game;
  int gameClicks = 0;
  std::shared_ptr<QuilmsAdSystem> ad;
};

// Each case queues one description reply and checks four things: whether the advert shows, the
// debug line, whether the picture was requested, and that no backup advert was tried.
TEST(QuilmsAdSystem, eachReplyShowsTheAdvertOrNothingWithItsLine) {
  struct Case {
    const char* name;
    rt::testing::StubReply reply;
    bool picture;  // the image address serves the sample picture, else junk bytes
    bool shown;
    const char* line;  // a debug line it writes; empty: none asked for
  };
  // Stands in the reply bodies for the picture's address, which is known only once the case's own
  // back end is running.
  const std::string image = "{image}";
  const std::vector<Case> cases = {
      {"an advert", {.body = R"({"link": "https://partner.example/g", "image": "{image}"})"}, true, true, "stageWidth:1024"},
      {"an empty link is no advert", {.body = R"({"link": "", "image": "{image}"})"}, true, false, ""},
      {"a reply without a link is unreadable", {.body = R"({"image": "{image}"})"}, true, false,
       "error getting needed information from json data"},
      {"a reply that is no JSON", {.body = "<html>"}, true, false, "error getting needed information from json data"},
      {"a link that is no text", {.body = R"({"link": 5, "image": "{image}"})"}, true, false,
       "error getting needed information from json data"},
      {"a picture that cannot be read", {.body = R"({"link": "https://partner.example/g", "image": "{image}"})"},
       false, false, "error loading ad image"},
      {"a picture address that is no web address", {.body = R"({"link": "https://partner.example/g", "image": "../../etc/passwd"})"},
       true, false, "error loading ad image"},
      {"the server fails", {.status = 500, .body = "oops"}, true, false, "error receiving json data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartnerFixture fixture;
    // The comma expression first sets up the route with bytes that merely start like a GIF and
    // then yields its address. Both branches serve the same path, so the request check further
    // down works for either.
    const std::string address = c.picture ? fixture.backend.servePicture("ad.png", SAMPLE_PICTURE)
                                          : (fixture.backend.server().route("/pictures/ad.png", rt::testing::StubReply{.body = "GIF89a not really"}),
                                             fixture.backend.server().url("/pictures/ad.png"));
    rt::testing::StubReply reply = c.reply;
    // Works on a copy of the reply and replaces the first placeholder only. Bodies without one,
    // such as "<html>", go out unchanged.
    if (auto at = reply.body.find(image); at != std::string::npos) reply.body.replace(at, image.size(), address);
    fixture.backend.queuePartnerReply(reply);
    fixture.ad->showAd("playing");
    // The picture is asked for only after the description has arrived, so one settling covers the
    // description and the next one the picture.
    ASSERT_TRUE(fixture.settle());
    ASSERT_TRUE(fixture.settle());  // the picture's own transfer
    EXPECT_EQ(fixture.ad->showing(), c.shown);
    if (*c.line) {
      EXPECT_TRUE(fixture.wroteDebug(c.line)) << c.line;
    }
    const bool pictureAsked = !fixture.backend.requestsTo("/pictures/ad.png").empty();
    // The picture is requested in just two cases; a bad description, a server error or an image
    // that is not a web address ends before that. The cases are recognised by their names, so
    // renaming one changes what is expected here.
    EXPECT_EQ(pictureAsked, std::string(c.name) == "an advert" || std::string(c.name) == "a picture that cannot be read");
    // Never a backup: the partner's failures end with the request.
    EXPECT_FALSE(fixture.wroteDebug("showing backup ad. provider count:0"));
  }
}

TEST(QuilmsAdSystem, aPictureAddressWithItsSchemeInCapitalsLoadsAsABannerPictureDoes) {
  PartnerFixture fixture;
  std::string address = fixture.backend.servePicture("ad.png", SAMPLE_PICTURE);
  ASSERT_EQ(address.rfind("http://", 0), 0u);
  address.replace(0, 4, "HTTP");
  fixture.backend.queuePartnerReply({.body = R"({"link": "https://partner.example/g", "image": ")" + address + "\"}"});
  fixture.ad->showAd("playing");
  ASSERT_TRUE(fixture.settle());
  ASSERT_TRUE(fixture.settle());
  EXPECT_FALSE(fixture.backend.requestsTo("/pictures/ad.png").empty());
  EXPECT_TRUE(fixture.ad->showing());
}

TEST(QuilmsAdSystem, thePictureFillsTheStageLessAMarginCentredAboveEverything) {
  PartnerFixture fixture;
  fixture.backend.queuePartnerAd(LINK, fixture.backend.servePicture("deluxe.png", SAMPLE_PICTURE));
  fixture.ad->showAd("playing");
  ASSERT_TRUE(shell::testing::turnUntil(fixture.harness.loop(), [&] { return fixture.ad->showing(); }));
  auto& image = *fixture.ad->imageHolder();
  EXPECT_NEAR(image.scaleX(), 1 / 1.2, 1e-9);
  EXPECT_NEAR(image.scaleY(), 1 / 1.2, 1e-9);
  EXPECT_NEAR(image.x(), (1024 - 800 / 1.2) / 2, 1e-9);  // about 178.7
  EXPECT_NEAR(image.y(), 50, 1e-9);
  EXPECT_TRUE(image.content()->smoothing());
  // On top of the stage, the close button at the top-left corner, the backdrop over the game.
  auto& stage = fixture.harness.stage();
  EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1).get(), fixture.ad->container().get());
  EXPECT_EQ(fixture.ad->closeButton()->x(), 0);
  EXPECT_EQ(fixture.ad->closeButton()->y(), 0);
  ASSERT_TRUE(fixture.ad->closeButton()->content());
  const rt::Rect backdrop = fixture.ad->backdrop()->getBounds(&stage);
  EXPECT_EQ(backdrop.width, 1024);
  EXPECT_EQ(backdrop.height, 600);
  const std::string request = "ad request:" + fixture.backend.baseUrl() +
                              "fullscreen_ad0?c=googleplay&o=landscape&p=com.quorvel.lumvar&d=XIDO-1";
  for (const std::string& line : {request, std::string("stageWidth:1024"), std::string("stageHeight:600"),
                                  std::string("hscale:1.28"), std::string("vscale:1")})
    EXPECT_TRUE(fixture.wroteDebug(line)) << line;
  EXPECT_GT(rt::testing::distinctColoursInPng(fixture.harness.writePng("partner-ad.png")), 16u);
  // The picture's middle shows the advert itself (its light-green hills are not under a dark veil),
  // and the game's corner lies under the backdrop's 70% black.
  rt::BitmapData frame(1024, 600);
  frame.draw(stage);
  const std::uint32_t corner = frame.getPixel32(1000, 590);
  EXPECT_LT((corner >> 16) & 0xFF, 0x30);
  const std::uint32_t hills = frame.getPixel32(512, 400);
  EXPECT_GT((hills >> 8) & 0xFF, 0xB0);
}

// The advert closes and the link opens within the click itself, while the report travels to the
// back end on its own and has to be waited for.
TEST(QuilmsAdSystem, aTapOnThePictureReportsTheClickOpensTheLinkAndCloses) {
  PartnerFixture fixture;
  fixture.backend.queuePartnerAd(LINK, fixture.backend.servePicture("deluxe.png", SAMPLE_PICTURE));
  fixture.ad->showAd("playing");
  ASSERT_TRUE(shell::testing::turnUntil(fixture.harness.loop(), [&] { return fixture.ad->showing(); }));
  ASSERT_TRUE(fixture.harness.click(*fixture.ad->imageHolder()));
  EXPECT_FALSE(fixture.ad->showing());
  EXPECT_EQ(fixture.opener->urls(), (Lines{LINK}));
  // The debug line carries the address without its scheme, whereas the opener gets it whole.
  EXPECT_TRUE(fixture.wroteDebug("handling url:partner.example/games/lumvar-deluxe?from=ad"));
  ASSERT_TRUE(shell::testing::turnUntil(fixture.harness.loop(), [&] {
    return !fixture.backend.requestsTo(BackendStub::CLICK_REPORT).empty();
  }));
  const auto reports = fixture.backend.requestsTo(BackendStub::CLICK_REPORT);
  ASSERT_EQ(reports.size(), 1u);
  // The report repeats the description request's parameters and adds a=click at the end.
  EXPECT_EQ(reports[0].query, "c=googleplay&o=landscape&p=com.quorvel.lumvar&d=XIDO-1&a=click");
  const auto descriptions = fixture.backend.requestsTo(BackendStub::PARTNER_AD);
  // Still a single description: tapping the advert does not fetch another one.
  ASSERT_EQ(descriptions.size(), 1u);
  EXPECT_EQ(descriptions[0].query, "c=googleplay&o=landscape&p=com.quorvel.lumvar&d=XIDO-1");
  // The picture lies over the game, so the tap must not count for both.
  EXPECT_EQ(fixture.gameClicks, 0);
}

TEST(QuilmsAdSystem, theBackdropSwallowsTapsAndTheCloseButtonCloses) {
  PartnerFixture fixture;
  fixture.backend.queuePartnerAd(LINK, fixture.backend.servePicture("deluxe.png", SAMPLE_PICTURE));
  fixture.ad->showAd("playing");
  ASSERT_TRUE(shell::testing::turnUntil(fixture.harness.loop(), [&] { return fixture.ad->showing(); }));
  // This point is right of the picture, which ends near x 845, and the next one is below it, past
  // y 550. Both therefore hit the backdrop.
  fixture.harness.clickAt(1000, 300);
  fixture.harness.clickAt(300, 590);
  EXPECT_TRUE(fixture.ad->showing());
  EXPECT_EQ(fixture.gameClicks, 0);
  EXPECT_TRUE(fixture.opener->urls().empty());
  ASSERT_TRUE(fixture.harness.click(*fixture.ad->closeButton()));
  EXPECT_FALSE(fixture.ad->showing());
  EXPECT_TRUE(fixture.opener->urls().empty());
  // With the advert gone the game hears its taps again.
  fixture.harness.clickAt(1000, 300);
  EXPECT_EQ(fixture.gameClicks, 1);
}

// The two pictures differ in width, 800 against 64, so the bitmap alone tells which advert is up.
TEST(QuilmsAdSystem, aLaterShowingReplacesTheLinkAndThePicture) {
  PartnerFixture fixture;
  const std::string first = fixture.backend.servePicture("first.png", SAMPLE_PICTURE);
  const std::string second = fixture.backend.servePicture("second.png", std::string(LUMVAR_AD_ART_DIR) + "/closeButton.png");
  // One after the other: each reply with a link replaces the one before.
  fixture.backend.queuePartnerAd("https://partner.example/one", first);
  fixture.backend.queuePartnerAd("https://partner.example/two", second);
  fixture.ad->showAd("playing");
  ASSERT_TRUE(shell::testing::turnUntil(fixture.harness.loop(), [&] { return fixture.ad->showing(); }));
  EXPECT_EQ(fixture.ad->imageHolder()->content()->bitmapData()->width(), 800);
  // Closing first makes the next wait meaningful: while the first advert was still up, showing()
  // would be true at once.
  fixture.ad->closeAd();
  fixture.ad->showAd("");
  ASSERT_TRUE(shell::testing::turnUntil(fixture.harness.loop(), [&] { return fixture.ad->showing(); }));
  EXPECT_EQ(fixture.ad->imageHolder()->content()->bitmapData()->width(), 64);
  ASSERT_TRUE(fixture.harness.click(*fixture.ad->imageHolder()));
  EXPECT_EQ(fixture.opener->urls(), (Lines{"https://partner.example/two"}));
}

TEST(QuilmsAdSystem, eachReplyWithALinkReplacesTheAdvertWhicheverRequestItAnswers) {
  // One answer to a description request: its link, the picture it names, and how late it comes.
  struct Answer {
    std::string link;
    std::string picture;  // "big" (800 wide) or "small" (64 wide)
    int delayMs = 0;
  };
  struct Case {
    const char* name;
    Answer first;  // to the first of two requests
    Answer second;
    int width;     // of the picture shown in the end
    std::string link;
  };
  const std::vector<Case> cases{
      // The main menu's advert and a state's automatic one, the later one without an advert.
      {"the second has no advert", {"https://partner.example/one", "big"}, {"", "small"}, 800,
       "https://partner.example/one"},
      // The answer to the first request comes last: it is the one shown.
      {"the first answers last", {"https://partner.example/old", "big", 300}, {"https://partner.example/new", "small"},
       800, "https://partner.example/old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartnerFixture fixture;
    const std::string big = fixture.backend.servePicture("big.png", SAMPLE_PICTURE);
    const std::string small =
        fixture.backend.servePicture("small.png", std::string(LUMVAR_AD_ART_DIR) + "/closeButton.png");
    for (const Answer& answer : {c.first, c.second})
      fixture.backend.queuePartnerReply({.body = "{\"link\": \"" + answer.link + "\", \"image\": \"" +
                                                 (answer.picture == "big" ? big : small) + "\"}",
                                         .delayMs = answer.delayMs});
    fixture.ad->showAd("main_menu_auto_ad");
    // The second request leaves once the first has reached the server, so each gets its own answer.
    ASSERT_TRUE(shell::testing::turnUntil(fixture.harness.loop(), [&] {
      return !fixture.backend.requestsTo(BackendStub::PARTNER_AD).empty();
    }));
    fixture.ad->showAd("main_menu_autoAd");
    ASSERT_TRUE(fixture.settle());
    ASSERT_TRUE(fixture.settle());
    ASSERT_TRUE(fixture.ad->showing());
    EXPECT_EQ(fixture.ad->imageHolder()->content()->bitmapData()->width(), c.width);
    ASSERT_TRUE(fixture.ad->currentLink());
    EXPECT_EQ(fixture.ad->currentLink()->toString(), c.link);
    ASSERT_TRUE(fixture.harness.click(*fixture.ad->imageHolder()));
    EXPECT_EQ(fixture.opener->urls(), (Lines{c.link}));
  }
}

}  // namespace
