// The notification, rewards and analytics bridges over their native extensions, and the desktop
// build's tap-to-close rewards pictures.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "bridges/amazoninsights/AmazonInsightsExtension.h"
#include "bridges/pocketchange/PocketChange.h"
#include "bridges/qvnotifyservice/QVNotifyExtension.h"
#include "qvgamewrapper/QuickLaunchManager.h"
#include "qvgamewrapper/ShowPocketChangePopups.h"
#include "rt/core/Error.h"
#include "rt/display/Bitmap.h"

namespace shell::testing {
namespace {

using rt::native::NativeValue;
using rt::testing::FakeNative;

// Flattens every recorded call to its name, a space and its arguments as JSON, so one vector
// comparison checks names, arguments and order together. A call without arguments reads
// "initExtension []".
std::vector<std::string> callsOf(const FakeNative& fake) {
  std::vector<std::string> out;
  for (const FakeNative::Call& c : fake.calls()) out.push_back(c.name + " " + c.args.dump());
  return out;
}

// Gives each test its own shell and native registry, and clears the extensions' static state
// afterwards so that no test meets the fake of an earlier one.
class BridgesTest : public ::testing::Test {
protected:
  // The body runs before the fixture member is destroyed, so the extensions are reset while the
  // shell still exists. QuickLaunchExtension is not in this list; the test that uses it resets it
  // itself.
  ~BridgesTest() override {
    QVNotifyExtension::reset();
    PocketChange::reset();
    AmazonInsightsExtension::reset();
  }
  // Registers a fake under the id and lets each listed call answer null. Do this before creating
  // the object that should find it. The returned pointer is the same fake, so a test can add
  // answers later and read the calls it received.
  std::shared_ptr<FakeNative> fake(const std::string& id, const std::vector<std::string>& calls) {
    auto native = std::make_shared<FakeNative>(id);
    for (const std::string& name : calls) native->answer(name, nullptr);
    FakeNative::registerIn(fixture.registry(), native);
    return native;
  }
  ShellFixture fixture;
};

TEST_F(BridgesTest, onlyChannelsOfLettersDigitsAndUnderscoresArePolled) {
  auto native = fake(QVNotifyExtension::EXTENSION_ID, {"initExtension", "checkPollService"});
  struct Case {
    const char* channel;
    bool valid;
  };
  // The empty channel counts as valid. The accented name fails because its last letter is two
  // bytes outside ASCII, so a letter here means an ASCII letter.
  const Case cases[] = {{"news_2024", true}, {"ABCxyz09", true}, {"", true},         {"game-news", false},
                        {"game news", false}, {"v1.2", false},  {"caf\xc3\xa9", false}, {"a/b", false}};
  // A new object per case makes eight objects in all. The fake must still see a single
  // initExtension and the three good polls, so a refused channel has to throw before anything is
  // passed to the native side.
  for (const Case& c : cases) {
    QVNotifyExtension extension;
    if (c.valid) {
      EXPECT_NO_THROW(extension.checkPollService(c.channel, "googleplay")) << c.channel;
    } else {
      try {
        // If this returns normally, the next line records the failure, because the catch block and
        // its check of the message would never be entered.
        extension.checkPollService(c.channel, "googleplay");
        ADD_FAILURE() << c.channel << " was polled";
      } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), QVNotifyExtension::CHANNEL_ERROR) << c.channel;
      }
    }
  }
  // The service was started once, whatever the number of objects.
  EXPECT_EQ(callsOf(*native), (std::vector<std::string>{R"(initExtension [])",
                                                        R"(checkPollService ["news_2024","googleplay"])",
                                                        R"(checkPollService ["ABCxyz09","googleplay"])",
                                                        R"(checkPollService ["","googleplay"])"}));
}

TEST_F(BridgesTest, startUpPollsEachGoodChannelAndLogsTheBadOne) {
  ShellServices::current().notifications = std::make_shared<NotifyPolling>();
  auto native = fake(QVNotifyExtension::EXTENSION_ID, {"initExtension", "checkPollService"});
  // The "not" setting is split at its semicolons into three channels, and "ctx" becomes the second
  // argument of each poll. The hyphen makes "sec-ond" invalid, and "third" must still be polled
  // after that error.
  fixture.start({{"dbg", "logcat"}, {"ctx", "appebee"}, {"not", "first;sec-ond;third"}});
  EXPECT_EQ(callsOf(*native), (std::vector<std::string>{R"(initExtension [])",
                                                        R"(checkPollService ["first","appebee"])",
                                                        R"(checkPollService ["third","appebee"])"}));
  EXPECT_EQ(fixture.traceOf("native QVGameWrapper: Error creating poll service:"),
            std::vector<std::string>{std::string("native QVGameWrapper: Error creating poll service:") +
                                     QVNotifyExtension::CHANNEL_ERROR});
}

TEST_F(BridgesTest, aMissingNativeSideIsToldOnceHoweverOftenItsBridgeAsksAgain) {
  // Adds one for each log line that contains the fragment; a line that holds it twice still counts
  // once.
  const auto said = [this](const std::string& fragment) {
    int count = 0;
    for (const auto& line : fixture.harness.log()) count += line.text.find(fragment) != std::string::npos;
    return count;
  };
  // No fake is registered in this test, so all three channels fail at start-up.
  ShellServices::current().notifications = std::make_shared<NotifyPolling>();
  fixture.start({{"dbg", "logcat"}, {"ctx", "appebee"}, {"not", "first;second;third"}});
  // Each channel's failure is start-up's own line; the missing extension is told once.
  EXPECT_EQ(fixture.traceOf("native QVGameWrapper: Error creating poll service:").size(), 3u);
  EXPECT_EQ(said(std::string("no native extension ") + QVNotifyExtension::EXTENSION_ID), 1);

  // Quick launch asks again at every object and has a line of its own for the player.
  QuickLaunchExtension first;
  QuickLaunchExtension second;
  EXPECT_EQ(said("Quick launch is not available on this device"), 1);
  EXPECT_EQ(said(std::string("no native extension ") + QuickLaunchExtension::EXTENSION_ID), 1);
  // Needed here because the fixture's destructor does not reset this extension, and its remembered
  // state would reach later tests.
  QuickLaunchExtension::reset();
}

// A failed lookup must not be remembered for good: the fake is registered after the first object
// has failed, and an object created afterwards has to find it.
TEST_F(BridgesTest, withoutTheNotificationServiceAPollFailsAndALaterObjectAsksAgain) {
  QVNotifyExtension first;
  EXPECT_THROW(first.checkPollService("news", std::nullopt), rt::Error);
  auto native = fake(QVNotifyExtension::EXTENSION_ID, {"initExtension", "checkPollService"});
  QVNotifyExtension second;
  // The absent context reaches the native side as a JSON null in second place; the argument is not
  // dropped.
  second.checkPollService("news", std::nullopt);
  EXPECT_EQ(callsOf(*native), (std::vector<std::string>{"initExtension []", R"(checkPollService ["news",null])"}));
}

TEST_F(BridgesTest, pocketChangePassesItsCallsOnAndIgnoresAFailingOne) {
  auto native = fake(PocketChange::EXTENSION_ID, {"initPocketChange", "showPocketChangeRewards"});
  // The failing call is still recorded by the fake, so the list below shows that the bridge did
  // try the shop before it swallowed the error.
  native->fail("showPocketChangeShop", "no shop today");
  PocketChangeBridge bridge;
  bridge.init("pc-app-1");
  bridge.showRewards();
  EXPECT_NO_THROW(bridge.showShop());
  EXPECT_EQ(callsOf(*native), (std::vector<std::string>{R"(initPocketChange ["pc-app-1"])",
                                                        "showPocketChangeRewards []", "showPocketChangeShop []"}));
}

TEST_F(BridgesTest, amazonInsightsWithoutItsExtensionLoadsNothingAndCannotReadAVariable) {
  AmazonInsights insights;
  EXPECT_FALSE(insights.isVariationLoaded("p"));
  EXPECT_NO_THROW(insights.loadVariations("p"));
  EXPECT_NO_THROW(insights.recordCustomEvent("e"));
  EXPECT_NO_THROW(insights.initialize("a", "b"));
  // The third argument is not handed back as a fallback when the extension is absent; the read
  // throws instead, unlike the four calls above it.
  EXPECT_THROW(insights.getVariationVariable("p", "v", "d"), rt::Error);
}

TEST_F(BridgesTest, amazonInsightsAnswersFromItsExtensionAndPassesEveryStatusReportOn) {
  auto native = fake(AmazonInsightsExtension::EXTENSION_ID, {"initialize", "loadVariations", "recordCustomEvent"});
  native->answer("isVariationLoaded", "true");  // only the Boolean true counts
  // The answer is built from the second argument, so "colour=blue" proves both that the variable's
  // name travels in that position and that the extension's answer wins over "red".
  native->answerWith("getVariationVariable",
                     [](const NativeValue& args) { return NativeValue(args[1].get<std::string>() + "=blue"); });
  std::vector<std::string> heard;
  // The callback and the event listener write to the same list, so the final comparison also fixes
  // their order: callback first, then event.
  AmazonInsightsExtension::statusCallback = [&](const std::string& code, const std::string& level) {
    heard.push_back("callback " + code + " " + level);
  };
  AmazonInsightsExtension::eventHandler().addEventListener(AmazonInsightsStatusEvent::STATUS, [&](rt::Event& e) {
    heard.push_back("event " + static_cast<AmazonInsightsStatusEvent&>(e).code);
  });
  AmazonInsights insights;
  insights.initialize("app", "key");
  // A second listener would put each entry into the list twice when the status is emitted below.
  insights.initialize("app", "key");  // still one listener
  EXPECT_FALSE(insights.isVariationLoaded("p"));
  native->answer("isVariationLoaded", true);
  EXPECT_TRUE(insights.isVariationLoaded("p"));
  EXPECT_EQ(insights.getVariationVariable("p", "colour", "red"), "colour=blue");
  insights.recordCustomEvent("level_won");
  native->emitStatus("VARIATIONS_LOADED", "status");
  // The status is emitted outside the loop, so a frame is run before the list is read.
  fixture.harness.advanceFrames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"callback VARIATIONS_LOADED status", "event VARIATIONS_LOADED"}));
  EXPECT_EQ(callsOf(*native).back(), R"(recordCustomEvent ["level_won"])");
}

TEST_F(BridgesTest, aRewardsPictureFollowsTheOrientationAndGoesAwayAtTheFirstTap) {
  // The folder has to exist before the pictures are saved into it; the picture constants are paths
  // relative to the app directory.
  std::filesystem::create_directories(fixture.appDirectory / "assets");
  // All four pictures are 300 by 200, so the width of 300 checked below shows that a picture was
  // really loaded, while picturePath() tells which one.
  for (const char* name : {ShowPocketChangeShop::LANDSCAPE, ShowPocketChangeShop::PORTRAIT,
                           ShowPocketChangeRewards::LANDSCAPE, ShowPocketChangeRewards::PORTRAIT})
    ASSERT_TRUE(rt::BitmapData(300, 200, 0xFF3366CC).savePng((fixture.appDirectory / name).string()));
  struct Case {
    const char* orientation;
    bool shop;
    const char* picture;
  };
  const Case cases[] = {{"landscape", true, ShowPocketChangeShop::LANDSCAPE},
                        {"portrait", true, ShowPocketChangeShop::PORTRAIT},
                        {"landscape", false, ShowPocketChangeRewards::LANDSCAPE},
                        {"portrait", false, ShowPocketChangeRewards::PORTRAIT}};
  for (const Case& c : cases) {
    // The orientation is a static member and must be set before the popup is made, since the
    // expected picture depends on it.
    QVGameWrapper::ORIENTATION = c.orientation;
    PocketChangeBridge bridge;
    auto popup = c.shop ? bridge.makeShopPopup() : bridge.makeRewardsPopup();
    // A cast to a reference throws when the popup has another type, so a wrong type ends the test
    // instead of giving a null pointer.
    auto& pictured = dynamic_cast<PocketChangePopup&>(*popup);
    EXPECT_EQ(pictured.picturePath(), c.picture);
    fixture.harness.stage().addChild(popup);
    EXPECT_EQ(popup->getBounds(&fixture.harness.stage()).width, 300);
    // The point (250, 150) lies inside the 300 by 200 picture. One tap must take the popup off the
    // stage, hide it and mark it closed.
    fixture.harness.clickAt(250, 150);
    EXPECT_FALSE(popup->parent()) << c.picture;
    EXPECT_FALSE(popup->visible());
    EXPECT_TRUE(pictured.closed());
    // The test still holds the popup, so this tap checks that a closed one leaves nothing behind
    // on the stage that would react.
    fixture.harness.clickAt(250, 150);  // nothing left to close
  }
}

}  // namespace
}  // namespace shell::testing
