// Quick launch, the partner offer and the rewards overlays in the running shell: what each sends to
// its native side at the game's states and commands, with the real pieces start-up makes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "core/SdkChannel.h"
#include "qvgamewrapper/CrossPromotion.h"
#include "qvgamewrapper/GiftizOverlay.h"
#include "qvgamewrapper/GrambleOverlay.h"
#include "qvgamewrapper/QuickLaunchManager.h"
#include "qvgamewrapper/TinyPartners.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/overlays/OverlayManager.h"
#include "qvgamewrapper/gameservices/GameServiceFactory.h"
#include "rt/display/Bitmap.h"
#include "rt/core/Error.h"
#include "rt/display/Stage.h"

namespace shell::testing {
namespace {

using rt::native::NativeValue;
using rt::testing::FakeNative;
using Settings = std::vector<std::pair<std::string, std::string>>;

// The fakes a test made; the registry holds them only weakly.
std::vector<std::shared_ptr<FakeNative>> keptNatives;

// A native side whose calls join the fixture's trace as "<label> name args".
std::shared_ptr<FakeNative> tracedNative(HostFixture& fixture, const std::string& id, const std::string& label,
                                         const std::vector<std::string>& calls) {
  // Calls named in the list are recorded and answered with an empty value. A test that needs
  // another answer adds its own handler to the returned fake.
  auto native = std::make_shared<FakeNative>(id);
  for (const std::string& name : calls)
    native->answerWith(name, [trace = fixture.trace, label, name](const NativeValue& args) {
      // Empty arguments add nothing after the name, so a bare call reads "tiny init" while one
      // with an argument reads "tiny offerShown [41]". The expected lists compare these strings
      // exactly.
      trace->push_back(label + " " + name + (args.empty() ? "" : " " + args.dump()));
      return NativeValue();
    });
  FakeNative::registerIn(fixture.registry(), native);
  // Without this reference the fake would die as soon as the caller dropped the returned pointer.
  // ~PromotedGame releases it.
  keptNatives.push_back(native);
  return native;
}

// The shell with the real cross-promotion pieces, the game loaded and shown.
struct PromotedGame {
  // The fixture member is built before this body runs. The cross-promotion service and whatever
  // the hook registers must be in place before startAndLoad, because start-up is when the pieces
  // look for their settings and native sides.
  explicit PromotedGame(const Settings& settings, const std::function<void(HostFixture&)>& before = {}) {
    ShellServices::current().crossPromotion = std::make_shared<CrossPromotion>();
    if (before) before(fixture);
    app = &fixture.startAndLoad(settings);
    cls = fixture.apiClass();
  }
  // This body runs before the members are destroyed, so the managers are reset while the fixture
  // still exists. Several tests build one game per loop round, and a manager or fake left over
  // would carry into the next round.
  ~PromotedGame() {
    QuickLaunchManager::reset();
    TinyPartnersManager::reset();
    keptNatives.clear();
  }
  // The command's name goes in front of its arguments, as the first argument of "apiCall". The
  // result is dereferenced without a check, so this suits calls that return a value; send() drops
  // the result.
  rt::Value call(const std::string& name, rt::ValueList args = {}) {
    args.insert(args.begin(), rt::Value(name));
    return *cls->call("apiCall", args);
  }
  void send(const std::string& command, rt::ValueList args = {}) {
    args.insert(args.begin(), rt::Value(command));
    cls->call("send", args);
  }
  // Keeps the trace's order and starts at an index, so a test can note the trace's size and later
  // read only what was added. A start at or past the end gives an empty list.
  std::vector<std::string> traceFrom(std::size_t start, const std::vector<std::string>& prefixes) const {
    std::vector<std::string> out;
    for (std::size_t i = start; i < fixture.trace->size(); ++i)
      for (const std::string& prefix : prefixes)
        if ((*fixture.trace)[i].rfind(prefix, 0) == 0) {
          // One match is enough; without the break an entry that fits two prefixes would be listed
          // twice.
          out.push_back((*fixture.trace)[i]);
          break;
        }
    return out;
  }

  // Declared first and so destroyed last, after the class object below. The app pointer refers to
  // what startAndLoad returned and owns nothing.
  HostFixture fixture;
  AppController* app = nullptr;
  std::shared_ptr<rt::ClassObject> cls;
};

TEST(CrossPromotionTest, quickLaunchOffersItsOptInAtEveryMainMenuOnlyWhenSwitchedOn) {
  struct Case {
    std::optional<std::string> qui;
    bool active;
  };
  // Only the exact lower-case "true" switches quick launch on. An absent setting, "yes" and "TRUE"
  // all leave it off.
  const Case cases[] = {{std::nullopt, false}, {"yes", false}, {"TRUE", false}, {"true", true}};
  for (const Case& c : cases) {
    Settings settings{{"ctx", "googleplay"}, {"spl", "false"}};
    if (c.qui) settings.push_back({"qui", *c.qui});
    std::shared_ptr<FakeNative> native;
    PromotedGame game(settings, [&](HostFixture& f) {
      native = tracedNative(f, QuickLaunchExtension::EXTENSION_ID, "quicklaunch", {"init", "showOptIn", "showSettings"});
    });
    const std::string label = c.qui.value_or("<absent>");
    EXPECT_EQ(game.traceFrom(0, {"quicklaunch init"}).size(), c.active ? 1u : 0u) << label;
    // The main menu comes twice with another state between, which shows that the opt-in is offered
    // again on a return and not just on the first visit.
    for (const char* state : {"main_menu", "level_select", "main_menu"}) {
      const std::size_t start = game.fixture.trace->size();
      game.call("reportGameState", {rt::Value(state)});
      // The location report is expected in every state and comes first. With the setting on,
      // "main_menu" gives three entries in this order and "level_select" gives just this one.
      std::vector<std::string> expected{std::string("overlays.location ") + state};
      if (c.active && std::string(state) == "main_menu") {
        expected.push_back("quicklaunch showOptIn");
        expected.push_back("overlays.location showQuickLaunchSettingsOverlay");
      }
      EXPECT_EQ(game.traceFrom(start, {"overlays.location", "quicklaunch"}), expected) << label << " " << state;
    }
    // The quick-launch overlay's button runs the overlay verb.
    OverlayManager::getInstance();
    ActionManager::doAction("showQuickLaunchSettings");
    // Both are shared between games, so each case resets them before the next one starts.
    OverlayManager::reset();
    ActionManager::reset();
    // Counted from the beginning of the trace, so the single entry also proves that none of the
    // menu visits opened the settings by themselves.
    EXPECT_EQ(game.traceFrom(0, {"quicklaunch showSettings"}).size(), c.active ? 1u : 0u) << label;
  }
}

TEST(CrossPromotionTest, thePartnerOfferOpensTheFetchedOfferOrThePartnerGamesStorePage) {
  struct Case {
    const char* name;
    bool showFirst;
    NativeValue offer;   // what "getOffer" answers
    NativeValue url;     // what "getOfferURL" answers
    std::vector<std::string> native;
    std::string opened;
  };
  // An offer that was fetched is used again: the second case has one getOffer across both
  // commands. With no offer the third case has two, and offerShown is missing. The store page is
  // the fallback both for no offer and for offer 7, whose address comes back null.
  const std::vector<Case> cases = {
      {"no offer, no show", false, nullptr, nullptr, {"tiny init", "tiny getOffer"}, TinyPartners::PARTNER_STORE_PAGE},
      {"shown, then opened", true, 41, "https://partner.example/offer/41",
       {"tiny init", "tiny getOffer", "tiny offerShown [41]", "tiny getOfferURL [41]"},
       "https://partner.example/offer/41"},
      {"shown without an offer", true, nullptr, nullptr, {"tiny init", "tiny getOffer", "tiny getOffer"},
       TinyPartners::PARTNER_STORE_PAGE},
      {"an offer without an address", false, 7, nullptr, {"tiny init", "tiny getOffer", "tiny getOfferURL [7]"},
       TinyPartners::PARTNER_STORE_PAGE},
  };
  for (const Case& c : cases) {
    PromotedGame game({{"ctx", "googleplay"}, {"spl", "false"}, {"tpa", ""}, {"dbg", "logcat"}}, [&](HostFixture& f) {
      // These two need no particular answer. The two handlers below return the case's values, so
      // they write their own trace entries in the same "tiny name args" form.
      auto native = tracedNative(f, TinyPartnersManager::EXTENSION_ID, "tiny", {"init", "offerShown"});
      native->answerWith("getOffer", [trace = f.trace, offer = c.offer](const NativeValue&) {
        trace->push_back("tiny getOffer");
        return offer;
      });
      native->answerWith("getOfferURL", [trace = f.trace, url = c.url](const NativeValue& args) {
        trace->push_back("tiny getOfferURL " + args.dump());
        return url;
      });
    });
    if (c.showFirst) game.send("customCommand", {rt::Value("showTinyVillagePromo")});
    game.send("customCommand", {rt::Value("executeTinyVillagePromo")});
    EXPECT_EQ(game.traceFrom(0, {"tiny "}), c.native) << c.name;
    // Exactly one address was opened, so showing the offer opens nothing by itself.
    EXPECT_EQ(game.fixture.opener->urls(), std::vector<std::string>{c.opened}) << c.name;
    EXPECT_FALSE(game.fixture.traceOf("native QVGameWrapper: URL to open:" + c.opened).empty()) << c.name;
  }
}

TEST(CrossPromotionTest, withoutTpaThePartnerCommandsReachNothing) {
  PromotedGame game({{"ctx", "googleplay"}, {"spl", "false"}}, [](HostFixture& f) {
    // All the calls are registered although none is expected, so that a stray one would show up in
    // the trace. Even "init" must not happen.
    tracedNative(f, TinyPartnersManager::EXTENSION_ID, "tiny", {"init", "getOffer", "offerShown", "getOfferURL"});
  });
  game.send("customCommand", {rt::Value("showTinyVillagePromo")});
  game.send("customCommand", {rt::Value("executeTinyVillagePromo")});
  EXPECT_TRUE(game.traceFrom(0, {"tiny "}).empty());
  EXPECT_TRUE(game.fixture.opener->urls().empty());
}

TEST(CrossPromotionTest, theGiftizButtonFollowsTheSdksStatusAndMissionsAndShopClicksReachTheSdk) {
  std::shared_ptr<FakeNative> giftiz;
  PromotedGame game({{"ctx", "googleplay"}, {"spl", "false"}, {"gif", ""}, {"dbg", "logcat"}}, [&](HostFixture& f) {
    // Only the plain and the badge picture are written, before start-up. The picture for
    // "ButtonWarning" stays absent on purpose.
    std::filesystem::create_directories(f.appDirectory / "assets");
    for (const char* name : {"giftiz_logo.png", "giftiz_logo_badge.png"})
      rt::BitmapData(40, 40, 0xFF22AA44).savePng((f.appDirectory / "assets" / name).string());
    giftiz = tracedNative(f, std::string(SdkChannel::EXTENSION_PREFIX) + GiftizOverlay::SDK_NAME, "giftiz",
                          {"create", "activate", "missionComplete", "buttonClicked"});
  });
  ASSERT_TRUE(QVGameWrapper::instance->giftizOverlay);
  GiftizOverlay& overlay = *QVGameWrapper::instance->giftizOverlay;
  // Both calls come from start-up alone, "create" before "activate".
  EXPECT_EQ(game.traceFrom(0, {"giftiz "}), (std::vector<std::string>{"giftiz create", "giftiz activate"}));

  struct Step {
    const char* status;
    bool visible;
    const char* picture;
  };
  // The steps share one overlay, so their order matters. Hiding the button leaves the badge
  // picture set, an unknown status still shows the button, and a picture that can't be loaded
  // leaves the previous one in place.
  const Step steps[] = {{"ButtonBadge", true, "assets/giftiz_logo_badge.png"},
                        {"ButtonInvisible", false, "assets/giftiz_logo_badge.png"},
                        {"ButtonNaked", true, "assets/giftiz_logo.png"},
                        {"SomethingNew", true, "assets/giftiz_logo.png"},
                        {"ButtonWarning", true, "assets/giftiz_logo.png"}};  // its picture is missing
  for (const Step& s : steps) {
    giftiz->emitStatus(GiftizOverlay::BUTTON_UPDATE, s.status);
    // One frame runs between the status and the checks, so the button is read after the shell has
    // had a turn.
    game.fixture.harness.advanceFrames(1);
    EXPECT_EQ(overlay.button()->visible(), s.visible) << s.status;
    EXPECT_EQ(overlay.buttonPicture(), s.picture) << s.status;
    EXPECT_FALSE(game.fixture.traceOf(std::string("native QVGameWrapper: Giftiz Button State:") + s.status).empty());
  }
  // One error for five statuses: the missing picture is reported once, and the other four steps
  // report none.
  EXPECT_EQ(game.fixture.traceOf("native QVGameWrapper: Error loading Giftiz button.").size(), 1u);
  // Nothing puts the button on the screen.
  EXPECT_FALSE(overlay.button()->stage());

  const std::size_t start = game.fixture.trace->size();
  game.call("grantAchievement", {rt::Value("level0 completed\n")});
  game.call("grantAchievement", {rt::Value("level1completed")});
  game.call("showShopScreen");
  // The two achievements together give a single missionComplete, and showing the shop gives
  // buttonClicked.
  EXPECT_EQ(game.traceFrom(start, {"giftiz "}),
            (std::vector<std::string>{"giftiz missionComplete", "giftiz buttonClicked"}));
}

TEST(CrossPromotionTest, theGrambleOverlayAuthenticatesBeforeTheSocialLayerAndSaysSoOnlyWhenItDid) {
  for (bool withSdk : {true, false}) {
    PromotedGame game({{"ctx", "googleplay"}, {"spl", "false"}, {"dbg", "logcat"}, {"gra", "id,G1;key,GK12345"},
                       {"grs", "id,S1;key,SK12345"}},
                      [&](HostFixture& f) {
                        // Must be set in this hook, since the game service is created during
                        // start-up.
                        ShellServices::current().gameServices = std::make_shared<GameServiceFactory>();
                        if (withSdk)
                          tracedNative(f, std::string(SdkChannel::EXTENSION_PREFIX) + "gramble", "gramble",
                                       {"authenticate", "hideSocialBar", "showSocialBar"});
                      });
    // The name is the same with and without the SDK.
    EXPECT_EQ(game.app->gameWrapper->getGameServicesName(), "GrambleNov2013");
    // Each setting is split into its values: "id,G1;key,GK12345" becomes ["G1","GK12345"]. The
    // "gra" pair goes first, then the "grs" pair, then the bar is hidden. These entries hold the
    // key themselves, so the key check below looks only at lines that begin with "native ".
    EXPECT_EQ(game.traceFrom(0, {"gramble "}),
              withSdk ? (std::vector<std::string>{R"(gramble authenticate ["G1","GK12345"])",
                                                  R"(gramble authenticate ["S1","SK12345"])", "gramble hideSocialBar"})
                      : std::vector<std::string>{});
    for (const char* line : {"Creating Gramble Overlay Class", "Initilizing Game"})
      EXPECT_EQ(game.fixture.traceOf(std::string("native QVGameWrapper: ") + line).size(), 1u) << line;
    EXPECT_EQ(game.fixture.traceOf("native QVGameWrapper: Game authenticated").size(), withSdk ? 1u : 0u);
    // The keys reach the SDK, never the log.
    for (const std::string& line : *game.fixture.trace)
      if (line.rfind("native ", 0) == 0) EXPECT_EQ(line.find("GK12345"), std::string::npos) << line;
  }
}

TEST(CrossPromotionTest, anSdkThatFailsWithItsArgumentsInTheMessageLogsTheKeyCut) {
  PromotedGame game({{"ctx", "googleplay"}, {"spl", "false"}, {"gra", "id,G1;key,GK12345"}}, [](HostFixture& f) {
    auto native = std::make_shared<FakeNative>(std::string(SdkChannel::EXTENSION_PREFIX) + "gramble");
    // The error text repeats the arguments, so the key is in the raw message and has to be cut on
    // its way to the log.
    native->answerWith("authenticate", [](const NativeValue& args) -> NativeValue {
      throw rt::Error("bad credentials " + args.dump());
    });
    FakeNative::registerIn(f.registry(), native);
    keptNatives.push_back(native);
  });
  // Guards against an empty pass: a log with no line about the failure would also be free of the
  // key.
  bool said = false;
  for (const auto& line : game.fixture.harness.log()) {
    EXPECT_EQ(line.text.find("GK12345"), std::string::npos) << line.text;
    said = said || line.text.find("Gramble could not do \"authenticate\"") != std::string::npos;
  }
  EXPECT_TRUE(said);
}

TEST(CrossPromotionTest, thePocketChangePlaceholderStandsAtItsOffsetBesideEachBanner) {
  PromotedGame game({{"ctx", "googleplay"}, {"spl", "false"}, {"pco", "12,34"}});
  game.send("qvShowAd", {rt::Value(0), rt::Value(0)});
  auto placeholder = game.fixture.harness.stage().getChildByName("pocketChangeOverlay");
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->x(), 12);
  EXPECT_EQ(placeholder->y(), 34);
  game.send("qvShowAd", {rt::Value(0), rt::Value(0)});
  // The second banner must find the very same object, so the placeholder is neither rebuilt nor
  // replaced.
  EXPECT_EQ(game.fixture.harness.stage().getChildByName("pocketChangeOverlay"), placeholder);
}

}  // namespace
}  // namespace shell::testing
