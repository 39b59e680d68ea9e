// The host API client as the host sees it: a recording fake host drives the game's side through
// QVGameAPI's class object, and a driver runs the game's side by name. Every protocol test runs twice:
// with the library linked into the test, and built into a code module loaded through the runtime's
// loader (whose copies must keep their own class-level state).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "QVGameApiDriver.h"
#include "qvgameapi/QVGameAPI.h"
#include "qvgameapi/events/QVGameEvent.h"
#include "rt/core/Error.h"
#include "rt/module/Module.h"
#include "rt/module/ModuleLoader.h"
#include "rt/testing/Harness.h"
#include "rt/value/ClassObject.h"

namespace game {
namespace {

using rt::Value;
using rt::ValueList;

constexpr const char* GAME_ID = "com.quorvel.lumvar";
// Tests compare this text whole, so a change of punctuation or spacing in the library shows up as
// a failure.
constexpr const char* NOT_INITIALIZED = "QVGameAPI Not initialized; call create(Stage,gameId).";
constexpr const char* NOT_READY = "API not ready; wait for QVGameEvent.CONTAINER_READY.";

// The three arguments the host's handler receives, in the order the library passes them: command,
// game id, argument list.
struct Command {
  std::string name;
  std::string gameId;
  ValueList args;
};

// Used in failure messages only, so that a wrong count also shows which commands were sent.
std::string describe(const std::vector<Command>& commands) {
  std::string out;
  for (const auto& c : commands) out += c.name + "(" + c.gameId + ", " + Value(c.args).toText() + ") ";
  return out;
}

// The host's side: a command handler that records, and a host object whose functions record their
// calls and give what the test asks for.
class FakeHost {
public:
  std::vector<Command> commands;
  std::vector<std::pair<std::string, ValueList>> calls;
  std::shared_ptr<rt::ScriptObject> object = rt::ScriptObject::create("GameWrapper");
  std::function<void(const Command&)> onCommand;
  // The callback captures this, so a FakeHost has to stay at its address for as long as the
  // library may send to it. The command is recorded before onCommand runs, which lets a hook act
  // as the host inside the library's call. The reference given to the hook points into the vector
  // and holds until another command is recorded.
  rt::Callback handler{[this](const ValueList& args) {
    commands.push_back({args.at(0).asText(), args.at(1).asText(), args.at(2).asList()});
    if (onCommand) onCommand(commands.back());
  }};

  void function(const std::string& name, Value result = {}) {
    // Name and result are captured by value because the function outlives this call. Defining a
    // name again replaces its result, which the table of results further down relies on. Without a
    // given result the host function returns null.
    object->defineFunction(name, [this, name, result](const ValueList& args) {
      calls.emplace_back(name, args);
      return result;
    });
  }
  std::vector<std::string> commandNames() const {
    std::vector<std::string> names;
    for (const auto& c : commands) names.push_back(c.name);
    return names;
  }
};

enum class Build { InProcess, Module };

class QVGameAPIProtocol : public ::testing::TestWithParam<Build> {
public:
  // Declared first and therefore destroyed last, so the runtime is still there when the loaders
  // and class objects go.
  rt::testing::Harness harness{1024, 600, logicOnly()};
  FakeHost host;
  std::shared_ptr<rt::ClassObject> api;   // what the host finds by name
  std::shared_ptr<rt::ClassObject> game;  // the game's side, driven by name
  std::vector<std::unique_ptr<rt::ModuleLoader>> loaders;
  std::vector<std::shared_ptr<rt::Module>> modules;

  static rt::RuntimeOptions logicOnly() {
    rt::RuntimeOptions options;
    // These tests look at calls, events and log lines, none of which needs a drawn frame.
    options.renderFrames = false;
    return options;
  }

  void SetUp() override {
    // The linked library has one set of class-level fields for the whole test process, so they are
    // reset by hand. A module brings fresh ones with each load and needs no reset.
    if (GetParam() == Build::InProcess) {
      QVGameAPI::resetClassState();
      testing::resetGameDriver();
      api = QVGameAPI::classObject();
      game = testing::makeGameDriver();
    } else {
      std::tie(api, game) = loadCopy();
    }
  }

  void TearDown() override {
    // The class objects come from the module, so they are released before the loaders; a reference
    // still held here could keep the module from closing.
    api.reset();
    game.reset();
    if (GetParam() == Build::InProcess) {
      QVGameAPI::resetClassState();
      testing::resetGameDriver();
    }
    loaders.clear();
    // Closing is finished by the loop and not by clear(), so the loop is turned a few times
    // without moving the clock.
    for (int i = 0; i < 3; ++i) harness.loop().advanceBy(0);
    // Teardown left nothing of the runtime held by the library, or the copy would stay mapped.
    for (const auto& module : modules) EXPECT_EQ(module->state(), rt::Module::State::Closed);
  }

  // One more copy of the fixture module, and its two classes found by name.
  std::pair<std::shared_ptr<rt::ClassObject>, std::shared_ptr<rt::ClassObject>> loadCopy() {
    // The loader is stored in the fixture because it has to live as long as the module is used.
    // The reference stays good when the vector grows, since the vector holds pointers.
    auto& loader = *loaders.emplace_back(std::make_unique<rt::ModuleLoader>(harness.runtime()));
    std::ifstream in(QVGAMEAPI_FIXTURE_MODULE, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::shared_ptr<rt::Module> loaded;
    // The result lands in a local variable, so the load has to complete in the loop turn below,
    // before this function returns.
    loader.onLoaded([&](const std::shared_ptr<rt::Module>& m) { loaded = m; });
    loader.onError([](const rt::ModuleLoadError& e) { ADD_FAILURE() << e.text; });
    loader.loadBytes(std::move(bytes), "qvgameapi_fixture_module");
    harness.loop().advanceBy(0);
    // A gtest ASSERT cannot be used in a function that returns a value, so a failed load ends the
    // test with an exception.
    if (!loaded) throw std::runtime_error("the fixture module did not load");
    modules.push_back(loaded);
    // Both classes come from the same module, so the driver works on the very class-level state
    // that the host side sees.
    return {loaded->findClass(QVGameAPI::QUALIFIED_NAME), loaded->findClass(testing::GAME_DRIVER_CLASS)};
  }

  Value callGame(const std::string& fn, ValueList args = {}) { return callOn(*game, fn, std::move(args)); }
  static Value callOn(rt::ClassObject& cls, const std::string& fn, ValueList args = {}) {
    auto result = cls.call(fn, args);
    // An empty result means that the class has no such member, while a member that returns null
    // gives a Value holding null. The exception is not an rt::Error, so errorOf lets it through
    // and a misspelt name cannot pass for an expected library error.
    if (!result) throw std::runtime_error("no member " + fn);
    return *result;
  }
  Value run(const std::string& op, ValueList args = {}) {
    // The driver has a single entry for library operations, which takes the operation's name as
    // its first argument: run("log", {"x"}) arrives as ("log", "x").
    args.insert(args.begin(), Value(op));
    return callGame("run", std::move(args));
  }
  // The error text a step raises, empty when it raises none.
  static std::string errorOf(const std::function<void()>& step) {
    try {
      step();
    } catch (const rt::Error& e) {
      return e.what();
    }
    return "";
  }
  std::vector<std::string> events() {
    std::vector<std::string> out;
    // Holding the Value in a local keeps its list alive for the whole loop.
    Value list = callGame("events");
    for (const auto& v : list.asList()) out.push_back(v.asText());
    return out;
  }
  std::vector<std::string> traces() const {
    std::vector<std::string> out;
    // The log covers the whole test and is not cleared between steps, so callers compare either
    // the full list or its last line.
    for (const auto& line : harness.log())
      if (line.tag == QVGameAPI::TRACE_TAG) out.push_back(line.text);
    return out;
  }

  // The host's steps at game load, in its order.
  static void hostLoad(rt::ClassObject& cls, FakeHost& host, const std::string& platform = "googleplay") {
    // The game must have called create first: the switches are written into the config object,
    // which is null until then. The platform is written before the handshake and again before its
    // notice, so a listener that reacts to the notice already reads the new value.
    cls.set("platform", platform);
    cls.set("playerName", "Guest");
    cls.set("wrapperAPI", host.object);
    auto config = cls.get("config").asObject();
    config->set("showQuitButtons", true);
    config->set("showMoreGamesButtons", true);
    config->set("showLeaderboardButtons", false);
    callOn(cls, "__containerReady", {host.handler});
    cls.set("platform", platform);
    notify(cls, "qvSetPlatform");
  }
  static void notify(rt::ClassObject& cls, const std::string& message) {
    callOn(cls, "__onContainerMessage", {message, ValueList{0}});
  }
  void hostLoad() { hostLoad(*api, host); }
  void notify(const std::string& message) { notify(*api, message); }
  void createAndReady(const std::string& gameId = GAME_ID) {
    // Sets up the game's half of the handshake only; the host's half is hostLoad, and tests choose
    // the order of the two.
    callGame("create", {gameId});
    callGame("gameReady");
  }
};

// Each protocol test is registered once per build, with the suffix Linked or InModule in its name.
INSTANTIATE_TEST_SUITE_P(Builds, QVGameAPIProtocol, ::testing::Values(Build::InProcess, Build::Module),
                         [](const auto& info) { return info.param == Build::InProcess ? "Linked" : "InModule"; });

using Strings = std::vector<std::string>;

TEST_P(QVGameAPIProtocol, aGameReadyBeforeTheHostHearsNothingUntilTheHostIsReadyThenItsReadyLogPrecedesGameReady) {
  callGame("create", {GAME_ID});
  // On CONTAINER_READY this listener sends a log command from inside the dispatch. That makes the
  // order visible: the event has to go out before qvGameReady is sent.
  callGame("onEvent", {QVGameEvent::CONTAINER_READY, "log", "It is OK!"});
  callGame("listen", {QVGameEvent::SETTING_PLATFORM});
  callGame("gameReady");
  EXPECT_TRUE(host.commands.empty());
  // create puts this placeholder into the platform, and the game reads it until the host writes
  // the real one.
  EXPECT_EQ(callGame("seen", {"platform"}), Value("willBeSetAfterAPIReadyEvent"));

  hostLoad();

  // The whole load yields two commands, although the host also wrote fields and sent a notice:
  // those pass through the class and do not come back as commands.
  ASSERT_EQ(host.commands.size(), 2u) << describe(host.commands);
  EXPECT_EQ(host.commands[0].name, "qvLog");
  EXPECT_EQ(host.commands[0].gameId, GAME_ID);
  EXPECT_EQ(Value(host.commands[0].args), Value(ValueList{"It is OK!"}));
  EXPECT_EQ(host.commands[1].name, "qvGameReady");
  EXPECT_EQ(host.commands[1].gameId, GAME_ID);
  EXPECT_TRUE(host.commands[1].args.empty());
  // The platform notice is heard here because gameReady came before it; the next test shows the
  // opposite order.
  EXPECT_EQ(events(), (Strings{QVGameEvent::CONTAINER_READY, QVGameEvent::SETTING_PLATFORM}));
  EXPECT_EQ(traces(), (Strings{"**dispatch internal:qvLog", "**dispatch internal:qvGameReady",
                               "on container message:qvSetPlatform/1"}));
  // What the game reads of the host's writes.
  EXPECT_EQ(callGame("seen", {"platform"}), Value("googleplay"));
  EXPECT_EQ(callGame("seen", {"playerName"}), Value("Guest"));
  EXPECT_EQ(callGame("seen", {"showQuitButtons"}), Value(true));
  EXPECT_EQ(callGame("seen", {"showMoreGamesButtons"}), Value(true));
  EXPECT_EQ(callGame("seen", {"showLeaderboardButtons"}), Value(false));
  EXPECT_EQ(callGame("isContainerReady"), Value(true));
}

TEST_P(QVGameAPIProtocol, aHostReadyBeforeTheGameLosesItsPlatformNoticeAndGameReadyCompletesOnceAtOnce) {
  // Here create precedes the host but gameReady does not, so the host finds the config object
  // while the game still counts as not ready.
  callGame("create", {GAME_ID});
  callGame("listen", {QVGameEvent::CONTAINER_READY});
  callGame("listen", {QVGameEvent::SETTING_PLATFORM});
  hostLoad();
  EXPECT_TRUE(host.commands.empty()) << describe(host.commands);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(traces(), (Strings{"on container message:qvSetPlatform/1", "container msg ignored, game not ready."}));
  // Only the notice is lost. The platform itself was written straight into the field, so the game
  // can still read it.
  EXPECT_EQ(callGame("seen", {"platform"}), Value("googleplay"));

  // The second half of the handshake completes it inside this call. The ignored platform notice is
  // not replayed, so CONTAINER_READY is the sole event.
  callGame("gameReady");
  EXPECT_EQ(host.commandNames(), Strings{"qvGameReady"});
  EXPECT_EQ(events(), Strings{QVGameEvent::CONTAINER_READY});

  // A finished handshake is not run again: no second command and no second event.
  callGame("gameReady");
  EXPECT_EQ(host.commandNames(), Strings{"qvGameReady"});
  EXPECT_EQ(events(), Strings{QVGameEvent::CONTAINER_READY});
}

TEST_P(QVGameAPIProtocol, eachKnownNotificationRaisesItsEventAndOthersRaiseNothing) {
  // An empty type marks a message that must raise nothing. Notification names and event names
  // differ in places: qvSetPlatform raises the event while qvwSetPlatform does not.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"qvSetPlatform", QVGameEvent::SETTING_PLATFORM},
      {"qvwGamePausing", QVGameEvent::GAME_PAUSING},
      {"qvwGameResumed", QVGameEvent::GAME_RESUMED},
      {"qvwMoreGamesShowing", QVGameEvent::MORE_GAMES_SHOWING},
      {"qvwMoreGamesDismissed", QVGameEvent::MORE_GAMES_DISMISSED},
      {"qvwGameQuitting", QVGameEvent::GAME_QUITTING},
      {"qvUserPressedBackButton", QVGameEvent::USER_PRESSED_BACK_BUTTON},
      {"qvProfileChanged", QVGameEvent::PROFILE_CHANGED},
      {"qvwSetPlatform", ""},  // the event's own name is no notification
      {"qvScoreSubmitSuccess", ""},
      {"somethingElse", ""},
  };
  // No host has made the handshake here. Notifications depend on the game being ready and not on
  // the container.
  createAndReady();
  // The score event is listened for as well; otherwise the silence after qvScoreSubmitSuccess
  // would prove nothing.
  for (const auto& type : {QVGameEvent::SETTING_PLATFORM, QVGameEvent::GAME_PAUSING, QVGameEvent::GAME_RESUMED,
                           QVGameEvent::MORE_GAMES_SHOWING, QVGameEvent::MORE_GAMES_DISMISSED,
                           QVGameEvent::GAME_QUITTING, QVGameEvent::USER_PRESSED_BACK_BUTTON,
                           QVGameEvent::PROFILE_CHANGED, QVGameEvent::SCORE_SUBMIT_SUCCESS})
    callGame("listen", {type});
  for (const auto& [message, type] : cases) {
    // The event list grows through the loop, so each message is judged by the difference it makes.
    auto before = events().size();
    notify(message);
    auto after = events();
    if (type.empty()) {
      EXPECT_EQ(after.size(), before) << message;
    } else {
      ASSERT_EQ(after.size(), before + 1) << message;
      EXPECT_EQ(after.back(), type) << message;
    }
  }
  EXPECT_TRUE(host.commands.empty()) << "notifications need no host handler";
}

TEST_P(QVGameAPIProtocol, misuseRaisesItsFixedErrorAndSendsNothing) {
  EXPECT_EQ(errorOf([&] { run("log", {"x"}); }), NOT_INITIALIZED);
  EXPECT_EQ(errorOf([&] { callGame("gameReady"); }), NOT_INITIALIZED);
  EXPECT_EQ(errorOf([&] { run("reportGameState", {"main_menu"}); }), NOT_INITIALIZED);
  // Constructing directly is refused with its own text, both before create and, further down,
  // while an instance exists.
  EXPECT_EQ(errorOf([&] { callGame("construct", {GAME_ID}); }),
            "Initialize QVGameAPI with QVGameAPI.create(Stage,gameId).");

  callGame("create", {GAME_ID});
  EXPECT_EQ(errorOf([&] { callGame("create", {"second"}); }), "QVGameAPI Already Initialized.");
  EXPECT_EQ(callGame("getInstance"), Value(GAME_ID)) << "the first instance stays";
  EXPECT_EQ(errorOf([&] { callGame("construct", {GAME_ID}); }),
            "Initialize QVGameAPI with QVGameAPI.create(Stage,gameId).");

  const std::string statError =
      "Invalid stat type.  Valid types are QVGameAPI.STAT_TYPE_MIN, QVGameAPI.STAT_TYPE_MAX, "
      "QVGameAPI.STAT_TYPE_REPLACE";
  // The stat type is checked before readiness: with "sum" the type error wins, while the valid
  // default type two lines below gets as far as the readiness error.
  EXPECT_EQ(errorOf([&] { run("submitStat", {"score", 5, true, "sum"}); }), statError) << "before readiness";
  EXPECT_EQ(errorOf([&] { run("showMoreGames"); }), NOT_READY);
  EXPECT_EQ(errorOf([&] { run("submitStat", {"score", 5}); }), NOT_READY);
  // Calls by name go to the host object and not through the command handler, so they need an
  // instance but no handshake. With no host object set, the call quietly does nothing.
  EXPECT_EQ(errorOf([&] { run("reportGameState", {"main_menu"}); }), "") << "calls by name need no host";

  callGame("gameReady");
  hostLoad();
  // Drops the qvGameReady that the handshake has just sent, so an empty list afterwards means that
  // the bad stat sent nothing.
  host.commands.clear();
  // Stat types are compared with case: "MAX" is refused although "max" is valid.
  EXPECT_EQ(errorOf([&] { run("submitStat", {"score", 5, true, "MAX"}); }), statError);
  EXPECT_TRUE(host.commands.empty());

  callOn(*api, "__dispose");
  // The handshake was complete, yet the missing instance is what gets reported, so that check
  // comes first.
  EXPECT_EQ(errorOf([&] { run("showMoreGames"); }), NOT_INITIALIZED);
  EXPECT_EQ(errorOf([&] { run("isPackageInstalled", {"a.b"}); }), NOT_INITIALIZED);
  EXPECT_TRUE(host.commands.empty());
}

TEST_P(QVGameAPIProtocol, commandsCarryTheGameIdAsGivenAndTheirArgumentsInOrder) {
  const std::string id = "My Game";  // the host cleans ids; the library never does
  // The handshake has to be complete in both halves, since commands sent earlier raise the
  // not-ready error.
  createAndReady(id);
  hostLoad();
  host.commands.clear();
  struct Case {
    std::string op;
    ValueList args;
    std::string command;
    ValueList sent;
  };
  // Each row gives the operation, its arguments, the command and what is sent. Both spellings of
  // the purchase page send the same command. submitStat fills in what is left out: ("score", 12)
  // is sent as ("score", 12, true, "max"). Numbers pass unrounded, as 10.7 and 20.2 show.
  const std::vector<Case> cases{
      {"log", {"hello"}, "qvLog", {"hello"}},
      {"showMoreGames", {}, "qvRequestShowMoreGames", {}},
      {"requestQuit", {}, "qvRequestQuitGame", {}},
      {"requestPause", {}, "qvRequestPauseGame", {}},
      {"requestResume", {}, "qvRequestResumeGame", {}},
      {"setFrameRate", {24}, "qvSetFrameRate", {24}},
      {"setStageQuality", {"low"}, "qvSetStageQuality", {"low"}},
      {"changeProfile", {}, "qvChangeProfile", {}},
      {"openAppPurchasePage", {"com.x"}, "openAppPurchasePage", {"com.x"}},
      {"openAppPurchagePage", {"com.y"}, "openAppPurchasePage", {"com.y"}},
      {"showAd", {10.7, 20.2}, "qvShowAd", {10.7, 20.2}},
      {"removeAd", {}, "qvRemoveAd", {}},
      {"showNextAd", {}, "qvShowNextAd", {}},
      {"customCommand", {"show3rdpartyad"}, "customCommand", {"show3rdpartyad"}},
      {"showLeaderboard", {"board"}, "qvShowLeaderBoard", {"board"}},
      {"submitStat", {"score", 12}, "qvReceiveStat", {"score", 12, true, "max"}},
      {"submitStat", {"time", 3, false, "min"}, "qvReceiveStat", {"time", 3, false, "min"}},
      {"submitStat", {"best", 7, true, "replace"}, "qvReceiveStat", {"best", 7, true, "replace"}},
  };
  for (const auto& c : cases) {
    host.commands.clear();
    run(c.op, c.args);
    ASSERT_EQ(host.commands.size(), 1u) << c.op;
    EXPECT_EQ(host.commands[0].name, c.command) << c.op;
    EXPECT_EQ(host.commands[0].gameId, id) << c.op;
    EXPECT_EQ(Value(host.commands[0].args), Value(c.sent)) << c.op;
  }
  // The last row is a stat, so the newest trace line names its command.
  EXPECT_EQ(traces().back(), "**dispatch internal:qvReceiveStat");
}

TEST_P(QVGameAPIProtocol, callsByNameReachTheHostFunctionWithTheirArgumentsAndDefaults) {
  // The two callbacks return different texts, so a swap of success and error could be noticed when
  // the kept one is called below.
  rt::Callback onSuccess([](const ValueList&) { return Value("ok"); });
  rt::Callback onError([](const ValueList&) { return Value("no"); });
  struct Case {
    std::string op;
    ValueList args;
    std::string function;
    ValueList passed;
  };
  // The passed column shows the defaults. Texts left out become empty texts, as in
  // showAdvertisement("", ""), and callbacks left out become nulls, as at the end of coinsGrant,
  // so the host function gets a fixed number of arguments. A row with both callbacks checks that
  // they keep their places.
  const std::vector<Case> cases{
      {"reportGameState", {"main_menu"}, "reportGameState", {"main_menu"}},
      {"show3rdPartyAd", {}, "showAdvertisement", {"", ""}},
      {"show3rdPartyAd", {"playing"}, "showAdvertisement", {"playing", ""}},
      {"chartBoostShowInterstitial", {}, "chartBoostShowInterstitial", {""}},
      {"initChartBoost", {"a", "b"}, "initChartBoost", {"a", "b"}},
      {"chartBoostShowMoreApps", {}, "chartBoostShowMoreApps", {}},
      {"isPackageInstalled", {"com.p"}, "isPackageInstalled", {"com.p"}},
      {"usingGameServices", {}, "usingGameServices", {}},
      {"getGameServicesName", {}, "getGameServicesName", {}},
      {"displayScoreboard", {"b1"}, "displayScoreboard", {"b1"}},
      {"hideScoreboard", {}, "hideScoreboard", {}},
      {"submitScore", {"b1", 12.5, "x"}, "submitScore", {"b1", 12.5, "x"}},
      {"grantAchievement", {"a1"}, "grantAchievement", {"a1"}},
      {"showAchievements", {}, "showAchievements", {}},
      {"hasAchievement", {"a1"}, "hasAchievement", {"a1"}},
      {"getFilePath", {"levels/1.xml"}, "getFilePath", {"levels/1.xml"}},
      {"getConfigVariable", {"showAdOnMainMenu"}, "getConfigVariable", {"showAdOnMainMenu"}},
      {"initPocketChange", {"pc"}, "initPocketChange", {"pc"}},
      {"showRewardScreen", {}, "showRewardScreen", {}},
      {"showShopScreen", {}, "showShopScreen", {}},
      {"showMorePocketChangeGames", {}, "showMorePocketChangeGames", {}},
      {"showRewardsOverlay", {"a", "b"}, "showRewardsOverlay", {"a", "b"}},
      {"hideRewardsOverlay", {}, "hideRewardsOverlay", {}},
      {"instance.hideRewardsOverlay", {}, "hideRewardsOverlay", {}},
      {"coins.init", {"app", 7}, "coinsInit", {"app", 7}},
      {"coins.loggedIn", {}, "coinsGetLoggedIn", {}},
      {"coins.username", {}, "coinsGetUsername", {}},
      {"coins.grantCurrency", {"gold", 5, "why", "how"}, "coinsGrant", {"gold", 5, "why", "how", nullptr, nullptr}},
      {"coins.spendCurrency", {"gold", 2, "r", "t", onSuccess, onError}, "coinsSpend",
       {"gold", 2, "r", "t", onSuccess, onError}},
      {"insights.init", {"k", "s"}, "insightsInit", {"k", "s"}},
      {"insights.loadAB", {"p"}, "insightsLoadAB", {"p"}},
      {"insights.recordEvent", {"e"}, "insightsEvent", {"e"}},
      {"insights.isABLoaded", {"p"}, "insightsIsABLoaded", {"p"}},
      {"insights.getABVariable", {"p", "v"}, "insightsGetABVariable", {"p", "v", ""}},
      {"gamedata.subscribe", {"a@b.c"}, "gamedataSubscribeEmail", {"a@b.c", "", nullptr, nullptr}},
      {"gamedata.logStat", {36, "d", onSuccess}, "gamedataLogStat", {36, "d", onSuccess, nullptr}},
  };
  // Several operations share a host function; defining it twice is harmless because the later
  // definition records in the same way.
  for (const auto& c : cases) host.function(c.function);
  callGame("create", {GAME_ID});
  api->set("wrapperAPI", host.object);  // no handshake: calls by name need none
  for (const auto& c : cases) {
    // Cleared per row so that exactly one call is expected; after the loop the call of the last
    // row is left, and the code below uses it.
    host.calls.clear();
    run(c.op, c.args);
    ASSERT_EQ(host.calls.size(), 1u) << c.op;
    EXPECT_EQ(host.calls[0].first, c.function) << c.op;
    EXPECT_EQ(Value(host.calls[0].second), Value(c.passed)) << c.op;
  }
  EXPECT_TRUE(host.commands.empty());
  // The callback the host keeps reaches the game's function later.
  auto kept = host.calls[0].second.at(2);
  ASSERT_TRUE(kept.isCallback());
  EXPECT_EQ(kept.asCallback()(), Value("ok"));
}

TEST_P(QVGameAPIProtocol, withoutAHostOrWithoutTheFunctionCallsGiveNullFalseAndNoText) {
  // The holders need no instance; the statistics holder is there before create.
  EXPECT_EQ(run("coins.loggedIn"), Value(false));
  // The default "d" is passed on to the host and not applied by the library, so without a host the
  // result is null.
  EXPECT_EQ(run("insights.getABVariable", {"p", "v", "d"}), Value());
  EXPECT_EQ(run("gamedata.logStat", {1}), Value());

  callGame("create", {GAME_ID});
  EXPECT_EQ(run("isPackageInstalled", {"com.p"}), Value(false));
  EXPECT_EQ(run("getConfigVariable", {"x"}), Value());
  EXPECT_EQ(run("reportGameState", {"playing"}), Value());
  // isPackageInstalled traces before it looks for the host, so the line appears although nobody
  // answered. It is still the newest one because the calls after it trace nothing.
  EXPECT_EQ(traces().back(), "[QVGameAPI] Checking if package is installed: com.p");

  host.function("reportGameState");
  // A member that holds null counts as absent: the result is false and no failure is logged,
  // unlike the text member in the failure test below.
  host.object->defineField("usingGameServices", Value());  // a member holding nothing
  api->set("wrapperAPI", host.object);
  // The same arguments go to all three operations, and those that take none ignore them.
  for (const char* op : {"hideRewardsOverlay", "instance.hideRewardsOverlay", "showRewardsOverlay"})
    EXPECT_EQ(run(op, {"a", "b"}), Value()) << op;
  EXPECT_EQ(run("usingGameServices"), Value(false));
  EXPECT_EQ(run("getGameServicesName"), Value());
  EXPECT_EQ(run("coins.username"), Value());
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(host.commands.empty());

  // The field accepts a value of another type. A text is then treated like no host at all, so the
  // function defined above is not reached.
  api->set("wrapperAPI", Value("not an object"));
  EXPECT_EQ(run("reportGameState", {"playing"}), Value());
  EXPECT_TRUE(host.calls.empty());
}

TEST_P(QVGameAPIProtocol, resultsAreReadAsBooleansAndTexts) {
  struct Case {
    std::string op;
    std::string function;
    Value hostGives;
    Value gameGets;
  };
  // Booleans follow truthiness: "yes" and 1 are true; 0, an empty text and null are false. Texts
  // are converted, so 42 becomes "42" and true becomes "true", but null stays null and an empty
  // text stays empty, which lets the game tell "no value" from "empty value".
  const std::vector<Case> cases{
      {"hasAchievement", "hasAchievement", true, true},
      {"hasAchievement", "hasAchievement", Value("yes"), true},
      {"hasAchievement", "hasAchievement", 0, false},
      {"hasAchievement", "hasAchievement", Value(""), false},
      {"coins.loggedIn", "coinsGetLoggedIn", 1, true},
      {"insights.isABLoaded", "insightsIsABLoaded", Value(), false},
      {"getFilePath", "getFilePath", Value("app/levels_1.xml"), Value("app/levels_1.xml")},
      {"getConfigVariable", "getConfigVariable", 42, Value("42")},
      {"getConfigVariable", "getConfigVariable", true, Value("true")},
      {"getConfigVariable", "getConfigVariable", Value(""), Value("")},
      {"getGameServicesName", "getGameServicesName", Value(), Value()},
      {"coins.username", "coinsGetUsername", Value("Guest"), Value("Guest")},
  };
  callGame("create", {GAME_ID});
  api->set("wrapperAPI", host.object);
  for (const auto& c : cases) {
    // Replaces the function of the earlier row, so one host object serves all rows with differing
    // answers.
    host.function(c.function, c.hostGives);
    EXPECT_EQ(run(c.op, {"x"}), c.gameGets) << c.op << " given " << c.hostGives;
  }
}

TEST_P(QVGameAPIProtocol, aFailingHostFunctionBecomesALogCommandOfTheFailedGameAndNull) {
  callGame("create", {GAME_ID});
  host.object->defineFunction("hasAchievement", [](const ValueList&) -> Value { throw rt::Error("no service", 1234); });
  host.object->defineField("getConfigVariable", Value("a text, not a function"));
  api->set("wrapperAPI", host.object);
  // The failure report is itself a command and needs the handler given here. Since the game has
  // not called gameReady, no qvGameReady is sent and the report is the first command recorded.
  callOn(*api, "__containerReady", {host.handler});  // the game is not ready yet: no qvGameReady

  // The error does not reach the game. The call counts as answered with null, which an operation
  // returning a Boolean turns into false.
  EXPECT_EQ(run("hasAchievement", {"a1"}), Value(false));
  ASSERT_EQ(host.commands.size(), 1u) << describe(host.commands);
  EXPECT_EQ(host.commands[0].name, "qvLog");
  // The report carries the fixed id "failed" instead of the id given to create, so the host cannot
  // match it to the game by id.
  EXPECT_EQ(host.commands[0].gameId, "failed");
  EXPECT_EQ(Value(host.commands[0].args),
            Value(ValueList{"failed api call of:hasAchievement message:no service error id:1234"}));

  // A member that exists but is no function takes the same path as one that throws, and this text
  // operation gives null.
  EXPECT_EQ(run("getConfigVariable", {"v"}), Value());
  ASSERT_EQ(host.commands.size(), 2u);
  const std::string text = host.commands[1].args.at(0).asText();
  // A match at position 0 makes this a prefix check. The wording in the middle is the runtime's
  // own, so only the start and the error id are pinned.
  EXPECT_EQ(text.rfind("failed api call of:getConfigVariable message:", 0), 0u) << text;
  EXPECT_NE(text.find(" error id:" + std::to_string(rt::errors::NOT_A_FUNCTION)), std::string::npos) << text;
}

TEST_P(QVGameAPIProtocol, listenerRecordsFollowAddsAndRemovalsAndDisposeTakesThemOff) {
  callGame("create", {GAME_ID});
  // The driver returns a handle for the listener it made, which later calls use to add or remove
  // that same listener.
  auto pausing = callGame("listen", {QVGameEvent::GAME_PAUSING});
  callGame("listenAgain", {pausing, QVGameEvent::GAME_PAUSING, false});
  auto resumed = callGame("listen", {QVGameEvent::GAME_RESUMED});
  // The count covers additions and not distinct listeners: two for pausing and one for resumed.
  EXPECT_EQ(callGame("records"), Value(3));
  callGame("gameReady");
  notify("qvwGamePausing");
  EXPECT_EQ(events(), Strings{QVGameEvent::GAME_PAUSING}) << "registered once, recorded twice";

  // The listener was added with capture false. Removing it with true leaves both the record and
  // the registration, as the next notice shows.
  callGame("unlisten", {resumed, QVGameEvent::GAME_RESUMED, true});
  EXPECT_EQ(callGame("records"), Value(3)) << "another capture flag matches nothing";
  notify("qvwGameResumed");
  EXPECT_EQ(events().back(), QVGameEvent::GAME_RESUMED);

  // One removal takes out every record that matches listener, type and flag, so the count falls
  // from 3 to 1.
  callGame("unlisten", {pausing, QVGameEvent::GAME_PAUSING, false});
  EXPECT_EQ(callGame("records"), Value(1)) << "both records of the listener go";
  EXPECT_EQ(callGame("hasListener", {QVGameEvent::GAME_PAUSING}), Value(false));

  // Adds a second record for this listener, so that dispose has a duplicate to clear as well.
  callGame("listenAgain", {resumed, QVGameEvent::GAME_RESUMED, false});
  callOn(*api, "__dispose");
  EXPECT_EQ(errorOf([&] { callGame("getInstance"); }), NOT_INITIALIZED);
  callOn(*api, "__dispose");  // nothing left to dispose
  notify("qvwGameResumed");   // nobody left to tell

  // A new instance starts without records; the flags, the handler and the host stay.
  auto before = events().size();
  callGame("create", {GAME_ID});
  // The records belong to the instance, so those of the disposed one are not carried over.
  EXPECT_EQ(callGame("records"), Value(0));
  api->set("wrapperAPI", host.object);
  // This is the first container call of the test. The game became ready under the earlier
  // instance, and that flag is class-level, so the handshake completes here without another
  // gameReady.
  callOn(*api, "__containerReady", {host.handler});
  EXPECT_EQ(host.commandNames(), Strings{"qvGameReady"}) << "the game-ready flag outlived the dispose";
  // The handshake is complete, so a repeated gameReady sends nothing more.
  callGame("gameReady");
  EXPECT_EQ(host.commandNames(), Strings{"qvGameReady"});
  run("log", {"still here"});
  EXPECT_EQ(host.commands.back().name, "qvLog");
  EXPECT_EQ(events().size(), before + 0) << "the disposed instance's listeners heard nothing";
}

TEST_P(QVGameAPIProtocol, theHostReadsAndWritesTheStaticsByNameAndTheClassRefusesBadWrites) {
  EXPECT_EQ(api->get("playerName"), Value("NotSet"));
  EXPECT_EQ(api->get("platform"), Value());
  EXPECT_EQ(api->get("wrapperAPI"), Value());
  // Before create there is no holder: the host's write of the switches fails and loading goes on.
  EXPECT_EQ(api->get("config"), Value());
  EXPECT_THROW(api->get("config").asObject()->set("showQuitButtons", true), rt::Error);
  // Assigning over the config is refused; the host is meant to change the fields of the object it
  // reads from there.
  EXPECT_THROW(api->set("config", Value(true)), rt::Error);
  EXPECT_THROW(api->set("platform", Value(3)), rt::Error);
  // Writes are checked by type without conversion, so the text "true" is not taken for the
  // Boolean.
  EXPECT_THROW(api->set("gameHandlesBackButton", Value("true")), rt::Error);

  EXPECT_EQ(api->get("gameHandlesBackButton"), Value(false));
  // The switch is one shared field: a write by the game is seen by the host, and the host's write
  // below is seen by the game.
  callGame("setBackButton", {true});
  EXPECT_EQ(api->get("gameHandlesBackButton"), Value(true));
  api->set("gameHandlesBackButton", false);
  EXPECT_EQ(callGame("seen", {"gameHandlesBackButton"}), Value(false));

  callGame("create", {GAME_ID});
  EXPECT_EQ(api->get("platform"), Value("willBeSetAfterAPIReadyEvent"));
  // The host receives the live object and not a copy, so its write is what the game reads two
  // lines on.
  auto config = api->get("config").asObject();
  EXPECT_EQ(config->get("showLeaderboardButtons"), Value(false));
  config->set("showLeaderboardButtons", true);
  EXPECT_EQ(callGame("seen", {"showLeaderboardButtons"}), Value(true));
  EXPECT_THROW(config->set("showQuitButtons", Value("false")), rt::Error) << "a text is not a Boolean";
  // The refused write has left the earlier value in place.
  EXPECT_EQ(callGame("seen", {"showQuitButtons"}), Value(false));
  // The host finds these entry points by name, so renaming one would break the host without a
  // compile error.
  for (const char* entry : {"__containerReady", "__onContainerMessage", "__dispose"})
    EXPECT_TRUE(api->hasFunction(entry)) << entry;
}

TEST_P(QVGameAPIProtocol, aQuitWhoseHandlingDisposesTheLibraryInsideTheCallReturnsCleanly) {
  createAndReady();
  callGame("listen", {QVGameEvent::GAME_QUITTING});
  hostLoad();
  // Empty in the linked build, where nothing can be unloaded; the code below uses this to choose
  // what to expect.
  std::shared_ptr<rt::Module> module = loaders.empty() ? nullptr : loaders.front()->module();
  Strings heard;
  // The hook runs while requestQuit is still on the stack, so notice, dispose and unload all
  // happen inside the library's own call. Whatever the library does after sending must not rely on
  // the instance still being there.
  host.onCommand = [&](const Command& c) {
    if (c.name != "qvRequestQuitGame") return;
    notify("qvwGameQuitting");
    // The events are fetched before the dispose and unload, because afterwards the driver in the
    // module no longer answers.
    heard = events();
    callOn(*api, "__dispose");
    if (module) loaders.front()->unload();
  };
  run("requestQuit");
  EXPECT_EQ(host.commands.back().name, "qvRequestQuitGame");
  EXPECT_EQ(heard, Strings{QVGameEvent::GAME_QUITTING});
  if (module) {
    // Unloading has begun but need not be finished: the code that was on the stack had to stay
    // mapped until requestQuit returned.
    EXPECT_NE(module->state(), rt::Module::State::Loaded);
    // A class of an unloaded module answers with null instead of reporting a missing member, so
    // callOn does not throw here.
    EXPECT_EQ(callGame("events"), Value()) << "nothing of the unloaded module runs";
    // The remaining steps to Closed are done by the loop, as in TearDown.
    for (int i = 0; i < 3; ++i) harness.loop().advanceBy(0);
    EXPECT_EQ(module->state(), rt::Module::State::Closed);
  } else {
    EXPECT_EQ(errorOf([&] { callGame("getInstance"); }), NOT_INITIALIZED);
  }
}

// Two loads of the module are two classes: each has its own handshake flags, handler and fields.
class QVGameAPIInModules : public QVGameAPIProtocol {};
// The tests of the base suite are not run again here: TEST_P binds a test to the suite it names.
// The linked build is left out because it has only one copy of the class.
INSTANTIATE_TEST_SUITE_P(Builds, QVGameAPIInModules, ::testing::Values(Build::Module),
                         [](const auto&) { return "InModule"; });

TEST_P(QVGameAPIInModules, twoLoadedCopiesKeepTheirOwnHandshakeFlags) {
  // The second copy joins the same loader and module lists, so TearDown also checks that it
  // closes.
  auto [api2, game2] = loadCopy();
  ASSERT_NE(api2, api);
  FakeHost host2;

  createAndReady();
  hostLoad();
  EXPECT_EQ(host.commandNames(), Strings{"qvGameReady"});

  // create writes the placeholder platform into the second copy alone; the first keeps the value
  // its host gave it.
  callOn(*game2, "create", {"second.game"});
  EXPECT_EQ(api2->get("platform"), Value("willBeSetAfterAPIReadyEvent"));
  EXPECT_EQ(api->get("platform"), Value("googleplay"));
  hostLoad(*api2, host2, "amazon");
  EXPECT_TRUE(host2.commands.empty()) << "the second copy's game is not ready: " << describe(host2.commands);
  // Logging needs the container and not the game to be ready, so it works between the two halves
  // of the handshake. The init-capture gives the structured binding a name of its own, since
  // capturing such bindings directly is not portable before C++20.
  EXPECT_EQ(errorOf([&, &secondGame = game2] { callOn(*secondGame, "run", {"log", "x"}); }), "")
      << "its container is ready";
  EXPECT_EQ(host2.commandNames(), Strings{"qvLog"});

  callOn(*game2, "gameReady");
  EXPECT_EQ(host2.commandNames(), (Strings{"qvLog", "qvGameReady"}));
  EXPECT_EQ(host2.commands.back().gameId, "second.game");
  // With shared flags, the second copy's handshake could have reopened this one; the repeated
  // gameReady shows that it did not.
  callGame("gameReady");
  EXPECT_EQ(host.commandNames(), Strings{"qvGameReady"}) << "the first copy's handshake is done";
  run("log", {"first"});
  EXPECT_EQ(host.commands.back().gameId, GAME_ID);
  // The first copy's log went to its own handler, so the second host still has its two commands.
  EXPECT_EQ(host2.commands.size(), 2u);
  EXPECT_EQ(api->get("platform"), Value("googleplay"));
  EXPECT_EQ(api2->get("platform"), Value("amazon"));
}

// --- The library as game code sees it ---------------------------------------------------------

class QVGameAPILinked : public ::testing::Test {
public:
  rt::testing::Harness harness{1024, 600, QVGameAPIProtocol::logicOnly()};
  // Class-level state outlives a test, so it is reset on both sides of each one. The destructor's
  // body runs before the harness member is destroyed, which lets the library let go of the stage
  // while the runtime exists.
  QVGameAPILinked() { QVGameAPI::resetClassState(); }
  ~QVGameAPILinked() override { QVGameAPI::resetClassState(); }
};

TEST_F(QVGameAPILinked, disposeLeavesNoRecordedListenerOnTheInstanceItDropped) {
  // The test's own pointer keeps the instance alive past the dispose, so it can be examined after
  // the class has dropped it.
  auto api = QVGameAPI::create(harness.runtime().stagePtr(), GAME_ID);
  EXPECT_EQ(api->stage(), harness.runtime().stagePtr());
  int heard = 0;
  EventListener listener([&](rt::Event&) { ++heard; });
  // Adding through the class and adding through the instance end up in the same records: the same
  // listener is recorded twice for pausing and once for resumed, with capture set.
  QVGameAPI::addEventListener(QVGameEvent::GAME_PAUSING, listener);
  api->addEventListener(QVGameEvent::GAME_PAUSING, listener);
  api->addEventListener(QVGameEvent::GAME_RESUMED, listener, true);
  EXPECT_EQ(api->listenerRecordCount(), 3u);
  QVGameAPI::__dispose();
  EXPECT_EQ(api->listenerRecordCount(), 0u);
  EXPECT_FALSE(api->hasEventListener(QVGameEvent::GAME_PAUSING));
  EXPECT_FALSE(api->hasEventListener(QVGameEvent::GAME_RESUMED));
  // The dropped instance can still dispatch, so a count of zero shows that the listeners are
  // really gone.
  api->dispatchEvent(QVGameEvent::GAME_PAUSING);
  EXPECT_EQ(heard, 0);
}

TEST_F(QVGameAPILinked, theInstanceSharesTheClassLevelCoinsAndEachCreateBringsNewHolders) {
  // The statistics holder exists before create, unlike config, which is null until then.
  auto gamedataBefore = QVGameAPI::gamedata;
  ASSERT_NE(gamedataBefore, nullptr);
  EXPECT_EQ(QVGameAPI::config, nullptr);
  auto api = QVGameAPI::create(nullptr, GAME_ID);
  EXPECT_EQ(api->coins, QVGameAPI::coins);
  EXPECT_NE(QVGameAPI::gamedata, gamedataBefore);
  // Keeping the old holder alive stops its address from being reused, so the comparison with the
  // new one below means something.
  auto config = QVGameAPI::config;
  ASSERT_NE(config, nullptr);
  QVGameAPI::__dispose();
  QVGameAPI::create(nullptr, GAME_ID);
  EXPECT_NE(QVGameAPI::config, config);
  // The new holder starts with its switches off and takes nothing over from the old one.
  EXPECT_FALSE(QVGameAPI::config->showQuitButtons);
}

TEST_F(QVGameAPILinked, theHandshakeWithoutAnInstanceRaisesTheNotInitialisedError) {
  QVGameAPI::create(nullptr, GAME_ID);
  // The game-ready flag survives the dispose, so the container call below tries to complete the
  // handshake and finds no instance to do it with.
  QVGameAPI::gameReady();
  QVGameAPI::__dispose();
  std::vector<std::string> sent;
  rt::Callback handler([&](const ValueList& args) { sent.push_back(args.at(0).asText()); });
  try {
    QVGameAPI::__containerReady(handler);
    ADD_FAILURE() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_STREQ(e.what(), NOT_INITIALIZED);
  }
  // The error comes before anything is sent, so the host does not receive a qvGameReady without a
  // game id.
  EXPECT_TRUE(sent.empty());
}

TEST_F(QVGameAPILinked, eventsCloneAndPrintThemselves) {
  // Bubbles and cancelable are given different values so that a clone that swapped them would be
  // caught.
  QVGameEvent event(QVGameEvent::GAME_PAUSING, true, false);
  auto copy = event.clone();
  EXPECT_EQ(copy->type(), "qvwGamePausing");
  EXPECT_TRUE(copy->bubbles());
  EXPECT_FALSE(copy->cancelable());
  // Phase 0 belongs to an event that has not been dispatched; the same text shows phase 2, at the
  // target, during the dispatch below.
  EXPECT_EQ(copy->toString(), "[QVGameEvent type=qvwGamePausing bubbles=true cancelable=false eventPhase=0]");

  auto api = QVGameAPI::create(nullptr, GAME_ID);
  std::string seenDuringDispatch;
  api->addEventListener(QVGameEvent::CONTAINER_READY, [&](rt::Event& e) {
    auto* game = dynamic_cast<QVGameEvent*>(&e);
    // A failed ASSERT leaves only this lambda. The recorded text then stays empty, and the
    // comparison at the end fails as well.
    ASSERT_NE(game, nullptr);
    seenDuringDispatch = game->toString();
    EXPECT_TRUE(game->platform.empty());
  });
  // With the game ready first, the container call raises the event inside itself, so the text is
  // filled in by the time it is compared.
  QVGameAPI::gameReady();
  QVGameAPI::__containerReady(rt::Callback([](const ValueList&) {}));
  EXPECT_EQ(seenDuringDispatch, "[QVGameEvent type=qvwContainerReady bubbles=false cancelable=false eventPhase=2]");
}

}  // namespace
}  // namespace game
