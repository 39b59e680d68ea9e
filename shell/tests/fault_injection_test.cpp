// Every request the shell makes against every fault a peer can have (FaultyPeers.h): a hang, a slow
// drip, a cut mid-body, a 500, garbage, a huge body, a wrong content type, a refused connection. For
// each the app keeps running, no request asks for a time-out longer than its own, and its fallback
// happens. The transfers are real (libcurl against the loopback stub); only their time-outs run a
// hundred times faster, so that a hang ends in a fraction of a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AdFixture.h"
#include "BackendStub.h"
#include "FaultyPeers.h"
#include "OnlineFixture.h"
#include "ShellFixture.h"
#include "apis/DeviceSharedObject.h"
#include "apis/QVCoinsAPI.h"
#include "apis/QVGameDataAPI.h"
#include "assets/AssetLibrary.h"
#include "assets/FileStorage.h"
#include "bridges/referral/ReferralExtension.h"
#include "bridges/referral/ReferralTransmitter.h"
#include "core/AppFiles.h"
#include "core/DebugLog.h"
#include "qvgamewrapper/Advert.h"
#include "qvgamewrapper/AdvertRotator.h"
#include "qvgamewrapper/AppContext.h"
#include "qvgamewrapper/IURLHandler.h"
#include "qvgamewrapper/InGameAd.h"
#include "qvgamewrapper/MoreGamesShim.h"
#include "qvgamewrapper/PlatformType.h"
#include "qvgamewrapper/adservices/HouseXMLAd.h"
#include "qvgamewrapper/adservices/QuilmsAdSystem.h"
#include "qvgamewrapper/dailylevels/DailyLevelUpdater.h"
#include "qvgamewrapper/dailylevels/DailyLevelUpdaterUI.h"
#include "qvgamewrapper/dailylevels/DownloadedFiles.h"
#include "qvgamewrapper/gameservices/Gogamingo.h"
#include "qvgamewrapper/gameservices/GogamingoService.h"
#include "qvgamewrapper/hub/WebViewReviews.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/overlays/OverlayManager.h"
#include "qvgamewrapper/overlays/XMLOverlay.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/net/HttpTransport.h"
#include "rt/store/LocalStore.h"
#include "rt/testing/FakeNative.h"
#include "rt/web/HeadlessWebView.h"
#include "ui/InlineCommand.h"

using shell::AppContext;
using shell::AppFiles;
using shell::AssetLibrary;
using shell::DailyLevelUpdater;
using shell::DownloadedFiles;
using shell::HouseXMLAd;
using shell::IntersitialAdManager;
using shell::MoreGamesShim;
using shell::OverlayManager;
using shell::QVCoinsAPI;
using shell::ReferralExtension;
using shell::ReferralTransmitter;
using shell::testing::CoinsServerStub;
using shell::testing::ShellFixture;
using rt::testing::FakeNative;
using shell::QuilmsAdSystem;
using shell::testing::AdFixture;
using shell::testing::BackendStub;
using shell::testing::OnlineFixture;
using shell::DeviceSharedObject;
using shell::DeviceStoreService;
using shell::testing::AskedList;
using shell::testing::AskedTimeouts;
using shell::testing::DEFAULT_LIMIT_MS;
using shell::testing::Fault;
using shell::testing::ScaledTimeouts;
using shell::testing::SLACK_MS;
using shell::testing::TIME_SCALE;
using shell::testing::faultName;
using shell::testing::faulty;
using shell::testing::faultyDownload;
using shell::testing::slowButSteady;
using shell::testing::keepsRunning;
using shell::testing::refusingBaseUrl;
using shell::testing::scaledOptions;
using shell::testing::unreadableBody;
using rt::testing::StubReply;

namespace {

const std::string SAMPLE_PICTURE = std::string(LUMVAR_AD_ART_DIR) + "/partner-sample.png";

struct FaultFixture : AskedTimeouts, AdFixture {
  explicit FaultFixture(const AskedList& list) : AskedTimeouts{list}, AdFixture(scaledOptions(list)) {
    std::filesystem::create_directories(appDirectory / "ads");
    std::filesystem::copy_file(std::string(LUMVAR_AD_ART_DIR) + "/closeButton.png", appDirectory / "ads/closeButton.png");
  }

  // The shell started with the advert servers at the stub, or one of them where nothing listens.
  void startAds(bool refuseStatistics, bool refusePartner) {
    const std::string refusing = refusingBaseUrl();
    start({{"dbg", "logcat"}, {"ctx", "googleplay"}, {"ask", "0"},
           {"sdb", refuseStatistics ? refusing : backend.baseUrl()},
           {"qab", refusePartner ? refusing : backend.baseUrl()}});
  }

  // Turns the loop until every transfer has ended, for at most the scaled limit and the slack.
  bool settleWithin(double limitMs) {
    return shell::testing::turnUntil(harness.loop(), [&] { return harness.runtime().http().inFlight() == 0; },
                                     static_cast<int>(limitMs * TIME_SCALE) + SLACK_MS);
  }

};

// One request of the shell: how to make it meet the fault, the limit its time-outs keep to, and the
// check that its fallback happened.
struct Request {
  const char* name;
  const char* path;  // on the stub, to find its time-outs
  double limitMs;
  // Builds its own shell on a runtime whose transport records into the list, meets the fault, checks.
  std::function<void(const AskedList&, Fault)> run;
  // A download of a file ends on a stall instead of a total time; every service request keeps its own.
  bool download = false;
};

void expectLine(FaultFixture& f, const std::string& line) { EXPECT_TRUE(f.wroteDebug(line)) << "no line: " << line; }

// A caller that tells of a failed request in its own words, naming the address, is the only line of
// it in the log: the terminal does not tell one failure twice.
void expectAtMostOneLineNaming(const rt::testing::Harness& harness, const std::string& path) {
  std::vector<std::string> lines;
  for (const rt::testing::LogLine& line : harness.log())
    if (line.text.find(path) != std::string::npos) lines.push_back(line.tag + ": " + line.text);
  EXPECT_LE(lines.size(), 1u) << ::testing::PrintToString(lines);
}

// A row on the advertising's shell.
std::function<void(const AskedList&, Fault)> adRow(std::function<void(FaultFixture&, Fault)> body) {
  return [body](const AskedList& asked, Fault fault) {
    FaultFixture fixture(asked);
    body(fixture, fault);
    keepsRunning(fixture.harness);
    fixture.backend.release();
  };
}

// The device store's events, in order.
struct StoreEvents {
  std::vector<std::string> heard;
  void listen(shell::IDeviceStore& store) {
    store.addEventListener(shell::IDeviceStore::EVENT_SYNCED, [this](rt::Event&) { heard.push_back("synced"); });
    store.addEventListener(shell::IDeviceStore::EVENT_OFFLINE, [this](rt::Event&) { heard.push_back("offline"); });
  }
};

const char* const GOOD_STORE = R"({"subObjects":{"adsDisabled":"false"}})";

// A device-store request after a synced fetch: the fault meets the store's POST (or its event POST).
// A failed transfer takes the store offline once, with the line for the player; a 200 that cannot be
// read came from a server that was reached, and dispatches "dso_synced" with nothing merged.
std::function<void(const AskedList&, Fault)> deviceStorePostRow(bool event) {
  return [event](const AskedList& asked, Fault fault) {
    OnlineFixture f({}, scaledOptions(asked));
    const std::string path = event ? BackendStub::DEVICE_STORE_EVENT : BackendStub::DEVICE_STORE;
    const StubReply bad = faulty(fault, {.body = GOOD_STORE});
    f.backend.endpoint(path, [bad, event](const BackendStub::Request& request) {
      if (!event && request.method == "GET") return StubReply{.body = GOOD_STORE};
      return bad;
    });
    DeviceStoreService service;
    service.prefetch("XIDO-1", "air.com.quorvel.lumvar", std::string("googleplay"));
    StoreEvents events;
    events.listen(*service.store());
    ASSERT_TRUE(f.pump([&] { return events.heard.size() == 1; }));
    ASSERT_EQ(events.heard, std::vector<std::string>{"synced"});
    if (fault == Fault::Refused) f.loadSettings({{"dsb", refusingBaseUrl() + "dso/"}});
    if (event) {
      service.store()->transmitEvent("conversationAd2", nlohmann::json::object());
    } else {
      service.store()->setValue("adsDisabled", "true");
      service.store()->flush();
    }
    ASSERT_TRUE(f.settle(static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) + SLACK_MS));
    const bool reached = unreadableBody(fault);
    EXPECT_EQ(events.heard, (std::vector<std::string>{"synced", reached ? "synced" : "offline"}));
    EXPECT_EQ(f.harness.logged("the settings saved on this device are used"), !reached);
    // The local value stays whatever the server did.
    if (!event) {
      EXPECT_EQ(service.store()->value("adsDisabled"), "true");
    }
    keepsRunning(f.harness);
    f.backend.release();
  };
}

// A statistics call: a failed transfer calls onError with its text, an unreadable reply is dropped,
// and onSuccess is never called.
std::function<void(const AskedList&, Fault)> statisticsRow(bool subscribe) {
  return [subscribe](const AskedList& asked, Fault fault) {
    OnlineFixture::Settings extra;
    if (fault == Fault::Refused) extra.push_back({"sdb", refusingBaseUrl()});
    OnlineFixture f(extra, scaledOptions(asked));
    f.backend.answer(subscribe ? BackendStub::SUBSCRIBE : BackendStub::LOG_STAT, faulty(fault, {.body = R"({"ok":1})"}));
    shell::QVGameDataAPI stats;
    stats.init("com.quorvel.lumvar", "x0000000-00000000", "googleplay", false);
    bool succeeded = false, failed = false;
    auto onSuccess = [&](const nlohmann::json&) { succeeded = true; };
    auto onError = [&](const nlohmann::json& details) {
      failed = true;
      EXPECT_TRUE(details.contains("error"));
    };
    if (subscribe) {
      stats.subscribe("p@q.example", "", onSuccess, onError);
    } else {
      stats.logStat(9, "", onSuccess, onError);
    }
    ASSERT_TRUE(f.settle(static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) + SLACK_MS));
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(failed, !unreadableBody(fault));
    keepsRunning(f.harness);
    f.backend.release();
  };
}


// The promotion statics (verbs, bundles, overlays, the house ad's path) fresh for a row.
void resetPromotions() {
  OverlayManager::reset();
  AssetLibrary::reset();
  shell::ActionManager::reset();
  HouseXMLAd::reset();
}

// Runs its work when the row ends, also when an assertion ends it early: the statics a row sets
// must not outlive the locals they point to.
struct AtRowEnd {
  std::function<void()> work;
  ~AtRowEnd() { work(); }
};

// The shell's own fixture on a transport that records and scales its time-outs, with the back end
// declared first (the runtime, the client, goes before the server).
struct ShellRow : AskedTimeouts {
  explicit ShellRow(const AskedList& list, const std::string& refusePath = "")
      : AskedTimeouts{list}, shell(scaledOptions(list, refusePath)) {
    shell::setDebugWriter([lines = debug](const std::string& text) { lines->push_back(text); });
  }
  ~ShellRow() { backend.release(); }

  bool settleWithin(double limitMs) {
    return shell::testing::turnUntil(shell.harness.loop(), [&] { return shell.harness.runtime().http().inFlight() == 0; },
                                     static_cast<int>(limitMs * TIME_SCALE) + SLACK_MS);
  }
  bool debugged(const std::string& line) const { return std::find(debug->begin(), debug->end(), line) != debug->end(); }

  BackendStub backend;
  ShellFixture shell;
  std::shared_ptr<std::vector<std::string>> debug = std::make_shared<std::vector<std::string>>();
};

// The install-referral report to one destination: a failed or refused report stores nothing and is
// sent again at the next start, where a good answer marks it. The Appebee service takes any answer.
std::function<void(const AskedList&, Fault)> referralRow(bool appebee) {
  return [appebee](const AskedList& asked, Fault fault) {
    const std::string path = appebee ? BackendStub::APPEBEE : BackendStub::LOG_INSTALL;
    OnlineFixture::Settings refusing;
    if (fault == Fault::Refused) refusing.push_back({appebee ? "arb" : "sdb", refusingBaseUrl()});
    OnlineFixture f(refusing, scaledOptions(asked));
    auto referral = std::make_shared<FakeNative>(ReferralExtension::EXTENSION_ID);
    FakeNative::registerIn(f.harness.runtime().native(), referral);
    referral->answer("init", nullptr);
    referral->answer("getDeviceID", "dev-1");
    referral->answer("getPackageName", "air.com.quorvel.lumvar");
    // The tag that only the install log takes, or the Appebee one after the install log is done.
    referral->answer("getReferralTag", appebee ? "appebee" : "organic");
    referral->answer("getReferral", nlohmann::json::array({"raw_referrer", "r=1"}));
    rt::LocalStore& zamtrans = *f.harness.runtime().stores().open(ReferralTransmitter::STORE_NAME);
    if (appebee) zamtrans.set("zam", true);
    const char* destination = appebee ? "appebee" : "zam";
    f.backend.answer(path, faulty(fault, {.body = appebee ? "received" : "true"}));
    ReferralExtension().run("googleplay");
    ASSERT_TRUE(f.settle(static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) + SLACK_MS));
    ASSERT_EQ(f.backend.requestsTo(path).size(), fault == Fault::Refused ? 0u : 1u);
    const bool taken = appebee && unreadableBody(fault);
    EXPECT_EQ(zamtrans.get(destination) == true, taken) << destination;
    keepsRunning(f.harness);
    if (taken) return;
    // The next start reports it again, and a good answer is remembered.
    f.backend.release();
    f.backend.restore(path);
    f.loadSettings({});
    ASSERT_TRUE(f.settle());
    ReferralExtension::reset();
    ReferralExtension().run("googleplay");
    ASSERT_TRUE(f.settle(static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) + SLACK_MS));
    EXPECT_EQ(zamtrans.get(destination), true) << destination;
  };
}

// One coins call after a good login, against the fault: what the client knew stays as it was, a
// transfer's caller hears of the failure unless the answer could not be read at all, and only the
// login's own failure leaves the client logged out.
std::function<void(const AskedList&, Fault)> coinsRow(const std::string& call) {
  return [call](const AskedList& asked, Fault fault) {
    const std::string path = std::string(CoinsServerStub::PREFIX) + call;
    OnlineFixture f({}, scaledOptions(asked, fault == Fault::Refused ? path : ""));
    f.backend.coins().setBalance(CoinsServerStub::serverDeviceFor("DEV"), "gold", 5);
    f.backend.coins().setApps(CoinsServerStub::serverDeviceFor("DEV"), {"com.quorvel.beltbay"});
    auto coins = std::make_shared<QVCoinsAPI>();
    int auths = 0;
    coins->setOnAuth([&](const nlohmann::json&) { ++auths; });
    coins->getCurrencySchemas();
    if (call != "loginFromDevice") {
      coins->loginFromDevice("DEV", 7);
      ASSERT_TRUE(f.pump([&] { return coins->loggedIn(); }));
    }
    ASSERT_TRUE(f.settle());
    const auto balance = coins->balance();
    const auto apps = coins->apps();
    const auto currencies = coins->currencies();
    const bool loggedIn = coins->loggedIn();
    const std::size_t balanceAsked = f.backend.requestsTo(std::string(CoinsServerStub::PREFIX) + "balance").size();

    f.backend.answer(path, faulty(fault, {.body = R"({"error": null, "apps": [], "balance": []})"}));
    int succeeded = 0, failed = 0;
    auto onSuccess = [&](const nlohmann::json&) { ++succeeded; };
    auto onError = [&](const nlohmann::json& details) {
      ++failed;
      EXPECT_TRUE(details.contains("error"));
    };
    if (call == "getCurrencySchemas") coins->getCurrencySchemas();
    if (call == "loginFromDevice") coins->loginFromDevice("DEV", 7);
    if (call == "balance") coins->requestBalance();
    if (call == "grantCurrency") coins->grantCurrency("gold", 2, "bonus", "level", onSuccess, onError);
    if (call == "spendCurrency") coins->spendCurrency("gold", 2, "hint", "level", onSuccess, onError);
    if (call == "getInstalledApps") coins->getInstalledApps();
    if (call == "grantAppInstall") coins->grantAppInstall("com.quorvel.portalhop");
    ASSERT_TRUE(f.settle(static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) * 2 + SLACK_MS));

    EXPECT_EQ(coins->loggedIn(), loggedIn);
    EXPECT_EQ(auths, loggedIn ? 1 : 0);
    EXPECT_EQ(coins->balance(), balance);
    EXPECT_EQ(coins->apps(), apps);
    EXPECT_EQ(coins->currencies(), currencies);
    EXPECT_EQ(succeeded, 0);
    const bool transfer = call == "grantCurrency" || call == "spendCurrency";
    EXPECT_EQ(failed, transfer && !unreadableBody(fault) ? 1 : 0);
    // A failed transfer asks for the balance again; nothing else does.
    const std::size_t balanceNow = f.backend.requestsTo(std::string(CoinsServerStub::PREFIX) + "balance").size();
    const std::size_t own = call == "balance" && fault != Fault::Refused ? 1 : 0;
    EXPECT_EQ(balanceNow, balanceAsked + own + (failed ? 1 : 0));
    if (unreadableBody(fault)) {
      EXPECT_TRUE(f.debugged("Coins: the reply to " + call + " could not be read"));
    }
    keepsRunning(f.harness);
    f.backend.release();
  };
}

// A web page over a headless view on the runtime's transport: a page that cannot be fetched leaves
// the view detached with the notice for the player; a 200 answer of any kind is a page and shows.
std::shared_ptr<rt::HeadlessWebView> headlessView(rt::testing::Harness& harness) {
  return std::make_shared<rt::HeadlessWebView>(harness.runtime().http(), harness.loop());
}

const char* const PAGE = "<html><head><title>More games</title></head><body><a href=\"x\">x</a></body></html>";

void moreGamesRow(const AskedList& asked, Fault fault) {
  ShellRow f(asked, fault == Fault::Refused ? "/v/2/" : "");
  rt::testing::Harness& harness = f.shell.harness;
  const std::string pagePath = "/v/2/googleplay/com.quorvel.lumvar/";
  f.backend.endpoint(pagePath, [reply = faulty(fault, {.body = PAGE, .headers = {{"Content-Type", "text/html"}}})](
                                   const BackendStub::Request&) { return reply; });
  auto context = std::make_shared<AppContext>();
  context->platform = shell::PlatformType::GOOGLEPLAY;
  context->urlHandler = std::make_shared<shell::StandardURLHandler>();
  context->moreGamesBaseURL = f.backend.baseUrl();
  std::shared_ptr<MoreGamesShim> page;
  int closes = 0;
  auto close = std::make_shared<shell::InlineCommand>("Close", [&](const rt::ValueList&) {
    ++closes;
    if (page) page->removeFromParent();
  });
  std::shared_ptr<rt::HeadlessWebView> view;
  page = rt::make<MoreGamesShim>(rt::Rect{0, 0, 1024, 600}, close, context, "com.quorvel.lumvar", "",
                                 [&] { return view = headlessView(harness); });
  harness.stage().addChild(page);
  EXPECT_EQ(page->statusText()->text(), MoreGamesShim::LOADING_TEXT);
  ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
  harness.loop().runOnce();
  EXPECT_EQ(f.shell.traceOf("stats.logStat 3").size(), 1u);
  if (unreadableBody(fault)) {
    EXPECT_FALSE(page->loadError());
    EXPECT_EQ(view->stage(), &harness.stage());
    close->execute();
  } else {
    EXPECT_TRUE(page->loadError());
    EXPECT_EQ(page->statusText()->text(), MoreGamesShim::ERROR_TEXT);
    EXPECT_EQ(view->stage(), nullptr);
    // A tap anywhere closes the page that could not load.
    harness.clickAt(40, 40);
  }
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(page->stage());
  keepsRunning(harness);
  page.reset();
  view.reset();
}

void newsFeedRow(const AskedList& asked, Fault fault) {
  ShellRow f(asked, fault == Fault::Refused ? "/newsfeed/" : "");
  rt::testing::Harness& harness = f.shell.harness;
  const std::string feedPath = "/newsfeed/googleplay/reviews";
  f.backend.endpoint(feedPath, [reply = faulty(fault, {.body = PAGE, .headers = {{"Content-Type", "text/html"}}})](
                                   const BackendStub::Request&) { return reply; });
  std::shared_ptr<rt::HeadlessWebView> view;
  shell::WebViewReviews::setWebViewMaker([&] { return view = headlessView(harness); });
  auto reviews = std::make_unique<shell::WebViewReviews>(harness.stage(), rt::Rect{100, 100, 300, 250},
                                                         std::make_shared<shell::StandardURLHandler>(),
                                                         f.backend.baseUrl() + "newsfeed/googleplay/reviews");
  shell::WebViewReviews::setWebViewMaker(nullptr);
  ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
  harness.loop().runOnce();
  if (unreadableBody(fault)) {
    EXPECT_TRUE(reviews->loaded());
    EXPECT_EQ(view->stage(), &harness.stage());
  } else {
    EXPECT_FALSE(reviews->loaded());
    EXPECT_EQ(reviews->statusText()->text(), shell::WebViewReviews::CONNECTION_ERROR_TEXT);
    EXPECT_EQ(view->stage(), nullptr);
  }
  // Hidden and shown again as the launcher goes and comes back, it stays as it was.
  reviews->hide();
  reviews->show();
  EXPECT_EQ(view->stage() != nullptr, unreadableBody(fault));
  keepsRunning(harness);
  reviews.reset();
  view.reset();
}

// The Gogamingo claim-score page: the view stays over the stage whatever the page did, and the
// game's own close takes it away.
void claimScoreRow(const AskedList& asked, Fault fault) {
  ShellRow f(asked, fault == Fault::Refused ? "/claim" : "");
  rt::testing::Harness& harness = f.shell.harness;
  f.backend.endpoint("/claim", [reply = faulty(fault, {.body = PAGE, .headers = {{"Content-Type", "text/html"}}})](
                                   const BackendStub::Request&) { return reply; });
  auto native = std::make_shared<FakeNative>(shell::Gogamingo::EXTENSION_ID);
  native->answer("claimScoreUrl", f.backend.server().url("/claim?token=1"));
  FakeNative::registerIn(harness.runtime().native(), native);
  std::shared_ptr<rt::HeadlessWebView> view;
  shell::Gogamingo::setWebViewMaker([&] { return view = headlessView(harness); });
  const AtRowEnd forget{[] {
    shell::Gogamingo::setWebViewMaker(nullptr);
    shell::Gogamingo::reset();
  }};
  shell::GogamingoService service;
  service.stage = &harness.stage();
  service.displayScoreboard("level3");
  ASSERT_TRUE(view);
  ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
  harness.loop().runOnce();
  EXPECT_EQ(view->stage(), &harness.stage());
  service.hideScoreboard();
  EXPECT_EQ(view->stage(), nullptr);
  EXPECT_FALSE(shell::Gogamingo::getInstance().claimScoreView());
  keepsRunning(harness);
}

// The banner's advert feed and its pictures: the packaged feed of the app, with one advert whose
// picture is packaged.
struct BannerRow : ShellRow {
  explicit BannerRow(const AskedList& list, const std::string& refusePath = "") : ShellRow(list, refusePath) {
    std::filesystem::create_directories(shell.appDirectory / "ads");
    rt::BitmapData(320, 50, 0xFF40D040).savePng((shell.appDirectory / "ads/packaged.png").string());
    std::ofstream(shell.appDirectory / "ads/adverts-googleplay.xml")
        << R"(<adverts><advert id="packaged" imageUrl="ads/packaged.png" link="http://games.example/p"/></adverts>)";
    context->platform = shell::PlatformType::GOOGLEPLAY;
    context->urlHandler = std::make_shared<shell::StandardURLHandler>();
    context->inGameAdURL = backend.baseUrl() + "selector/ads/?d=googleplay";
    context->localAdURL = "ads/adverts-googleplay.xml";
    shell.harness.stage().addChild(rt::make<rt::Container>());  // the game's place
  }
  ~BannerRow() {
    if (banner) banner->shutdownAd();
    banner.reset();
  }
  shell::InGameAd& show() {
    banner = std::make_shared<shell::InGameAd>(shell.harness.stage(), context, "com.quorvel.lumvar");
    banner->setLog([lines = debug](const std::string& text, int) { lines->push_back(text); });
    banner->loadAndShowAd(100, 500);
    return *banner;
  }
  bool onStage() { return banner->container() && banner->container()->parent() == &shell.harness.stage(); }
  std::string shownId() {
    auto& rotator = banner->adRotator;
    return rotator && rotator->currentAdvert() && rotator->currentAdvert()->parent() ? rotator->currentAdvert()->id : "";
  }

  std::shared_ptr<AppContext> context = std::make_shared<AppContext>();
  std::shared_ptr<shell::InGameAd> banner;
};

// A remote feed that cannot be fetched, or that holds no advert, gives way to the packaged feed once;
// one that is not XML at all shows nothing and asks for nothing more.
void bannerFeedRow(const AskedList& asked, Fault fault) {
  BannerRow f(asked, fault == Fault::Refused ? "/selector/ads/" : "");
  const std::string remote = "<adverts><advert id=\"remote\" imageUrl=\"ads/packaged.png\" link=\"http://r\"/></adverts>";
  f.backend.endpoint("/selector/ads/", [reply = faulty(fault, {.body = remote})](const BackendStub::Request&) {
    return reply;
  });
  f.show();
  ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
  const bool notXml = fault == Fault::Huge;
  ASSERT_TRUE(shell::testing::turnUntil(f.shell.harness.loop(), [&] { return notXml || f.onStage(); }));
  f.shell.harness.advanceFrames(2);
  if (notXml) {
    EXPECT_FALSE(f.onStage());
    EXPECT_EQ(f.banner->adRotator, nullptr);
    EXPECT_TRUE(f.shell.harness.logged("the advert list could not be read"));
  } else {
    EXPECT_EQ(f.shownId(), "packaged");
    EXPECT_EQ(f.shell.harness.stage().getChildIndex(f.banner->container().get()), 1);
    if (fault != Fault::WrongType) {
      EXPECT_TRUE(std::any_of(f.debug->begin(), f.debug->end(), [](const std::string& line) {
        return line.rfind("[ERROR] could not load ad from server. We will load local version.:", 0) == 0;
      }));
    }
  }
  EXPECT_EQ(f.backend.requestsTo("/selector/ads/").size(), fault == Fault::Refused ? 0u : 1u);
  keepsRunning(f.shell.harness);
}

// A banner advert whose picture cannot be had stays empty and takes no clicks; the feed's other
// advert still shows its own.
void bannerPictureRow(const AskedList& asked, Fault fault) {
  BannerRow f(asked, fault == Fault::Refused ? "/pictures/broken.png" : "");
  const std::string good = f.backend.servePicture("good.png", SAMPLE_PICTURE);
  std::string bytes;
  {
    std::ifstream in(SAMPLE_PICTURE, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  f.backend.endpoint("/pictures/broken.png",
                     [reply = faulty(fault, {.body = bytes, .headers = {{"Content-Type", "image/png"}}})](
                         const BackendStub::Request&) { return reply; });
  const std::string feed = "<adverts><advert id=\"broken\" imageUrl=\"" + f.backend.server().url("/pictures/broken.png") +
                           "\" link=\"http://games.example/b\"/><advert id=\"good\" imageUrl=\"" + good +
                           "\" link=\"http://games.example/g\"/></adverts>";
  f.backend.endpoint("/selector/ads/", [feed](const BackendStub::Request&) { return BackendStub::Reply{.body = feed}; });
  f.show();
  ASSERT_TRUE(shell::testing::turnUntil(f.shell.harness.loop(), [&] { return f.banner->adRotator != nullptr; }));
  ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
  const auto& adverts = f.banner->adRotator->adverts();
  ASSERT_EQ(adverts.size(), 2u);
  EXPECT_EQ(adverts[0]->picture(), nullptr);
  EXPECT_NE(adverts[1]->picture(), nullptr);
  EXPECT_TRUE(f.shell.harness.logged("advert \"broken\" shows nothing"));
  expectAtMostOneLineNaming(f.shell.harness, "/pictures/broken.png");
  f.shell.harness.clickAt(150, 520);
  EXPECT_TRUE(f.shell.opener->urls().empty()) << "an empty advert takes no clicks";
  f.banner->showNextAd();
  EXPECT_EQ(f.shownId(), "good");
  keepsRunning(f.shell.harness);
}

// The daily-level run of the hub: a stored file and its marker from an earlier run, the listing and
// its files at the stub.
struct DailyRow : AskedTimeouts {
  explicit DailyRow(const AskedList& list, const std::string& refusePath = "")
      : AskedTimeouts{list}, online({}, scaledOptions(list, refusePath)) {
    std::filesystem::create_directories(storage());
    std::ofstream(storage() / "level.xml", std::ios::binary) << OLD_LEVEL;
    std::ofstream(storage() / (std::string("level.xml") + DownloadedFiles::MARKER_SUFFIX), std::ios::binary)
        << shell::testing::BackendStub::versionOf(OLD_LEVEL);
  }
  ~DailyRow() { updater.reset(); }

  static constexpr const char* OLD_LEVEL = "<level id=\"old\"/>";
  static constexpr const char* NEW_LEVEL = "<level id=\"new\"/>";

  static std::filesystem::path storage() { return AppFiles::storageDirectory(); }
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string listing() const { return BackendStub::dailyLevelPath("tzm"); }

  void start() {
    updater = std::make_unique<DailyLevelUpdater>(online.harness.stage(), "tzm", [this] { ++completions; },
                                                   [this](const std::string& text, int) { logs.push_back(text); });
  }
  // Frames until the run has ended; the stub answers in real time.
  bool runToEnd() {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) * 2 + SLACK_MS);
    while (completions == 0) {
      if (std::chrono::steady_clock::now() > until) return false;
      online.harness.advanceFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The stored level and its marker are still those of the earlier run.
  void expectOldLevelKept() {
    EXPECT_EQ(read(storage() / "level.xml"), OLD_LEVEL);
    EXPECT_EQ(read(storage() / (std::string("level.xml") + DownloadedFiles::MARKER_SUFFIX)),
              shell::testing::BackendStub::versionOf(OLD_LEVEL));
  }
  bool screenGone() {
    for (std::size_t i = 0; i < online.harness.stage().numChildren(); ++i)
      if (std::dynamic_pointer_cast<shell::DailyLevelUpdaterUI>(online.harness.stage().getChildAt(i))) return false;
    return true;
  }

  OnlineFixture online;
  std::unique_ptr<DailyLevelUpdater> updater;
  int completions = 0;
  std::vector<std::string> logs;
};

// The listing cannot be had or read: the run ends at once and the hub goes on with what it has.
void dailyListingRow(const AskedList& asked, Fault fault) {
  DailyRow f(asked, fault == Fault::Refused ? "/daily_level/" : "");
  const std::string listing = "<files><file name=\"level.xml\" md5=\"" + shell::testing::BackendStub::versionOf(DailyRow::NEW_LEVEL) +
                              "\"/></files>";
  f.online.backend.endpoint(f.listing(), [reply = faulty(fault, {.body = listing})](const BackendStub::Request&) {
    return reply;
  });
  f.start();
  ASSERT_TRUE(f.runToEnd());
  f.online.harness.advanceFrames(2);
  EXPECT_EQ(f.completions, 1);
  EXPECT_TRUE(f.screenGone());
  f.expectOldLevelKept();
  EXPECT_TRUE(f.online.backend.requestsTo(f.listing() + "level.xml").empty());
  expectAtMostOneLineNaming(f.online.harness, f.listing());
  keepsRunning(f.online.harness);
  f.online.backend.release();
}

// One listed file cannot be had: it keeps its stored copy and marker for the next run, while the
// other listed file is taken, even when it trickles in for longer than any request's total time. A
// whole answer of another body is the file as far as the app can tell (its listed md5 is a version
// text, not a hash): it is taken.
void dailyFileRow(const AskedList& asked, Fault fault) {
  DailyRow f(asked, fault == Fault::Refused ? "/daily_level/tzm/level.xml" : "");
  const std::string other = "<level id=\"other\"/>";
  f.online.backend.setDailyLevels("tzm", {{.name = "level.xml", .bytes = DailyRow::NEW_LEVEL}, {.name = "other.xml", .bytes = other}});
  const StubReply answer = faultyDownload(fault, {.body = DailyRow::NEW_LEVEL});
  f.online.backend.answer(f.listing() + "level.xml", answer);
  if (fault == Fault::Drip) f.online.backend.answer(f.listing() + "other.xml", slowButSteady({.body = other}));
  f.start();
  ASSERT_TRUE(f.runToEnd());
  EXPECT_EQ(f.completions, 1);
  EXPECT_TRUE(f.screenGone());
  EXPECT_EQ(DailyRow::read(DailyRow::storage() / "other.xml"), other);
  if (unreadableBody(fault)) {
    EXPECT_EQ(DailyRow::read(DailyRow::storage() / "level.xml"), answer.body);
  } else {
    f.expectOldLevelKept();
    EXPECT_TRUE(std::any_of(f.logs.begin(), f.logs.end(), [](const std::string& line) {
      return line.rfind("The new daily file level.xml was not taken", 0) == 0;
    }));
  }
  expectAtMostOneLineNaming(f.online.harness, "/level.xml");
  keepsRunning(f.online.harness);
  f.online.backend.release();
}

// A promotion overlay's bundle listed for download cannot be had: nothing of it is stored, and the
// overlay shows from the bundle packaged with the app.
void overlayBundleRow(const AskedList& asked, Fault fault) {
  const std::string bundle = AssetLibrary::bundleFileName("notifyDynamic");
  DailyRow f(asked, fault == Fault::Refused ? "/daily_level/tzm/" + bundle : "");
  resetPromotions();
  const AtRowEnd forget{[] {
    resetPromotions();
    AppFiles::reset();
  }};
  const std::filesystem::path packaged = std::filesystem::path(LUMVAR_PACKAGED_DATA) / bundle;
  const std::filesystem::path appDirectory = f.online.harness.runtime().dataDirectory() / "app";
  std::filesystem::create_directories(appDirectory);
  std::filesystem::copy_file(packaged, appDirectory / bundle, std::filesystem::copy_options::overwrite_existing);
  AppFiles::setAppDirectory(appDirectory);
  const std::string bytes = DailyRow::read(packaged);
  f.online.backend.setDailyLevels("tzm", {{.name = bundle, .bytes = bytes}});
  f.online.backend.answer(f.listing() + bundle, faultyDownload(fault, {.body = bytes}));
  f.start();
  ASSERT_TRUE(f.runToEnd());
  EXPECT_FALSE(std::filesystem::exists(DailyRow::storage() / bundle));
  EXPECT_FALSE(std::filesystem::exists(DailyRow::storage() / (bundle + DownloadedFiles::MARKER_SUFFIX)));
  EXPECT_EQ(shell::FileStorage::getFilePath(bundle), bundle);
  OverlayManager::registerOverlay("notifyDynamic");
  ASSERT_TRUE(f.online.harness.advanceUntil([] { return !AssetLibrary::loading(); }, 600));
  OverlayManager::checkOverlaysWithGameLocation("main_menu");
  ASSERT_EQ(OverlayManager::getInstance().overlayList().size(), 1u);
  EXPECT_TRUE(OverlayManager::getInstance().overlayList()[0]->showing());
  expectAtMostOneLineNaming(f.online.harness, "/" + bundle);
  keepsRunning(f.online.harness);
  f.online.backend.release();
}

// The house ad's bundle cannot be had: the house ad shows nothing this run, says so once, and the
// bundles queued after it still load.
void houseAdBundleRow(const AskedList& asked, Fault fault) {
  ShellRow f(asked, fault == Fault::Refused ? HouseXMLAd::BUNDLE_PATH : "");
  resetPromotions();
  IntersitialAdManager::reset();
  const AtRowEnd forget{[] {
    IntersitialAdManager::reset();
    resetPromotions();
  }};
  const std::string bundle = AssetLibrary::bundleFileName(HouseXMLAd::BUNDLE_NAME);
  const std::string bytes = DailyRow::read(std::filesystem::path(LUMVAR_PACKAGED_DATA) / bundle);
  f.backend.endpoint(std::string(HouseXMLAd::BUNDLE_PATH) + bundle,
                     [reply = faultyDownload(fault, {.body = bytes})](const BackendStub::Request&) { return reply; });
  const std::string overlay = AssetLibrary::bundleFileName("notifyDynamic");
  std::filesystem::copy_file(std::filesystem::path(LUMVAR_PACKAGED_DATA) / overlay, f.shell.appDirectory / overlay);
  shell::ALSettings::loadXML(ShellFixture::descriptor(
      {{"ctx", "googleplay"}, {"abb", f.backend.baseUrl()}, {"sdb", f.backend.baseUrl()}}));
  auto ad = HouseXMLAd::create();
  bool overlayLoaded = false;
  AssetLibrary::loadAssetSWF(overlay, [&] { overlayLoaded = true; });
  ad->showAd("gameWin");
  ASSERT_TRUE(shell::testing::turnUntil(f.shell.harness.loop(), [] { return !AssetLibrary::loading(); },
                                        static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) + SLACK_MS));
  f.shell.harness.advanceFrames(2);
  EXPECT_FALSE(ad->assetsLoaded());
  EXPECT_FALSE(ad->showing());
  EXPECT_EQ(std::count(f.debug->begin(), f.debug->end(),
                       "House ad assets failed to load; the house ad shows nothing this run."),
            1);
  EXPECT_TRUE(overlayLoaded) << "the queue goes on after the failed bundle";
  expectAtMostOneLineNaming(f.shell.harness, "/" + bundle);
  ad->showAd("gameWin");
  EXPECT_FALSE(ad->showing());
  keepsRunning(f.shell.harness);
}


const std::vector<Request> REQUESTS = {
    {"the ad-network list", BackendStub::NETWORK_LIST, DEFAULT_LIMIT_MS,
     adRow([](FaultFixture& f, Fault fault) {
       f.backend.setNetworkReply(faulty(fault, {.body = R"({"network": "heyzap", "defaultNetworkWeights": [{"name": "heyzap", "weight": 100}]})"}));
       f.startAds(fault == Fault::Refused, false);
       f.addAd("heyzap");
       f.addAd("vungle");
       ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
       // No list: mode "all" and uniform picks, and an advert is still shown.
       EXPECT_EQ(f.manager().networkMode(), "all");
       if (!unreadableBody(fault)) expectLine(f, "error receiving json data");
       const std::size_t from = f.trace->size();
       IntersitialAdManager::showAd("playing");
       bool shown = false;
       for (std::size_t i = from; i < f.trace->size(); ++i) shown = shown || (*f.trace)[i].rfind("show ", 0) == 0;
       EXPECT_TRUE(shown) << "an advert still shows without the list";
       expectAtMostOneLineNaming(f.harness, BackendStub::NETWORK_LIST);
     })},
    {"the partner advert's description", BackendStub::PARTNER_AD, DEFAULT_LIMIT_MS,
     adRow([](FaultFixture& f, Fault fault) {
       f.startAds(false, fault == Fault::Refused);
       const std::string picture = f.backend.servePicture("ad.png", SAMPLE_PICTURE);
       f.backend.queuePartnerReply(faulty(fault, {.body = R"({"link": "https://partner.example/g", "image": ")" + picture + "\"}"}));
       auto ad = QuilmsAdSystem::create();
       ad->showAd("playing");
       ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
       ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
       EXPECT_FALSE(ad->showing());
       expectLine(f, unreadableBody(fault) ? "error getting needed information from json data" : "error receiving json data");
       EXPECT_TRUE(f.backend.requestsTo("/pictures/ad.png").empty());
     })},
    {"the partner advert's picture", "/pictures/ad.png", DEFAULT_LIMIT_MS,
     adRow([](FaultFixture& f, Fault fault) {
       f.startAds(false, false);
       std::string bytes;
       {
         std::ifstream in(SAMPLE_PICTURE, std::ios::binary);
         bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
       }
       StubReply good{.body = bytes, .headers = {{"Content-Type", "image/png"}}};
       f.backend.server().route("/pictures/ad.png", faulty(fault, good));
       const std::string picture =
           fault == Fault::Refused ? refusingBaseUrl() + "pictures/ad.png" : f.backend.server().url("/pictures/ad.png");
       f.backend.queuePartnerAd("https://partner.example/g", picture);
       auto ad = QuilmsAdSystem::create();
       ad->showAd("playing");
       ASSERT_TRUE(shell::testing::turnUntil(f.harness.loop(), [&] { return f.wroteDebug("error loading ad image"); },
                                             static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) + SLACK_MS));
       EXPECT_FALSE(ad->showing());
     })},
    {"the partner advert's click report", BackendStub::CLICK_REPORT, DEFAULT_LIMIT_MS,
     adRow([](FaultFixture& f, Fault fault) {
       f.startAds(false, false);
       f.backend.answer(BackendStub::CLICK_REPORT, faulty(fault, {.body = "{}"}));
       f.backend.queuePartnerAd("https://partner.example/g", f.backend.servePicture("ad.png", SAMPLE_PICTURE));
       auto ad = QuilmsAdSystem::create();
       ad->showAd("playing");
       ASSERT_TRUE(shell::testing::turnUntil(f.harness.loop(), [&] { return ad->showing(); }));
       if (fault == Fault::Refused) {
         shell::ALSettings::reset();
         shell::ALSettings::loadXML(FaultFixture::descriptor(
             {{"dbg", "logcat"}, {"ctx", "googleplay"}, {"sdb", f.backend.baseUrl()}, {"qab", refusingBaseUrl()}}));
       }
       ASSERT_TRUE(f.harness.click(*ad->imageHolder()));
       // The report's answer is never waited for: the link opens and the advert closes at once.
       EXPECT_FALSE(ad->showing());
       EXPECT_EQ(f.opener->urls(), (std::vector<std::string>{"https://partner.example/g"}));
       ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
     })},
    {"the device store's fetch", BackendStub::DEVICE_STORE, DEFAULT_LIMIT_MS,
     [](const AskedList& asked, Fault fault) {
       OnlineFixture::Settings extra;
       if (fault == Fault::Refused) extra.push_back({"dsb", refusingBaseUrl() + "dso/"});
       OnlineFixture f(extra, scaledOptions(asked));
       f.backend.answer(BackendStub::DEVICE_STORE, faulty(fault, {.body = GOOD_STORE}));
       DeviceStoreService service;
       service.prefetch("XIDO-1", "air.com.quorvel.lumvar", std::string("googleplay"));
       StoreEvents events;
       events.listen(*service.store());
       if (fault == Fault::Hang) {
         // The store's own time-out, on the loop's clock, is what ends the wait.
         ASSERT_TRUE(f.pump([&] { return f.backend.requestCount() == 1; }));
         f.harness.advanceMs(DeviceSharedObject::MANUAL_TIME_OUT_MS);
         EXPECT_EQ(events.heard, std::vector<std::string>{"offline"}) << "offline at 20 s";
       }
       ASSERT_TRUE(f.settle(static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) + SLACK_MS));
       f.harness.advanceMs(DeviceSharedObject::MANUAL_TIME_OUT_MS);
       // A 200 that cannot be read ends the wait as synced, with nothing merged.
       const bool reached = unreadableBody(fault);
       EXPECT_EQ(events.heard, std::vector<std::string>{reached ? "synced" : "offline"});
       EXPECT_EQ(f.harness.logged("the settings saved on this device are used"), !reached);
       EXPECT_EQ(service.store()->offline(), !reached);
       EXPECT_FALSE(service.store()->hasValue("adsDisabled"));
       keepsRunning(f.harness);
       f.backend.release();
     }},
    {"the device store's upload", BackendStub::DEVICE_STORE, DEFAULT_LIMIT_MS, deviceStorePostRow(false)},
    {"the device store's event", BackendStub::DEVICE_STORE_EVENT, DEFAULT_LIMIT_MS, deviceStorePostRow(true)},
    {"a statistic", BackendStub::LOG_STAT, DEFAULT_LIMIT_MS, statisticsRow(false)},
    {"a subscription", BackendStub::SUBSCRIBE, DEFAULT_LIMIT_MS, statisticsRow(true)},
    {"the install log", BackendStub::LOG_INSTALL, DEFAULT_LIMIT_MS, referralRow(false)},
    {"the referral report", BackendStub::APPEBEE, DEFAULT_LIMIT_MS, referralRow(true)},
    {"the coins schemas", "/coins/api/getCurrencySchemas", DEFAULT_LIMIT_MS, coinsRow("getCurrencySchemas")},
    {"the coins login", "/coins/api/loginFromDevice", DEFAULT_LIMIT_MS, coinsRow("loginFromDevice")},
    {"the coins balance", "/coins/api/balance", DEFAULT_LIMIT_MS, coinsRow("balance")},
    {"a coins grant", "/coins/api/grantCurrency", DEFAULT_LIMIT_MS, coinsRow("grantCurrency")},
    {"a coins spend", "/coins/api/spendCurrency", DEFAULT_LIMIT_MS, coinsRow("spendCurrency")},
    {"the coins apps list", "/coins/api/getInstalledApps", DEFAULT_LIMIT_MS, coinsRow("getInstalledApps")},
    {"a coins install grant", "/coins/api/grantAppInstall", DEFAULT_LIMIT_MS, coinsRow("grantAppInstall")},
    {"the more-games page", "/v/2/googleplay/com.quorvel.lumvar/", DEFAULT_LIMIT_MS, moreGamesRow},
    {"the hub's news feed", "/newsfeed/googleplay/reviews", DEFAULT_LIMIT_MS, newsFeedRow},
    {"the claim-score page", "/claim", DEFAULT_LIMIT_MS, claimScoreRow},
    {"the banner's advert feed", "/selector/ads/", DEFAULT_LIMIT_MS, bannerFeedRow},
    {"a banner advert's picture", "/pictures/broken.png", DEFAULT_LIMIT_MS, bannerPictureRow},
    {"the daily-level listing", "/daily_level/tzm/", DEFAULT_LIMIT_MS, dailyListingRow},
    {"a daily level", "/daily_level/tzm/level.xml", DEFAULT_LIMIT_MS, dailyFileRow, true},
    {"a promotion overlay's bundle", "/daily_level/tzm/notifyDynamic.dat", DEFAULT_LIMIT_MS, overlayBundleRow, true},
    {"the house ad's bundle", "/files/generic/asset-bundles/conversation.dat", DEFAULT_LIMIT_MS, houseAdBundleRow, true},
};

const Fault FAULTS[] = {Fault::Hang,    Fault::Drip, Fault::Cut,       Fault::ServerError,
                        Fault::Garbage, Fault::Huge, Fault::WrongType, Fault::Refused};

}  // namespace

// One test per request, so that the requests' rows run side by side; each meets every fault.
class FaultInjection : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FaultInjection, theRequestMeetsEveryFaultWithItsFallbackWithinItsTimeOutAndTheAppRunsOn) {
  const Request& request = REQUESTS[GetParam()];
  for (Fault fault : FAULTS) {
    SCOPED_TRACE(std::string(request.name) + " meets " + faultName(fault));
    auto asked = std::make_shared<std::vector<ScaledTimeouts::Asked>>();
    const auto started = std::chrono::steady_clock::now();
    request.run(asked, fault);
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LE(tookMs, request.limitMs * TIME_SCALE * 2 + SLACK_MS);
    bool seen = false;
    for (const auto& one : *asked) {
      if (one.url.find(request.path) == std::string::npos) continue;
      seen = true;
      EXPECT_LE(one.timeoutMs, request.limitMs) << one.url;
      EXPECT_LE(one.connectTimeoutMs, request.limitMs) << one.url;
      EXPECT_EQ(one.stallTimeoutMs, request.download ? rt::DOWNLOAD_STALL_TIMEOUT_MS : 0) << one.url;
    }
    EXPECT_TRUE(seen) << "the request was never made";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRequest, FaultInjection, ::testing::Range<std::size_t>(0, REQUESTS.size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           std::string name;
                           for (char c : std::string(REQUESTS[info.param].name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });
