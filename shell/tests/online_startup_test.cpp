// The start-up with the real online services (device store, statistics, device identity, install
// referral) against the back-end stub: what the shell does and what reaches the server, in order; and a
// back end that cannot be reached does not hold the game back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BackendStub.h"
#include "HostFixture.h"
#include "apis/DeviceSharedObject.h"
#include "apis/QVGameDataAPI.h"
#include "bridges/referral/ReferralExtension.h"
#include "bridges/xido/XIDO.h"
#include "rt/net/Http.h"
#include "rt/store/LocalStore.h"
#include "rt/testing/FakeNative.h"
#include "rt/testing/Harness.h"

using shell::DeviceSharedObject;
using shell::DeviceStoreService;
using shell::QVGameDataAPI;
using shell::QVGameWrapper;
using shell::ReferralExtension;
using shell::ShellServices;
using shell::XIDO;
using shell::testing::BackendStub;
using json = nlohmann::json;
using Settings = std::vector<std::pair<std::string, std::string>>;

namespace {

// The fixture's services, but the online ones real and their native sides faked.
template <class Fixture>
struct Online : Fixture {
  std::shared_ptr<rt::testing::FakeNative> xido = std::make_shared<rt::testing::FakeNative>(XIDO::EXTENSION_ID);
  std::shared_ptr<rt::testing::FakeNative> referral =
      std::make_shared<rt::testing::FakeNative>(ReferralExtension::EXTENSION_ID);
  // The tests keep this pointer so that they can read the live store after start-up. ShellServices
  // is handed the same object in the constructor.
  std::shared_ptr<DeviceStoreService> deviceStore = std::make_shared<DeviceStoreService>();

  // The base fixture is built first, so its own services are already in place when this body
  // replaces four of them. The native answers are set and registered before any XIDO or
  // ReferralExtension object exists, and a test starts the shell only after that.
  Online() {
    xido->answer("getXIDO", "XIDO-1");
    xido->answer("getPackageName", "air.com.quorvel.lumvar");
    // The two identities differ on purpose in the assertions: REF-DEVICE is what requests carry as
    // "device", while XIDO-1 keys the device store and is the data of stat 36.
    referral->answer("getDeviceID", "REF-DEVICE");
    referral->answer("getPackageName", "air.com.quorvel.lumvar");
    referral->answer("getReferralTag", "appebee");
    referral->answer("getReferral", json::array({"utm_source", "ads"}));
    referral->answer("init", nullptr);
    // The base class depends on the template parameter, so registry() is found only through
    // this->.
    rt::testing::FakeNative::registerIn(this->registry(), xido);
    rt::testing::FakeNative::registerIn(this->registry(), referral);
    ShellServices& s = ShellServices::current();
    s.gameData = std::make_shared<QVGameDataAPI>();
    s.deviceStore = deviceStore;
    s.xido = std::make_shared<XIDO>();
    s.referral = std::make_shared<ReferralExtension>();
  }
  // Runs before the base fixture's own destructor. The resets are static calls, and several
  // fixtures live one after another in the same process, as in the test that builds one for each
  // case of its table.
  ~Online() {
    XIDO::reset();
    ReferralExtension::reset();
  }

  // Turns the loop without moving the manual clock until done() holds.
  bool pump(const std::function<bool()>& done) { return rt::testing::pumpUntil(this->harness.loop(), done); }
  // Zero requests in flight is also true before the first one leaves, so this alone proves little.
  // Tests first pump until the expected requests or answers have arrived, then settle so that
  // replies still under way are handled too.
  bool settle() { return pump([this] { return this->harness.runtime().http().inFlight() == 0; }); }
};

// A request as one line: method, path, and the pairs that tell it apart.
std::string describe(const BackendStub::Request& request) {
  // For example, a statistics call becomes "GET /api/logStat game_id=... device=... context=...
  // stat=1". The pairs keep the order in which the query had them, so the expected lines check
  // that order as well.
  std::string line = request.method + " " + request.path;
  for (const auto& [key, value] : request.queryParams)
    if (key == "stat" || key == "data" || key == "game_id" || key == "device" || key == "context")
      line += " " + key + "=" + value;
  // The body is added for a store write alone. Other POSTs show just method and path, such as
  // "POST /api/logInstall", so their bodies are not checked through this line.
  if (request.path == BackendStub::DEVICE_STORE && request.method == "POST") line += " " + request.body;
  return line;
}

// Keeps the order of the list it is given, which lets a single comparison check content, count and
// sequence.
std::vector<std::string> described(const std::vector<BackendStub::Request>& requests) {
  std::vector<std::string> out;
  for (const auto& request : requests) out.push_back(describe(request));
  return out;
}

TEST(OnlineStartupTest, theStartUpTalksToTheBackEndInItsOrderAndAppliesTheSyncedStore) {
  // Declared before the fixture and therefore destroyed after it, so the stub outlives the shell
  // that talks to it.
  BackendStub backend;
  // k1 is also among the defaults given below with another value, v1, so the flush shows which
  // side wins. The message key should come back changed to "complete".
  backend.setDeviceCopy("XIDO-1", {{"air.com.quorvel.lumvar_message", "promoLocation"}, {"k1", "server"}});
  Online<shell::testing::ShellFixture> fixture;
  Settings settings = backend.settings();
  settings.insert(settings.end(), {{"ctx", "googleplay"}, {"dso", "k1,v1;k2,v2"}, {"ovr", "promoA"}, {"not", "news"}});
  fixture.start(settings);

  // Compared before the test turns the loop itself: the list is what start-up does without waiting
  // for the store's message, which is why no overlays.location line is in it.
  EXPECT_EQ(*fixture.trace, (std::vector<std::string>{
                                "native QVGameWrapper: Start Init",
                                "native QVGameWrapper: xido:XIDO-1",
                                "device.keepAwake",
                                "overlays.register promoA",
                                "promo.quickLaunch",
                                "controller.make single 1024x600",
                                "service.make Dummy Service",
                                "controller.gameService Dummy Service",
                                "native QVGameWrapper: Fully Initialized.",
                                "notify.poll news googleplay",
                            }));
  // Emptied so that the later comparison of the trace holds just what the replies brought about.
  fixture.trace->clear();

  // Six is the number of lines expected below. A seventh request would still pass here but fail
  // the exact comparison.
  ASSERT_TRUE(fixture.pump([&] { return backend.requestCount() >= 6; }));
  ASSERT_TRUE(fixture.settle());
  const std::string stats = " game_id=com.quorvel.lumvar device=REF-DEVICE context=googleplay";
  // The last line can be traced by hand: k1 is v1 by default and "server" on the back end, giving
  // "server"; k2 exists only as a default, giving v2; the message went from promoLocation to
  // complete.
  EXPECT_EQ(described(backend.requests()),
            (std::vector<std::string>{
                "GET /dso/",
                "POST /api/logInstall",
                "POST /appebee/web_services/google_play_notification.php",
                "GET /api/logStat" + stats + " stat=36 data=XIDO-1",
                "GET /api/logStat" + stats + " stat=1",
                // The ready step's flush: the server's values, the defaults still missing, the message done.
                R"(POST /dso/ {"air.com.quorvel.lumvar_message":"complete","k1":"server","k2":"v2"})",
            }));
  // The store's message went to the overlays once.
  EXPECT_EQ(*fixture.trace, std::vector<std::string>{"overlays.location promoLocation"});
  auto store = fixture.deviceStore->store();
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->synced);
  EXPECT_FALSE(store->isDsoOffline);
  // Both referral destinations accepted the report.
  rt::LocalStore* zamtrans = fixture.harness.runtime().stores().open(".zamtrans");
  EXPECT_EQ(zamtrans->data(), (json{{"zam", true}, {"appebee", true}}));
}

TEST(OnlineStartupTest, aDeviceStoreServerThatAnswersWhatCannotBeReadStillLetsTheReadyStepRun) {
  struct Case {
    const char* label;
    std::string fetchReply;
    json expectedFlush;
  };
  // The good fetch is the control case, where the server's k1 replaces v1. In the other three
  // nothing can be merged, so the flush holds both defaults unchanged. The last one is valid JSON
  // whose subObjects has the wrong type.
  const std::vector<Case> cases{
      // The ordinary empty acknowledgement of the ready step's flush.
      {"a good fetch", R"({"subObjects":{"k1":"server"}})", {{"k1", "server"}, {"k2", "v2"}}},
      {"an error page", "<html><body>502 Bad Gateway</body></html>", {{"k1", "v1"}, {"k2", "v2"}}},
      {"an empty body", "", {{"k1", "v1"}, {"k2", "v2"}}},
      {"subObjects a text", R"({"subObjects":"x"})", {{"k1", "v1"}, {"k2", "v2"}}},
  };
  for (const Case& c : cases) {
    BackendStub backend;
    // One handler serves both directions: the GET gets the case's reply, the POST an empty body.
    // Even the good case therefore has to accept an empty answer to its flush.
    backend.endpoint(BackendStub::DEVICE_STORE, [c](const BackendStub::Request& request) {
      return BackendStub::Reply{.body = request.method == "GET" ? c.fetchReply : ""};
    });
    Online<shell::testing::ShellFixture> fixture;
    Settings settings = backend.settings();
    settings.insert(settings.end(), {{"ctx", "googleplay"}, {"dso", "k1,v1;k2,v2"}, {"dbg", "logcat"}});
    fixture.start(settings);
    // The two requests are the fetch and the ready step's flush.
    ASSERT_TRUE(fixture.pump([&] { return backend.requestsTo(BackendStub::DEVICE_STORE).size() >= 2; })) << c.label;
    ASSERT_TRUE(fixture.settle()) << c.label;
    // Moves the clock just past the store's time-out. Without this step the offline checks below
    // would hold simply because the time-out had not come due.
    fixture.harness.advanceMs(DeviceSharedObject::MANUAL_TIME_OUT_MS + 1);

    const auto requests = backend.requestsTo(BackendStub::DEVICE_STORE);
    // Counted after the clock has moved, so a repeated request caused by the time-out would show
    // up here.
    ASSERT_EQ(requests.size(), 2u) << c.label;
    EXPECT_EQ(requests[1].method, "POST") << c.label;
    // Compares parsed values, so key order and spacing in the body do not matter.
    EXPECT_EQ(json::parse(requests[1].body), c.expectedFlush) << c.label;
    auto store = fixture.deviceStore->store();
    ASSERT_TRUE(store) << c.label;
    EXPECT_FALSE(store->isDsoOffline) << c.label;
    const std::string offlineLine = "native QVGameWrapper: DSO is offline.  Dumping values.";
    EXPECT_EQ(std::count(fixture.trace->begin(), fixture.trace->end(), offlineLine), 0) << c.label;
    EXPECT_FALSE(fixture.harness.logged("cannot be reached")) << c.label;
  }
}

TEST(OnlineStartupTest, anUnreachableBackEndDoesNotHoldTheGameBack) {
  // The device store never answers; nothing listens where statistics and referrals go.
  BackendStub backend;
  backend.fail(BackendStub::DEVICE_STORE, BackendStub::Failure::Hang);
  // The temporary server is gone at the end of this statement and only its address remains, which
  // gives a URL where nothing listens.
  std::string closed = rt::testing::StubServer().url("/");
  Online<shell::testing::HostFixture> fixture;
  const double started = fixture.harness.loop().nowMs();
  fixture.startShell({{"dsb", backend.deviceStoreRoot()}, {"sdb", closed}, {"arb", closed}, {"ctx", "googleplay"},
                      {"spl", "false"}, {"dbg", "logcat"}});
  auto& app = fixture.controller();
  // The loader is null until it is made, so that is tested before visible() is asked.
  ASSERT_TRUE(fixture.harness.advanceUntil(
      [&] { return app.gameWrapper->gameLoader() && app.gameWrapper->gameLoader()->visible(); }, 600));
  // One more frame must still be counted after the loader shows, which proves that the loop keeps
  // turning while the store request hangs.
  const std::uint64_t shownAt = fixture.harness.loop().frameCount();
  fixture.harness.advanceFrames(1);
  EXPECT_GT(fixture.harness.loop().frameCount(), shownAt);
  // Shown long before the store's time-out, which has not run yet.
  EXPECT_LT(fixture.harness.loop().nowMs() - started, DeviceSharedObject::MANUAL_TIME_OUT_MS);
  EXPECT_FALSE(fixture.traced("native QVGameWrapper: DSO is offline.  Dumping values."));
  auto store = fixture.deviceStore->store();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->isDsoOffline);

  // At 20 s the store goes offline and the shell dumps it.
  fixture.harness.advanceMs(DeviceSharedObject::MANUAL_TIME_OUT_MS);
  // This is the pointer taken before the time-out: the same store object changes its flag, it is
  // not replaced by another.
  EXPECT_TRUE(store->isDsoOffline);
  EXPECT_TRUE(fixture.traced("native QVGameWrapper: DSO is offline.  Dumping values."));
  // Going offline must leave the loader on screen.
  EXPECT_TRUE(app.gameWrapper->gameLoader()->visible());
}

TEST(OnlineStartupTest, aHubGameShutDownWithoutItsQuitCommandGivesTheStatsBackToTheHub) {
  BackendStub backend;
  Online<shell::testing::HostFixture> fixture;
  Settings settings = backend.settings();
  settings.insert(settings.end(), {{"ctx", "googleplay"}, {"spl", "false"}, {"mod", "multi"}, {"dso", "skip"}});
  auto& app = fixture.startShell(settings);
  app.loadGame(LUMVAR_FIXTURE_GAME);
  // The proxy appears once the game has loaded; quitting sooner would not test giving the
  // statistics back.
  ASSERT_TRUE(fixture.harness.advanceUntil([&] { return app.gameWrapper->apiProxy != nullptr; }, 10));
  // As the hub's back key does: the game goes without sending "qvRequestQuitGame".
  app.quitGame();
  // Sent after the quit as a probe: the game_id it carries tells who owns the statistics now.
  ShellServices::current().gameData->logStat(3);
  ASSERT_TRUE(fixture.pump([&] { return backend.requestCount() >= 6; }));
  ASSERT_TRUE(fixture.settle());
  std::vector<std::string> stats;
  for (const auto& request : backend.requestsTo(BackendStub::LOG_STAT)) stats.push_back(describe(request));
  const std::string pairs = " device=REF-DEVICE context=googleplay";
  // The owner can be followed through game_id: the hub sends 36, 1 and 31, the loaded game sends 8
  // under its own name, and 3 is under the hub's id again.
  EXPECT_EQ(stats, (std::vector<std::string>{
                       "GET /api/logStat game_id=com.quorvel.lumvar" + pairs + " stat=36 data=XIDO-1",
                       "GET /api/logStat game_id=com.quorvel.lumvar" + pairs + " stat=1",
                       "GET /api/logStat game_id=com.quorvel.lumvar" + pairs + " stat=31 data=Fixture Game",
                       "GET /api/logStat game_id=Fixture Game" + pairs + " stat=8",
                       "GET /api/logStat game_id=com.quorvel.lumvar" + pairs + " stat=3",
                   }));
}

TEST(OnlineStartupTest, theGamesStatisticsCallsReachTheServerAndTheirAnswersComeBack) {
  BackendStub backend;
  // The refusal is told by the "error" key in the body, and it is expected to reach the error
  // callback.
  backend.answer(BackendStub::SUBSCRIBE, BackendStub::Reply{.body = R"({"error":"already subscribed"})"});
  Online<shell::testing::HostFixture> fixture;
  Settings settings = backend.settings();
  settings.insert(settings.end(), {{"ctx", "googleplay"}, {"spl", "false"}, {"dso", "skip"}});
  auto& app = fixture.startAndLoad(settings);
  ASSERT_TRUE(app.gameWrapper->apiProxy);
  // Puts the call's name in front of its arguments, as apiCall expects. The list is taken by
  // value, so the caller's own is untouched.
  auto call = [&](const std::string& name, rt::ValueList args) {
    args.insert(args.begin(), rt::Value(name));
    return *fixture.apiClass()->call("apiCall", args);
  };
  // Both stay null until their callback runs, which is what the pump below waits for. A callback
  // without arguments leaves null too, so the wait would then fail.
  rt::Value logged, subscribed;
  rt::Callback onLogged([&](const rt::ValueList& args) { logged = args.empty() ? rt::Value() : args[0]; });
  rt::Callback onSubscribeError([&](const rt::ValueList& args) { subscribed = args.empty() ? rt::Value() : args[0]; });
  // The third argument is the success callback and the fourth the error callback. Each call fills
  // only the one that it expects to run.
  call("gamedataLogStat", {50, "level,3", onLogged, rt::Value()});
  call("gamedataSubscribeEmail", {"ann@example.org", "", rt::Value(), onSubscribeError});
  EXPECT_EQ(call("getDeviceId", {}), rt::Value("XIDO-1"));
  ASSERT_TRUE(fixture.pump([&] { return !logged.isNull() && !subscribed.isNull(); }));

  ASSERT_TRUE(logged.isObject());
  EXPECT_EQ(logged.asObject()->get("result"), rt::Value("ok"));
  ASSERT_TRUE(subscribed.isObject());
  EXPECT_EQ(subscribed.asObject()->get("error"), rt::Value("already subscribed"));
  const auto stats = backend.requestsTo(BackendStub::LOG_STAT);
  ASSERT_FALSE(stats.empty());
  // Start-up has sent statistics of its own, so the game's call is looked for at the end. Its data
  // keeps the comma as given.
  EXPECT_EQ(describe(stats.back()),
            "GET /api/logStat game_id=com.quorvel.lumvar device=REF-DEVICE context=googleplay stat=50 data=level,3");
  const auto subscriptions = backend.requestsTo(BackendStub::SUBSCRIBE);
  ASSERT_EQ(subscriptions.size(), 1u);
  // The whole list is compared, which also shows that the empty second argument of the call adds
  // no pair.
  EXPECT_EQ(subscriptions[0].queryParams,
            (rt::testing::StubPairs{{"game_id", "com.quorvel.lumvar"}, {"device", "REF-DEVICE"},
                                    {"context", "googleplay"}, {"email", "ann@example.org"}}));
}

}  // namespace
