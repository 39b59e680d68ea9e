// The statistics client against the back-end stub: the init guard, the query of each call, the
// reply classes, and the hub's game ids and run lengths on the manual clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "apis/QVGameDataAPI.h"
#include "rt/core/Error.h"

using shell::QVGameDataAPI;
using shell::testing::BackendStub;
using shell::testing::OnlineFixture;
using json = nlohmann::json;
using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace {

// Both kinds of call must throw before init, and the refusal must come before anything is queued
// for the network.
TEST(StatisticsTest, beforeInitEveryCallIsRefusedAndNothingIsSent) {
  OnlineFixture fixture;
  QVGameDataAPI stats;
  // Written as try and catch because EXPECT_THROW checks the type only, and the message matters
  // here too. FAIL covers a call that returns normally.
  try {
    stats.logStat(1);
    FAIL() << "logStat before init";
  } catch (const rt::Error& e) {
    EXPECT_STREQ(e.what(), "GameData API not initialized");
  }
  EXPECT_THROW(stats.subscribe("a@b.example", "", nullptr, nullptr), rt::Error);
  // Gives a request sent by mistake time to arrive, without which a count of zero would prove
  // little.
  fixture.pumpFor(50);
  EXPECT_EQ(fixture.backend.requestCount(), 0u);
}

// Each request is a GET whose pairs start with the game id, device and context, followed by those
// of the call. An empty data or name is left out altogether, not sent as an empty value.
TEST(StatisticsTest, eachCallSendsItsPairsWithEveryValueWhole) {
  struct Case {
    const char* label;
    std::function<void(QVGameDataAPI&)> call;
    std::string path;
    Pairs pairs;
  };
  const Pairs base{{"game_id", "com.quorvel.lumvar"}, {"device", "x0000000-00000000"}, {"context", "googleplay"}};
  auto with = [&](Pairs more) {
    Pairs all = base;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const std::vector<Case> cases{
      {"stat 8", [](QVGameDataAPI& s) { s.logStat(8); }, BackendStub::LOG_STAT, with({{"stat", "8"}})},
      {"empty data", [](QVGameDataAPI& s) { s.logStat(6, ""); }, BackendStub::LOG_STAT, with({{"stat", "6"}})},
      {"data with & = and blanks", [](QVGameDataAPI& s) { s.logStat(5, "a&b=c d+e%"); }, BackendStub::LOG_STAT,
       with({{"stat", "5"}, {"data", "a&b=c d+e%"}})},
      {"subscribe without a name", [](QVGameDataAPI& s) { s.subscribe("p@q.example", "", nullptr, nullptr); },
       BackendStub::SUBSCRIBE, with({{"email", "p@q.example"}})},
      {"subscribe with a name", [](QVGameDataAPI& s) { s.subscribe("p+1@q.example", "Ann B", nullptr, nullptr); },
       BackendStub::SUBSCRIBE, with({{"email", "p+1@q.example"}, {"name", "Ann B"}})},
  };
  for (const Case& c : cases) {
    OnlineFixture fixture;
    QVGameDataAPI stats;
    stats.init("com.quorvel.lumvar", "x0000000-00000000", "googleplay", false);
    c.call(stats);
    ASSERT_TRUE(fixture.settle()) << c.label;
    const auto requests = fixture.backend.requests();
    // Stops before requests[0] is read, and also catches a call that sends twice.
    ASSERT_EQ(requests.size(), 1u) << c.label;
    EXPECT_EQ(requests[0].method, "GET") << c.label;
    EXPECT_EQ(requests[0].path, c.path) << c.label;
    // Compares decoded values in order, so "a&b=c d+e%" must come back as one value. The encoded
    // form is checked in the next test.
    EXPECT_EQ(requests[0].queryParams, c.pairs) << c.label;
  }
}

// A blank becomes %20 and not a plus sign, a real plus becomes %2B, and the é is encoded as its
// two UTF-8 bytes, %C3%A9. The device id is encoded the same way, while the dots of the game id
// stay as they are.
TEST(StatisticsTest, aValueIsPercentEncodedAsAUriComponentOnTheWire) {
  OnlineFixture fixture;
  QVGameDataAPI stats;
  stats.init("com.quorvel.lumvar", "dev 1", "googleplay", false);
  stats.logStat(5, "a&b=c d+\xC3\xA9");
  ASSERT_TRUE(fixture.settle());
  EXPECT_EQ(fixture.backend.requests().at(0).query,
            "game_id=com.quorvel.lumvar&device=dev%201&context=googleplay&stat=5&data=a%26b%3Dc%20d%2B%C3%A9");
}

// The error member decides by being there, not by its value: null still counts as an error, and
// the whole reply is passed on. Any other JSON, a list included, is a success. Text that is not
// JSON reaches neither callback. A status of 500 or a refused connection gives an error object
// built by the client, even if the body was good JSON.
TEST(StatisticsTest, repliesGoToTheirCallbacksByClass) {
  struct Case {
    const char* label;
    std::optional<BackendStub::Reply> reply;  // none: nothing listens at the address
    std::optional<json> success;
    std::optional<json> error;  // {"error": ...} with any text when its member is null here
  };
  const std::vector<Case> cases{
      {"a plain object", BackendStub::Reply{.body = R"({"ok":1})"}, json{{"ok", 1}}, std::nullopt},
      {"a list", BackendStub::Reply{.body = "[1]"}, json{1}, std::nullopt},
      {"an error member", BackendStub::Reply{.body = R"({"error":"bad stat"})"}, std::nullopt,
       json{{"error", "bad stat"}}},
      {"an error member that is null", BackendStub::Reply{.body = R"({"error":null,"x":2})"}, std::nullopt,
       json{{"error", nullptr}, {"x", 2}}},
      {"not JSON", BackendStub::Reply{.body = "<html>"}, std::nullopt, std::nullopt},
      {"status 500", BackendStub::Reply{.status = 500, .body = R"({"ok":1})"}, std::nullopt, json{{"error", nullptr}}},
      {"refused", std::nullopt, std::nullopt, json{{"error", nullptr}}},
  };
  for (const Case& c : cases) {
    OnlineFixture::Settings settings;
    // The temporary server is destroyed at the end of this statement, which leaves an address
    // where nothing listens. The setting has to be in the list before the fixture is built from
    // it.
    if (!c.reply) settings.push_back({"sdb", rt::testing::StubServer().url("/")});
    OnlineFixture fixture(settings);
    if (c.reply) fixture.backend.answer(BackendStub::LOG_STAT, *c.reply);
    QVGameDataAPI stats;
    stats.init("g", "d", "c", false);
    std::optional<json> success, error;
    stats.logStat(9, "", [&](const json& r) { success = r; }, [&](const json& r) { error = r; });
    ASSERT_TRUE(fixture.settle()) << c.label;
    EXPECT_EQ(success, c.success) << c.label;
    ASSERT_EQ(error.has_value(), c.error.has_value()) << c.label;
    if (!error) continue;
    // An expected {"error": null} on its own means any text. The null reply in the table carries
    // "x" as a second member, so it is compared literally instead. Each expected error needs an
    // "error" member, because reading a missing key from a const json object is undefined.
    if ((*c.error)["error"].is_null() && c.error->size() == 1) {
      // A failed transfer: only the error member, with the failure's text.
      EXPECT_EQ(error->size(), 1u) << c.label;
      EXPECT_TRUE(error->contains("error") && (*error)["error"].is_string()) << c.label;
      EXPECT_FALSE((*error)["error"].get<std::string>().empty()) << c.label;
    } else {
      EXPECT_EQ(error, c.error) << c.label;
    }
  }
}

// Loading a game sends stat 31 under the hub's id and only then switches gameId, so later stats
// count for the game. Unloading switches back and sends stat 32 with the name and the run length.
TEST(StatisticsTest, inHubModeEachGameRunIsTimedAndItsStatsGoUnderItsId) {
  OnlineFixture fixture;
  QVGameDataAPI stats;
  stats.init("com.quorvel.hub", "d", "googleplay", true);
  // Nothing to unload yet.
  stats.unloadComboGame();
  stats.comboGameLoaded("Game B");
  EXPECT_EQ(stats.gameId, "Game B");
  stats.logStat(8);
  // The run lasts 65900 ms and is reported as "Game B,65": whole seconds, rounded down.
  fixture.harness.advanceMs(65900);
  stats.unloadComboGame();
  // The run has already ended, so this repeated call must send nothing.
  stats.unloadComboGame();
  stats.logStat(3);
  // A game shut down without its quit command still gives the stats back to the hub.
  stats.comboGameLoaded("c");
  // Ends the run without reporting a length, so the unload that follows finds no game and the next
  // stat carries the hub's id.
  stats.restoreMainGameId();
  stats.unloadComboGame();
  stats.logStat(1);
  ASSERT_TRUE(fixture.settle());

  std::vector<std::string> seen;
  for (const auto& request : fixture.backend.requests()) {
    // Keeps only the id, stat and data of each request; the device and context are the same
    // throughout and would only lengthen the list.
    std::string line;
    for (const auto& [key, value] : request.queryParams)
      if (key == "game_id" || key == "stat" || key == "data") line += (line.empty() ? "" : " ") + key + "=" + value;
    seen.push_back(line);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "game_id=com.quorvel.hub stat=31 data=Game B",
                      "game_id=Game B stat=8",
                      "game_id=com.quorvel.hub stat=32 data=Game B,65",
                      "game_id=com.quorvel.hub stat=3",
                      "game_id=com.quorvel.hub stat=31 data=c",
                      "game_id=com.quorvel.hub stat=1",
                  }));
}

// With the hub flag off, loading, unloading and restoring must neither send anything nor touch
// gameId.
TEST(StatisticsTest, outsideHubModeTheHubCallsDoNothing) {
  OnlineFixture fixture;
  QVGameDataAPI stats;
  stats.init("com.quorvel.lumvar", "d", "googleplay", false);
  stats.comboGameLoaded("other");
  // Lets time pass, so that a run timed by mistake would have a length to report.
  fixture.harness.advanceMs(5000);
  stats.unloadComboGame();
  stats.restoreMainGameId();
  fixture.pumpFor(50);
  EXPECT_EQ(fixture.backend.requestCount(), 0u);
  EXPECT_EQ(stats.gameId, "com.quorvel.lumvar");
}

}  // namespace
