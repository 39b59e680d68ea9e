// The coins client against the back-end stub's coins server: what each call sends and in which order,
// what the replies change, and what a failing server leaves behind.
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BackendStub.h"
#include "HostFixture.h"
#include "apis/QVCoinsAPI.h"
#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "rt/net/Http.h"
#include "rt/testing/Harness.h"

namespace shell::testing {
namespace {

using rt::testing::StubReply;
using rt::testing::StubRequest;
using Settings = std::vector<std::pair<std::string, std::string>>;

// Joins a real client to the stub's coins server through the harness's loop. The requests the stub
// recorded show what was sent, the ledger shows what the server holds, and the client's getters
// show what the replies changed.
class CoinsTest : public ::testing::Test {
protected:
  // The members, the client among them, are built before this body runs, so the client exists
  // before the settings that name the stub are loaded. It can therefore read them only when it is
  // used.
  CoinsTest() {
    ALSettings::loadXML(ShellFixture::descriptor(backend.settings()));
    setDebugWriter([this](const std::string& line) { debug.push_back(line); });
  }
  // The writer captures this fixture and the settings are static, so both are cleared before the
  // members go; otherwise a later debug line would be written into a destroyed vector.
  ~CoinsTest() override {
    setDebugWriter(nullptr);
    ALSettings::reset();
  }

  // Turns the loop at least once until done() holds; false after maxTurns turns.
  bool pump(const std::function<bool()>& done, int maxTurns = 5000) {
    // This turn is taken even if done() already holds, so that work which is queued but not yet
    // visible to done() gets a chance to run.
    harness.loop().runOnce();
    return rt::testing::pumpUntil(harness.loop(), done, maxTurns);
  }
  // Waits until no HTTP request is open. Requests that a reply handler sends in turn, such as the
  // balance after a login, keep the count above zero and are waited for too.
  bool settle() {
    return pump([this] { return harness.runtime().http().inFlight() == 0; });
  }
  // The calls that reached the server, by name, in arrival order.
  std::vector<std::string> calls() const {
    // Keeps the requests under the coins prefix and cuts the prefix off, so "/coins/api/balance"
    // becomes "balance". Requests to other paths of the stub are left out.
    std::vector<std::string> out;
    for (const StubRequest& r : backend.requests())
      if (r.path.rfind(CoinsServerStub::PREFIX, 0) == 0)
        out.push_back(r.path.substr(std::string(CoinsServerStub::PREFIX).size()));
    return out;
  }
  // Each match overwrites the one before, so the latest remains. If the call was never made, the
  // result is an empty request, and param() then answers "<absent>" for every name.
  StubRequest lastRequestTo(const std::string& call) const {
    StubRequest found;
    for (const StubRequest& r : backend.requestsTo(std::string(CoinsServerStub::PREFIX) + call)) found = r;
    return found;
  }
  static std::string param(const StubRequest& r, const std::string& name) {
    for (const auto& [key, value] : r.queryParams)
      if (key == name) return value;
    // A marker instead of an empty string lets a test tell a parameter that was not sent from one
    // sent without a value.
    return "<absent>";
  }
  // Returns once the login and the balance and apps requests that follow it have been answered, so
  // tests start from a settled client. A failed ASSERT leaves this helper but not the test that
  // called it.
  void login(const std::string& device = "DEV", long long gameId = 7) {
    coins->loginFromDevice(device, gameId);
    ASSERT_TRUE(pump([this] { return coins->loggedIn(); }));
    ASSERT_TRUE(settle());
  }
  long long amount(const std::string& currency) const {
    auto it = coins->balance().find(currency);
    // The -1 stands for a currency the client has never heard of, which keeps it apart from a
    // known balance of 0.
    return it == coins->balance().end() ? -1 : it->second.get<long long>();
  }

  BackendStub backend;  // before the harness: the client goes first
  // Refers into the stub declared above, so it has to stay below it: members are initialised in
  // the order of their declaration.
  CoinsServerStub& ledger = backend.coins();
  rt::testing::Harness harness;
  std::shared_ptr<QVCoinsAPI> coins = std::make_shared<QVCoinsAPI>();
  std::vector<std::string> debug;
};

TEST_F(CoinsTest, aLoginUsesTheServersDeviceIdAndAuthForEveryLaterCallAndNeverLogsTheAuth) {
  // The stub derives its ids from the device it is given: "device 1" becomes the id "srv-device 1"
  // and the auth "auth-device 1". Since both differ from the device sent, the test can see which
  // value later calls use.
  ledger.setBalance("srv-device 1", "gold", 3);
  std::vector<std::string> order;
  // The number of open requests is noted inside the callback. A count of 0 proves that the balance
  // and the apps had not been asked for when the game was told of its login.
  coins->setOnAuth([&](const nlohmann::json& reply) {
    // Before the client asks for anything else.
    order.push_back("onAuth " + reply.value("username", "") + " with " +
                    std::to_string(harness.runtime().http().inFlight()) + " in flight");
  });
  coins->setOnBalanceChange([&] { order.push_back("balance"); });
  coins->setOnAppsChange([&] { order.push_back("apps"); });
  // The currency list needs no login. It is settled first, so that its request is certain to be
  // the first one recorded.
  coins->getCurrencySchemas();
  ASSERT_TRUE(settle());
  login("device 1", 7);

  // The balance and the apps only follow the login reply.
  const std::vector<std::string> sent = calls();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], "getCurrencySchemas");
  EXPECT_EQ(sent[1], "loginFromDevice");
  // The last two requests are compared as a set, because their order on arrival is not part of the
  // contract.
  EXPECT_EQ(std::set<std::string>(sent.begin() + 2, sent.end()),
            (std::set<std::string>{"balance", "getInstalledApps"}));
  const StubRequest loginRequest = lastRequestTo("loginFromDevice");
  // The raw query shows the space encoded as %20 and the device as its sole parameter. The game id
  // is not sent at login; the client keeps it for later calls.
  EXPECT_EQ(loginRequest.query, "device=device%201");
  EXPECT_EQ(param(loginRequest, "game_id"), "<absent>");
  // The balance and the apps are asked for with what the server gave.
  for (const char* call : {"balance", "getInstalledApps"}) {
    const StubRequest r = lastRequestTo(call);
    EXPECT_EQ(param(r, "device"), "srv-device 1") << call;
    EXPECT_EQ(param(r, "auth"), "auth-device 1") << call;
  }
  ASSERT_FALSE(order.empty());
  // Just the first entry is checked, since the balance and apps callbacks may come in either order
  // after it.
  EXPECT_EQ(order.front(), "onAuth player with 0 in flight");
  EXPECT_TRUE(coins->loggedIn());
  EXPECT_EQ(coins->username(), "player");
  EXPECT_EQ(coins->deviceId(), "srv-device 1");
  EXPECT_EQ(coins->gameId(), 7);
  EXPECT_EQ(amount("gold"), 3);
  // The apps are optional: no value means the list is not known yet, while an empty list means the
  // server answered that there are none.
  ASSERT_TRUE(coins->apps().has_value());
  EXPECT_TRUE(coins->apps()->empty());
  EXPECT_EQ(coins->currencies().size(), 2u);
  EXPECT_EQ(coins->currencies().at("silver").value("name", ""), "Silver");
  // Searching for the part before the space finds the auth both as plain text and percent-encoded,
  // as "auth-device 1" and "auth-device%201" begin alike.
  for (const std::string& line : debug) EXPECT_EQ(line.find("auth-device"), std::string::npos) << line;
  for (const auto& line : harness.log()) EXPECT_EQ(line.text.find("auth-device"), std::string::npos) << line.text;
}

TEST_F(CoinsTest, callsThatNeedTheLoginSendNothingAndCallNothingBeforeIt) {
  int callbacks = 0;
  // The same counter serves as success and failure callback, so a call that reported its refusal
  // either way would be noticed.
  auto count = [&](const nlohmann::json&) { ++callbacks; };
  coins->grantCurrency("gold", 5, "why", "what", count, count);
  coins->spendCurrency("gold", 5, "why", "what", count, count);
  coins->requestBalance();
  coins->getInstalledApps();
  coins->grantAppInstall("com.a");
  // One turn gives a wrongly queued request the chance to leave before the counts are read.
  harness.loop().runOnce();
  EXPECT_EQ(backend.requestCount(), 0u);
  EXPECT_EQ(harness.runtime().http().inFlight(), 0u);
  EXPECT_EQ(callbacks, 0);
  // Until a login supplies one, the game id is 1.
  EXPECT_EQ(coins->gameId(), 1);
}

TEST_F(CoinsTest, aBalanceReplyOverwritesTheCurrenciesItNamesAndKeepsTheOthers) {
  ledger.setBalance("srv-DEV", "gold", 3);
  ledger.setBalance("srv-DEV", "silver", 2);
  login();
  ASSERT_EQ(amount("gold"), 3);
  ASSERT_EQ(amount("silver"), 2);
  // Replaces the ledger's answer with one that names gold alone. A client that replaced its whole
  // balance would lose silver, and amount() would return -1 instead of 2.
  backend.answer("/coins/api/balance", StubReply{200, R"([{"currency_id":"gold","amount":5}])"});
  coins->requestBalance();
  ASSERT_TRUE(settle());
  EXPECT_EQ(amount("gold"), 5);
  EXPECT_EQ(amount("silver"), 2);
}

TEST_F(CoinsTest, transfersAskForTheBalanceAgainBeforeTheGameHearsTheOutcome) {
  ledger.setBalance("srv-DEV", "gold", 20);
  login("DEV", 7);
  // Taken after login() has settled, so the requests of the login are not part of the difference
  // checked at the end.
  const std::size_t before = backend.requestCount();

  std::vector<std::string> heard;
  std::size_t balanceRequestsAtCallback = 0;
  auto balanceRequests = [&] {
    std::size_t n = 0;
    for (const std::string& c : calls()) n += c == "balance";
    return n;
  };
  const std::size_t balanceBefore = balanceRequests();
  coins->grantCurrency(
      "gold", 10, "level won", "level 3",
      [&](const nlohmann::json& reply) {
        heard.push_back("granted " + reply["granted"].dump());
        // Holds the number of requests open at the moment of the callback. The transfer itself has
        // finished by then, so the 1 expected below is the new balance request.
        balanceRequestsAtCallback = harness.runtime().http().inFlight();
      },
      [&](const nlohmann::json&) { heard.push_back("grant failed"); });
  ASSERT_TRUE(settle());
  // A reply whose error member is null is a success; the balance request was already on its way.
  ASSERT_EQ(heard, std::vector<std::string>{"granted 10"});
  EXPECT_EQ(balanceRequestsAtCallback, 1u);
  // 20 from the ledger plus the 10 granted. The figure comes from the balance reply that settle()
  // also waited for.
  EXPECT_EQ(amount("gold"), 30);
  const StubRequest grant = lastRequestTo("grantCurrency");
  EXPECT_EQ(param(grant, "currency"), "gold");
  EXPECT_EQ(param(grant, "amount"), "10");
  EXPECT_EQ(param(grant, "reason"), "level won");
  EXPECT_EQ(param(grant, "trigger"), "level 3");
  EXPECT_EQ(param(grant, "game_id"), "7");
  EXPECT_EQ(param(grant, "auth"), "auth-DEV");

  // 1000 is more than the 30 now held, so the ledger refuses. The reply carries an error text,
  // which sends it to the second callback.
  coins->spendCurrency(
      "gold", 1000, "shop", "hat", [&](const nlohmann::json&) { heard.push_back("spent"); },
      [&](const nlohmann::json& details) {
        heard.push_back("spend failed: " + details.dump());
        balanceRequestsAtCallback = harness.runtime().http().inFlight();
      });
  ASSERT_TRUE(settle());
  // The server refused: the whole reply reaches the game, after a fresh balance request was sent.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], R"(spend failed: {"error":"not enough gold"})");
  EXPECT_EQ(balanceRequestsAtCallback, 1u);
  // One balance request for the grant and one for the refused spend: a failed transfer refreshes
  // the balance as well.
  EXPECT_EQ(balanceRequests(), balanceBefore + 2);
  EXPECT_EQ(amount("gold"), 30);
  // Four requests in all: the grant, a balance, the spend and another balance.
  EXPECT_EQ(backend.requestCount(), before + 4);
}

TEST_F(CoinsTest, theInstallBonusIsGrantedOnceAndItsReplyReplacesTheAppsAndTheBalance) {
  // The ledger is filled before the login, because the client fetches the list of apps as part of
  // it.
  ledger.setApps("srv-DEV", {"com.old"});
  login();
  ASSERT_EQ(*coins->apps(), std::vector<std::string>{"com.old"});
  coins->grantAppInstall("com.new");
  ASSERT_TRUE(settle());
  const StubRequest grant = lastRequestTo("grantAppInstall");
  EXPECT_EQ(param(grant, "app_id"), "com.new");
  EXPECT_EQ(param(grant, "game_id"), "7");
  EXPECT_EQ(*coins->apps(), (std::vector<std::string>{"com.old", "com.new"}));
  // No gold was set for this device, so the bonus alone makes up the balance.
  EXPECT_EQ(amount("gold"), CoinsServerStub::INSTALL_BONUS);

  // Known to be installed: nothing is sent.
  const std::size_t before = backend.requestCount();
  // "com.new" is known from the grant's own reply and "com.old" from the list fetched at login;
  // either source is enough to hold a second grant back.
  coins->grantAppInstall("com.new");
  coins->grantAppInstall("com.old");
  harness.loop().runOnce();
  EXPECT_EQ(backend.requestCount(), before);
}

TEST_F(CoinsTest, theInstallGrantOfTheLoginCallbackIsSentBeforeTheAppsListArrives) {
  // The grant is made inside the login callback, when the list of apps has not arrived. The client
  // must already count as logged in there, and an unknown list must not hold the grant back.
  coins->setOnAuth([this](const nlohmann::json&) { coins->grantAppInstall("com.quorvel.lumvar"); });
  login();
  EXPECT_EQ(lastRequestTo("grantAppInstall").path, "/coins/api/grantAppInstall");
  // Read from the server's ledger, since the client's own copy depends on which reply arrived
  // last.
  EXPECT_EQ(ledger.balanceOf("srv-DEV", "gold"), CoinsServerStub::INSTALL_BONUS);
  // The apps list and the grant's reply race; whichever came last holds. A fresh list has the app.
  coins->getInstalledApps();
  ASSERT_TRUE(settle());
  EXPECT_EQ(*coins->apps(), std::vector<std::string>{"com.quorvel.lumvar"});
}

TEST_F(CoinsTest, aLoginWhoseAuthAndDeviceIdAreNumbersLogsInAndLaterCallsSendTheirDigits) {
  // The reply holds JSON numbers where text is usual. The client must turn them into "123456" and
  // "777", not refuse the login or send them with quotes.
  backend.answer("/coins/api/loginFromDevice",
                 StubReply{200, R"({"auth_hash":123456,"username":"p","device_id":777})"});
  login("DEV", 7);
  EXPECT_EQ(coins->deviceId(), "777");
  for (const char* call : {"balance", "getInstalledApps"}) {
    const StubRequest r = lastRequestTo(call);
    EXPECT_EQ(param(r, "device"), "777") << call;
    EXPECT_EQ(param(r, "auth"), "123456") << call;
  }
}

TEST_F(CoinsTest, aLoginThatFailsOrCarriesNoAuthLeavesTheClientLoggedOut) {
  struct Case {
    const char* name;
    StubReply reply;
  };
  // The first two cases and the last fail as replies. The three between them can be read and
  // report no error, so what fails them is the auth being absent, empty or null.
  const std::vector<Case> cases = {
      {"server error", StubReply{500, "down"}},
      {"error member", StubReply{200, R"({"error":"unknown device"})"}},
      {"no auth", StubReply{200, R"({"username":"player","device_id":"srv-DEV","error":null})"}},
      {"empty auth", StubReply{200, R"({"auth_hash":"","username":"player","device_id":"srv-DEV"})"}},
      {"null auth", StubReply{200, R"({"auth_hash":null,"username":"player","device_id":"srv-DEV"})"}},
      {"unreadable", StubReply{200, "<html>"}},
  };
  for (const Case& c : cases) {
    backend.answer("/coins/api/loginFromDevice", c.reply);
    // A fresh client for each case keeps one failed login from influencing the next; it shares the
    // harness's loop and HTTP with the fixture's own client, which stays idle.
    auto client = std::make_shared<QVCoinsAPI>();
    bool authed = false;
    client->setOnAuth([&](const nlohmann::json&) { authed = true; });
    const std::size_t before = backend.requestCount();
    client->loginFromDevice("DEV", 7);
    ASSERT_TRUE(settle()) << c.name;
    EXPECT_FALSE(client->loggedIn()) << c.name;
    EXPECT_FALSE(authed) << c.name;
    EXPECT_EQ(client->username(), "") << c.name;
    // Exactly one more request, the login itself. A client that went on to ask for the balance or
    // the apps would raise the count.
    EXPECT_EQ(backend.requestCount(), before + 1) << c.name << ": nothing follows a failed login";
  }
}

TEST_F(CoinsTest, aServerThatGoesAwayAfterTheLoginFailsTransfersAndKeepsTheBalance) {
  ledger.setBalance("srv-DEV", "gold", 3);
  login();
  // The failures are switched on after the login has settled, so the client holds a good balance
  // and an empty list of apps that must both survive.
  for (const char* call : {"grantCurrency", "balance", "getInstalledApps", "grantAppInstall"})
    backend.fail(std::string("/coins/api/") + call, BackendStub::Failure::ServerError);
  std::vector<nlohmann::json> failures;
  bool succeeded = false;
  coins->grantCurrency("gold", 1, "r", "t", [&](const nlohmann::json&) { succeeded = true; },
                       [&](const nlohmann::json& details) { failures.push_back(details); });
  coins->grantAppInstall("com.a");
  coins->getInstalledApps();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(succeeded);
  ASSERT_EQ(failures.size(), 1u);
  // A failing server sends no JSON of its own, yet the callback still receives an object with a
  // text under "error", the same shape as a refusal by the server.
  ASSERT_TRUE(failures[0].contains("error"));
  EXPECT_TRUE(failures[0]["error"].is_string());
  EXPECT_EQ(amount("gold"), 3);
  // The failed install grant must not add "com.a", and the failed list must not clear the
  // optional.
  EXPECT_EQ(*coins->apps(), std::vector<std::string>{});
  // The failures are logged with the server's address, never with the auth of the query.
  for (const auto& line : harness.log()) EXPECT_EQ(line.text.find("auth-DEV"), std::string::npos) << line.text;

  // A reply that cannot be read reaches neither callback.
  backend.answer("/coins/api/spendCurrency", StubReply{200, "not json"});
  // Both callbacks set the same flag, so it stays false only if neither of them runs.
  bool heard = false;
  coins->spendCurrency("gold", 1, "r", "t", [&](const nlohmann::json&) { heard = true; },
                       [&](const nlohmann::json&) { heard = true; });
  ASSERT_TRUE(settle());
  EXPECT_FALSE(heard);
}

// The game's own road: "coinsInit" by name logs in with the host's device id and claims the install
// bonus of the app it names; the game then reads the name and grants coins with its callbacks.
TEST(CoinsHostTest, aGameThatInitialisesCoinsIsLoggedInAndGetsItsInstallBonus) {
  BackendStub backend;  // before the shell: the client goes first
  HostFixture fixture;
  // The coins service must be in place before the shell starts and loads the game, whose calls are
  // passed on to it.
  ShellServices::current().coins = std::make_shared<QVCoinsAPI>();
  Settings settings = backend.settings();
  settings.insert(settings.end(), {{"ctx", "googleplay"}, {"spl", "false"}});
  fixture.startAndLoad(settings);
  auto cls = fixture.apiClass();
  ASSERT_TRUE(cls);
  // Puts the name in front of the arguments, so call("coinsInit", {app, 7}) reaches the game
  // interface as apiCall("coinsInit", app, 7).
  auto call = [&](const std::string& name, rt::ValueList args = {}) {
    args.insert(args.begin(), rt::Value(name));
    return *cls->call("apiCall", args);
  };
  // Bounded by five seconds of real time, because the replies come over a real socket. The final
  // done() counts a condition that came true in the last turn.
  auto pump = [&](const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < until) {
      fixture.harness.loop().runOnce();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  const std::string coinsPath = CoinsServerStub::PREFIX;

  // Before a login the game is given a name for the player instead of an empty text.
  EXPECT_EQ(call("coinsGetUsername"), rt::Value("Guest"));
  call("coinsInit", {rt::Value("com.quorvel.lumvar"), rt::Value(7)});
  ASSERT_TRUE(pump([&] { return call("coinsGetLoggedIn") == rt::Value(true); }));
  // Being logged in is not enough to go on: the install grant and the other requests after the
  // login are still open then, and the checks below need them finished.
  ASSERT_TRUE(pump([&] { return fixture.harness.runtime().http().inFlight() == 0; }));
  EXPECT_EQ(call("coinsGetUsername"), rt::Value("player"));
  const std::vector<StubRequest> logins = backend.requestsTo(coinsPath + "loginFromDevice");
  ASSERT_EQ(logins.size(), 1u);
  // The game passed an app and a game id but no device; this id comes from the host.
  EXPECT_EQ(logins[0].query, "device=XIDO-1");
  const std::vector<StubRequest> grants = backend.requestsTo(coinsPath + "grantAppInstall");
  ASSERT_EQ(grants.size(), 1u);
  EXPECT_NE(grants[0].query.find("app_id=com.quorvel.lumvar"), std::string::npos);
  EXPECT_NE(grants[0].query.find("game_id=7"), std::string::npos);
  EXPECT_EQ(backend.coins().balanceOf("srv-XIDO-1", "gold"), CoinsServerStub::INSTALL_BONUS);

  // A grant with the game's callbacks: its success arrives as a later callback into the game.
  std::vector<std::string> heard;
  // The callbacks refer to the list and are used again after the call has returned, so both are
  // locals that live until the end of the test.
  rt::Callback onSuccess([&](const rt::ValueList&) {
    heard.push_back("granted");
    return rt::Value();
  });
  rt::Callback onError([&](const rt::ValueList&) {
    heard.push_back("failed");
    return rt::Value();
  });
  call("coinsGrant", {rt::Value("gold"), rt::Value(5), rt::Value("bonus"), rt::Value("level 1"), rt::Value(onSuccess),
                      rt::Value(onError)});
  // The call must return before either callback has run; the game is never called back from inside
  // its own call.
  EXPECT_TRUE(heard.empty());
  ASSERT_TRUE(pump([&] { return !heard.empty(); }));
  EXPECT_EQ(heard, std::vector<std::string>{"granted"});
  // The bonus from the login plus the 5 granted here, read from the server's side.
  EXPECT_EQ(backend.coins().balanceOf("srv-XIDO-1", "gold"), CoinsServerStub::INSTALL_BONUS + 5);
}

}  // namespace
}  // namespace shell::testing
