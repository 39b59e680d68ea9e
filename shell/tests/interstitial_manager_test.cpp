// The interstitial scheduler: its rule chain request by request, the server's network list and its
// weights, the weighted and random picks with a scripted random source, the backup walk, and the
// automatic adverts at game states.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "AdFixture.h"
#include "bridges/zamostrel/ZAMOstrelANE.h"
#include "qvgamewrapper/adservices/ZAMOstrelAd.h"
#include "rt/testing/FakeNative.h"

using shell::IntersitialAdManager;
using shell::testing::BackendStub;
using shell::testing::AdFixture;
using Settings = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

namespace {

// The rule cases put the text "true" under this key of the device store to switch the adverts off.
const std::string DISABLE_KEY = "air.com.quorvel.lumvar_disableAds";

// What became of one request, read from what it left in the trace: the adapter that showed it, or
// the rule that ended it.
std::string outcomeSince(AdFixture& fixture, std::size_t from) {
  // A showing outranks a rule line: the whole range is searched for one before any debug line is
  // looked at, so a request that both logged a rule and showed an adapter counts as shown.
  for (std::size_t i = from; i < fixture.trace->size(); ++i) {
    const std::string& line = (*fixture.trace)[i];
    // The name runs from after "show " to the next space: in "show net0 a" that space is at 9, so
    // 9 - 5 = 4 characters give "net0". A network name with a space in it would be cut short.
    if (line.rfind("show ", 0) == 0) return line.substr(5, line.find(' ', 5) - 5);
  }
  // These texts must equal the debug line in full. The skip line ends in a changing count, so it
  // is matched by its start instead.
  const std::map<std::string, std::string> rules{{"Ads disabled by the power of the dragon!", "disabled"},
                                                 {"ZAM Ostrel Ads", "ostrel"},
                                                 {"No Ad Providers Available", "none"}};
  for (const std::string& line : fixture.debugLines(from)) {
    if (line.rfind("Skipping ad because of ad skip count:", 0) == 0) return "skip";
    if (auto rule = rules.find(line); rule != rules.end()) return rule->second;
  }
  // Neither a showing nor a known rule. The backup test relies on this answer for a failure report
  // that shows nothing.
  return "?";
}

// One run of requests against a fresh fixture. The cases name their fields, and designated
// initializers must follow the order of declaration, so moving a field here means reordering it in
// the cases too.
struct RuleCase {
  const char* name;
  Settings settings;
  // Sets a recording house provider apart from the pool; its showings read "housexml".
  bool house = false;
  bool adsDisabled = false;
  // Creates the partner network's advert, which then takes the requests that would otherwise go to
  // the pool.
  bool ostrel = false;
  // The adapters are named net0, net1 and so on, the names that a network list has to use to reach
  // them.
  int adapters = 1;
  const char* networkList = nullptr;  // none: the server has no list (mode "all")
  std::vector<double> picks = {};     // random numbers for the picks, after the pool is built
  Lines requests;
  // One outcome for each request, in the same order. "poolN" stands for an adapter whose name is
  // known only once the pool has been shuffled.
  Lines outcomes;
  // The manager's count after the last request. Skipped requests are not in it, disabled and
  // empty-handed ones are: "ask 2" ends three requests at 1, the ads switch ends two at 2.
  int adCount;
};

// Each case isolates one rule or sets two against each other, so that the outcomes show which of
// them is asked first. The house on its second turn, for example, still shows with the adverts
// disabled, while the requests around it are stopped.
TEST(IntersitialAdManager, theRuleChainDecidesEveryRequestInItsOrder) {
  // A fraction in "ask" costs a whole request: 1.5 skips two. For the picks, 0.7 of three adapters
  // is 2.1, hence index 2, and 0.1 is 0.3, hence index 0. The package weights give a list of net1
  // and net2, where 0.6 of two is 1.2, hence net2, and 0.2 is 0.4, hence net1.
  const std::vector<RuleCase> cases = {
      {.name = "ask 2 skips two", .settings = {{"ask", "2"}}, .requests = {"a", "b", "c"}, .outcomes = {"skip", "skip", "net0"}, .adCount = 1},
      {.name = "ask 1.5 skips two", .settings = {{"ask", "1.5"}}, .requests = {"a", "b", "c"}, .outcomes = {"skip", "skip", "net0"}, .adCount = 1},
      {.name = "ask that is no number skips nothing", .settings = {{"ask", "soon"}}, .requests = {"a"}, .outcomes = {"net0"}, .adCount = 1},
      {.name = "qui alone skips one", .settings = {{"qui", "true"}}, .requests = {"a", "b"}, .outcomes = {"skip", "net0"}, .adCount = 1},
      {.name = "qui with ask 3 skips three", .settings = {{"qui", "true"}, {"ask", "3"}}, .requests = {"a", "b", "c", "d"},
       .outcomes = {"skip", "skip", "skip", "net0"}, .adCount = 1},
      {.name = "the house takes the second request", .settings = {}, .house = true, .requests = {"a", "b", "c"},
       .outcomes = {"net0", "housexml", "net0"}, .adCount = 3},
      {.name = "the house's second request comes before the ads switch", .settings = {}, .house = true, .adsDisabled = true,
       .requests = {"a", "b", "c"}, .outcomes = {"disabled", "housexml", "disabled"}, .adCount = 3},
      {.name = "gameWin goes to the house and ends its second-request turn", .settings = {}, .house = true,
       .requests = {"gameWin", "b", "c"}, .outcomes = {"housexml", "net0", "net0"}, .adCount = 3},
      {.name = "a second request that is gameWin is the house's second turn", .settings = {}, .house = true,
       .requests = {"a", "gameWin", "c", "gameWin"}, .outcomes = {"net0", "housexml", "net0", "housexml"}, .adCount = 4},
      {.name = "the ads switch stops every request, which still counts", .settings = {}, .adsDisabled = true, .requests = {"a", "b"},
       .outcomes = {"disabled", "disabled"}, .adCount = 2},
      {.name = "without a device store the switch is never read", .settings = {{"dso", "skip"}}, .adsDisabled = true, .requests = {"a"},
       .outcomes = {"net0"}, .adCount = 1},
      {.name = "the partner network takes every request, the house still its turn", .settings = {}, .house = true, .ostrel = true,
       .requests = {"a", "b", "c"}, .outcomes = {"ostrel", "housexml", "ostrel"}, .adCount = 3},
      {.name = "an empty pool shows nothing", .settings = {}, .adapters = 0, .requests = {"a"}, .outcomes = {"none"}, .adCount = 1},
      {.name = "a random pick over the pool", .settings = {}, .adapters = 3, .picks = {0.7, 0.1}, .requests = {"a", "b"},
       .outcomes = {"pool2", "pool0"}, .adCount = 2},
      {.name = "a pick by the package weights", .settings = {},
       .adapters = 3,
       .networkList = R"({"network": "net1", "packageNetworkWeights": [{"network": "net1", "weight": 1},
                                                                      {"network": "net2", "weight": 1}]})",
       .picks = {0.6, 0.2},
       .requests = {"a", "b"},
       .outcomes = {"net2", "net1"},
       .adCount = 2},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdFixture fixture;
    // The reply is put in place before the start, so that it is there whenever the manager asks
    // for the list. Without one the picks stay uniform.
    if (c.networkList) fixture.backend.setNetworkList(c.networkList);
    // The fake stands in for the native extension and records the calls made to it, so the partner
    // case can count them without a device.
    auto ostrel = std::make_shared<rt::testing::FakeNative>(shell::ZAMOstrelANE::EXTENSION_ID);
    ostrel->answer("showAd", nullptr);
    rt::testing::FakeNative::registerIn(fixture.registry(), ostrel);
    // This state is reached through a static call and not through the fixture, so it is cleared
    // for each case lest one case's partner network carry over into the next.
    shell::ZAMOstrelANE::reset();
    fixture.startWith(c.settings);
    // With "dso" set to "skip" there is no store to write to, and the check on the pointer lets
    // that case through. The store is filled after the start, because it is looked up on the
    // running fixture.
    if (c.adsDisabled && fixture.deviceStore->store) fixture.deviceStore->store->data[DISABLE_KEY] = "true";
    std::vector<std::shared_ptr<shell::testing::RecordingAd>> ads;
    // The adapters have to be in before the fixture settles: a network list counts only networks
    // that have an adapter when it is read.
    for (int i = 0; i < c.adapters; ++i) ads.push_back(fixture.addAd("net" + std::to_string(i)));
    // The house ad writes to the same trace as the adapters, so its showings are found in the same
    // way.
    if (c.house) IntersitialAdManager::setHouseAdProvider(std::make_shared<shell::testing::RecordingAd>("housexml", fixture.trace));
    if (c.ostrel) shell::ZAMOstrelAd::create();
    ASSERT_TRUE(fixture.settle());
    // Adding adapters shuffles the pool and draws from the same random source. Numbers pushed
    // before this point could be used up by the shuffles instead of the picks.
    for (double pick : c.picks) fixture.random->push(pick);

    Lines outcomes;
    for (const std::string& location : c.requests) {
      // Taken anew for each request, so that an outcome is read only from the lines that this
      // request left behind.
      const std::size_t from = fixture.trace->size();
      IntersitialAdManager::showAd(location);
      outcomes.push_back(outcomeSince(fixture, from));
    }
    // A random pick indexes the pool as the shuffles left it: "poolN" is the adapter at index N.
    Lines expected = c.outcomes;
    // The placeholders are turned into real names after the requests have run. That works only as
    // long as showing an advert does not reorder the pool.
    for (std::string& outcome : expected) {
      if (outcome.rfind("pool", 0) != 0) continue;
      const std::size_t index = std::stoul(outcome.substr(4));
      // "pool2" also demands the line "pick num:2", which ties the adapter shown to the index
      // drawn and not just to its name.
      EXPECT_TRUE(fixture.wroteDebug("pick num:" + std::to_string(index)));
      outcome = fixture.manager().adProviders()[index]->networkName;
    }
    EXPECT_EQ(outcomes, expected);
    EXPECT_EQ(fixture.manager().adCount(), c.adCount);
    if (c.ostrel) {
      // Three requests but two calls: the second went to the house and never reached the partner
      // network.
      EXPECT_EQ(ostrel->callNames(), (Lines{"showAd", "showAd"}));
    }
  }
}

// Compares the complete debug output, so a line added to or moved within the request path will
// fail here.
TEST(IntersitialAdManager, skippedRequestsWriteTheirCountAndTheFirstShownIsNumberOne) {
  AdFixture fixture;
  fixture.startWith({{"ask", "2"}});
  fixture.addAd("heyzap");
  const std::size_t from = fixture.trace->size();
  // With "ask" at 2 the first two requests are skipped and the third is shown.
  for (int i = 0; i < 3; ++i) IntersitialAdManager::showAd("playing");
  const Lines lines = fixture.debugLines(from);
  // A skip writes the count before lowering it, hence 2 and then 1. The shown request is number 1
  // because the skipped ones were not counted, and a pool of one leaves index 0 as the only pick.
  const Lines expected{"Skipping ad because of ad skip count:2", "Skipping ad because of ad skip count:1",
                       "ShowAd Request. Ad Number:1", "number of providers:1", "pick num:0",
                       "Showing ad in location:playing using provider:heyzap"};
  EXPECT_EQ(lines, expected);
}

// Checks the exact query, including the order of its parameters and the escaping of the device id.
TEST(IntersitialAdManager, theNetworkListIsAskedForOnceWithTheDeviceQueryEncoded) {
  AdFixture fixture;
  // The id holds a space, an ampersand and an equals sign, which would split or garble the query
  // if they went in unescaped.
  class OddXido : public shell::IXido {
  public:
    std::string getXIDO() override { return "id with&odd=chars"; }
    std::string getPackageName() override { return "air.com.quorvel.lumvar"; }
  };
  // Installed before the start, so that the manager finds this id when it builds its query.
  shell::ShellServices::current().xido = std::make_shared<OddXido>();
  fixture.startWith({{"ctx", "googleplay"}});
  fixture.addAd("heyzap");
  fixture.addAd("vungle");
  ASSERT_TRUE(fixture.settle());
  const auto requests = fixture.backend.requestsTo(BackendStub::NETWORK_LIST);
  // Two adapters were added, yet the list is asked for once: the request belongs to the manager
  // and not to each adapter.
  ASSERT_EQ(requests.size(), 1u);
  // "c" is the "ctx" setting, the package name has lost its leading "air.", and in the id the
  // space becomes %20, the ampersand %26 and the equals sign %3D.
  EXPECT_EQ(requests[0].query, "c=googleplay&o=landscape&p=com.quorvel.lumvar&d=id%20with%26odd%3Dchars");
  EXPECT_TRUE(fixture.wroteDebug("Intersitial Ad Manager Created"));
  EXPECT_TRUE(fixture.wroteDebug("ad provider request:" + fixture.backend.baseUrl() + "api/network?" + requests[0].query));
  // The server had no list: it says so, and the picks stay uniform.
  EXPECT_TRUE(fixture.wroteDebug("error receiving json data"));
  // "all" is the mode the manager keeps when no usable list arrives.
  EXPECT_EQ(fixture.manager().networkMode(), "all");
}

// Separates three results for each list: not used, used but empty, and used with entries. Later
// selection depends on the difference, so an empty map and an absent one are not interchangeable
// in the cases.
TEST(IntersitialAdManager, theNetworkListIsReadEntryByEntryAndABrokenPartEndsTheReading) {
  struct Case {
    const char* name;
    const char* reply;
    // Absent when the reply was a proper object without a network. A reply that could not be used
    // at all leaves "all" in place.
    std::optional<std::string> mode;
    std::optional<std::map<std::string, int>> packageCounts;  // none: the list is not used
    std::optional<std::map<std::string, int>> defaultCounts;
  };
  using Counts = std::map<std::string, int>;
  // Weights are rounded up and capped: 2.5 gives 3 entries, 0.2 gives 1, 150 gives 100, and 0 or
  // -3 gives none. A bad name costs only its own entry, but a weight of the wrong type spoils the
  // list. A package list of the wrong type also keeps the default list behind it from being read.
  const std::vector<Case> cases = {
      {"a primary network alone", R"({"network": "heyzap"})", "heyzap", {}, {}},
      {"no network at all", R"({})", std::nullopt, {}, {}},
      {"a weight above 100 counts as 100",
       R"({"network": "all", "packageNetworkWeights": [{"network": "heyzap", "weight": 150}]})", "all",
       Counts{{"heyzap", 100}}, {}},
      {"fractions round up, nothing for none, zero or less",
       R"({"network": "x", "defaultNetworkWeights": [{"network": "heyzap", "weight": 2.5},
           {"network": "vungle", "weight": 0}, {"network": "vungle", "weight": -3}, {"network": "vungle"},
           {"network": "default", "weight": 0.2}]})",
       "x", {}, Counts{{"heyzap", 3}, {"default", 1}}},
      {"networks without an adapter count nothing",
       R"({"network": "x", "packageNetworkWeights": [{"network": "revmob", "weight": 5}]})", "x", Counts{}, {}},
      {"both lists", R"({"network": "x", "packageNetworkWeights": [{"network": "vungle", "weight": 1}],
           "defaultNetworkWeights": [{"network": "heyzap", "weight": 2}]})",
       "x", Counts{{"vungle", 1}}, Counts{{"heyzap", 2}}},
      {"a list that is no list is not used; what came before stays",
       R"({"network": "vungle", "packageNetworkWeights": "heyzap",
           "defaultNetworkWeights": [{"network": "heyzap", "weight": 2}]})",
       "vungle", {}, {}},
      {"an entry without a network name counts nothing and the rest stands",
       R"({"network": "x", "packageNetworkWeights": [{"weight": 5}, {"network": "vungle", "weight": 2}]})", "x",
       Counts{{"vungle", 2}}, {}},
      {"nor does a null name, a name that is no text or an entry that is no object",
       R"({"network": "x", "packageNetworkWeights": [{"network": "heyzap", "weight": 2}, 7,
           {"network": null, "weight": 3}, {"network": 5, "weight": 4}]})", "x", Counts{{"heyzap", 2}}, {}},
      {"a weight that is no number spoils its list",
       R"({"network": "x", "defaultNetworkWeights": [{"network": "heyzap", "weight": "3"}]})", "x", {}, {}},
      {"a reply that is no JSON changes nothing", "<html>busy</html>", "all", {}, {}},
      {"a reply that is no object changes nothing", R"(["heyzap"])", "all", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdFixture fixture;
    fixture.backend.setNetworkList(c.reply);
    fixture.startWith({});
    // These two are the only networks with an adapter, which is why "revmob" counts nothing. The
    // name "default" needs no adapter to be counted.
    fixture.addAd("heyzap");
    fixture.addAd("vungle");
    ASSERT_TRUE(fixture.settle());
    IntersitialAdManager& manager = fixture.manager();
    EXPECT_EQ(manager.networkMode(), c.mode);
    // A weight is stored as that many repeats of the name, so counting the names gives the weights
    // back, whatever order they are in.
    auto counts = [](const std::vector<std::string>& list) {
      std::map<std::string, int> out;
      for (const std::string& name : list) ++out[name];
      return out;
    };
    // The flag is checked apart from the contents, since a list that is used may still be empty.
    EXPECT_EQ(manager.usePackageWeights(), c.packageCounts.has_value());
    // For a list that is not used, only the flag is checked; whatever it may hold is left open.
    if (c.packageCounts) {
      EXPECT_EQ(counts(manager.privateWeights()), *c.packageCounts);
    }
    EXPECT_EQ(manager.useDefaultWeights(), c.defaultCounts.has_value());
    if (c.defaultCounts) {
      EXPECT_EQ(counts(manager.defaultWeights()), *c.defaultCounts);
    }
  }
}

// The names are matched to adapters once, when the list is read, so the order of adding and
// settling decides what can be drawn.
TEST(IntersitialAdManager, adaptersAddedAfterTheListNeverEnterItsWeights) {
  AdFixture fixture;
  fixture.backend.setNetworkList(R"({"network": "x", "packageNetworkWeights": [{"network": "vungle", "weight": 4}]})");
  fixture.startWith({});
  fixture.addAd("heyzap");
  ASSERT_TRUE(fixture.settle());
  // Added after the reply was read: its weight of 4 is already lost.
  fixture.addAd("vungle");
  // The list remains in use although nothing is in it, so a selection would go by an empty list.
  EXPECT_TRUE(fixture.manager().usePackageWeights());
  EXPECT_TRUE(fixture.manager().privateWeights().empty());
}

// The debug lines prove the route as well as the result, since different routes can end at the
// same adapter.
TEST(IntersitialAdManager, theWeightedSelectionFallsThroughItsListsToTheDefaultProvider) {
  struct Case {
    const char* name;
    const char* reply;
    std::vector<double> picks;
    // Written as "first" where the fallback is meant, to tell it from a network chosen by name.
    const char* shown;  // "first": the first adapter ever added
    Lines lines;        // the debug lines from "selecting network" on
  };
  // The word "default" drawn from the package list sends the selection on to the default list,
  // while an empty package list does not. A draw of 1.0 over two entries would give index 2, one
  // past the end; the last entry, vungle, is expected instead.
  const std::vector<Case> cases = {
      {"a package draw of default goes on to the default list",
       R"({"network": "x", "packageNetworkWeights": [{"network": "default", "weight": 1}],
           "defaultNetworkWeights": [{"network": "vungle", "weight": 1}]})",
       {0.5, 0.5}, "vungle",
       {"selecting network", "looking in package specific list.", "looking in default list.", "selected:vungle",
        "found network"}},
      {"a package draw of default without a default list is the default provider",
       R"({"network": "x", "packageNetworkWeights": [{"network": "default", "weight": 1}]})", {0.5}, "first",
       {"selecting network", "looking in package specific list.", "network not found, using default"}},
      {"an empty package list is the default provider, the default list unread",
       R"({"network": "x", "packageNetworkWeights": [],
           "defaultNetworkWeights": [{"network": "vungle", "weight": 1}]})",
       {}, "first",
       {"selecting network", "looking in package specific list.", "selected:", "network not found, using default"}},
      {"a primary network without lists", R"({"network": "vungle"})", {}, "vungle",
       {"selecting network", "found network"}},
      {"a primary network without an adapter is the default provider", R"({"network": "tapit"})", {}, "first",
       {"selecting network", "network not found, using default"}},
      {"a nameless entry leaves the rest of its list to draw from",
       R"({"network": "x", "packageNetworkWeights": [{"weight": 5}, {"network": "vungle", "weight": 2}]})", {0.0},
       "vungle", {"selecting network", "looking in package specific list.", "selected:vungle", "found network"}},
      {"a draw of 1 stays inside the list",
       R"({"network": "x", "packageNetworkWeights": [{"network": "heyzap", "weight": 1}, {"network": "vungle", "weight": 1}]})",
       {1.0}, "vungle",
       {"selecting network", "looking in package specific list.", "selected:vungle", "found network"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdFixture fixture;
    fixture.backend.setNetworkList(c.reply);
    fixture.startWith({});
    fixture.addAd("heyzap");
    fixture.addAd("vungle");
    ASSERT_TRUE(fixture.settle());
    // Pushed after settling, so that the shuffles cannot take the numbers meant for the draws.
    for (double pick : c.picks) fixture.random->push(pick);
    const std::size_t from = fixture.trace->size();
    IntersitialAdManager::showAd("playing");
    const std::string expected =
        std::string(c.shown) == "first" ? fixture.manager().defaultProvider()->networkName : c.shown;
    // The default provider is the adapter added first, wherever the shuffles have put it in the
    // pool.
    EXPECT_EQ(fixture.manager().defaultProvider()->networkName, "heyzap");
    EXPECT_EQ(outcomeSince(fixture, from), expected);
    Lines lines = fixture.debugLines(from);
    const auto start = std::find(lines.begin(), lines.end(), "selecting network");
    // Must stop the test on failure: the next step takes one off the end and needs at least one
    // line from the start position on.
    ASSERT_NE(start, lines.end());
    Lines selection(start, lines.end() - 1);  // without the adapter's own line
    EXPECT_EQ(selection, c.lines);
  }
}

// The pool order is shuffled, so the expected walk is read from the pool and not written out.
TEST(IntersitialAdManager, theBackupWalkGoesThroughThePoolInOrderPassingOverThePrimary) {
  AdFixture fixture;
  fixture.backend.setNetworkList(R"({"network": "heyzap"})");
  // No request may be skipped here, since a single one has to start the whole walk.
  fixture.startWith({{"ask", "0"}});
  fixture.addAd("heyzap");
  fixture.addAd("vungle");
  fixture.addAd("tapit");
  ASSERT_TRUE(fixture.settle());
  // Every network fails at once: each showing asks for the next backup from inside its own call.
  for (const auto& ad : fixture.manager().adProviders()) {
    // The pool holds the general adapter type; the hook exists only on the recording one.
    auto* recording = dynamic_cast<shell::testing::RecordingAd*>(ad.get());
    // The calls nest, one inside the other, until the pool is used up. The walk must therefore
    // move its position on before it shows an adapter, or the same one would come up again without
    // end.
    recording->onShow = [] { IntersitialAdManager::showBackupAd(); };
  }
  const std::size_t from = fixture.trace->size();
  IntersitialAdManager::showAd("playing");
  Lines shown;
  for (std::size_t i = from; i < fixture.trace->size(); ++i)
    if ((*fixture.trace)[i].rfind("show ", 0) == 0) shown.push_back((*fixture.trace)[i]);
  // The primary comes first through the request itself. The backups follow in pool order, each
  // once, still with the location of the first request.
  Lines expected{"show heyzap playing"};
  for (const auto& ad : fixture.manager().adProviders())
    if (ad->networkName != "heyzap") expected.push_back("show " + ad->networkName + " playing");
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(fixture.wroteDebug("This the primary network.  Selecting another.", from));
  EXPECT_EQ(fixture.debugLines(from).back(), "no more backup ad providers.");
  // A later failure report with the pool used up shows nothing.
  const std::size_t after = fixture.trace->size();
  IntersitialAdManager::showBackupAd();
  EXPECT_EQ(outcomeSince(fixture, after), "?");
  // The count of 3 is the size of the whole pool, with the primary in it, and not the number of
  // backups left.
  EXPECT_EQ(fixture.debugLines(after),
            (Lines{"showing backup ad. provider count:3", "no more backup ad providers."}));
}

TEST(IntersitialAdManager, aPoolOfTwoHoldsThemInReverseOrderAndTheFirstStaysTheDefault) {
  AdFixture fixture;
  // Answers the draws for which no number was pushed. It is set before the adapters are added,
  // because adding them is what shuffles.
  fixture.random->setFallback(0.999);
  fixture.startWith({});
  fixture.addAd("heyzap");
  fixture.addAd("vungle");
  const auto& pool = fixture.manager().adProviders();
  ASSERT_EQ(pool.size(), 2u);
  EXPECT_EQ(pool[0]->networkName, "vungle");
  EXPECT_EQ(pool[1]->networkName, "heyzap");
  // The default does not follow the pool's order: it stays with the first adapter although that
  // one now stands last.
  EXPECT_EQ(fixture.manager().defaultProvider()->networkName, "heyzap");
}

// Covers which states bring an advert and the order of the two effects: the advert is shown before
// the adapters hear of the state.
TEST(IntersitialAdManager, gameStatesBringAutomaticAdvertsThenReachEveryAdapter) {
  AdFixture fixture;
  // The states with an automatic advert. "level_select" is left out, so it should reach the
  // adapters without a showing.
  fixture.startWith({{"gta", "main_menu,game_end"}});
  fixture.addAd("heyzap");
  fixture.addAd("vungle");
  auto house = std::make_shared<shell::testing::RecordingAd>("housexml", fixture.trace);
  IntersitialAdManager::setHouseAdProvider(house);
  const auto& pool = fixture.manager().adProviders();
  const std::size_t from = fixture.trace->size();
  // As the host reports "game_end": the end of the game first, then the state.
  IntersitialAdManager::gameEnd();
  IntersitialAdManager::receiveGameState("game_end");
  // A second report of the end adds no house advert: the expected lines hold a single "gameWin"
  // showing for two calls.
  IntersitialAdManager::gameEnd();
  IntersitialAdManager::receiveGameState("level_select");
  Lines seen;
  for (std::size_t i = from; i < fixture.trace->size(); ++i)
    if ((*fixture.trace)[i].rfind("show ", 0) == 0 || (*fixture.trace)[i].rfind("state ", 0) == 0)
      seen.push_back((*fixture.trace)[i]);
  // The random source answers 0: the first of the pool shows the automatic advert.
  const Lines expected{"show housexml gameWin",
                       "show " + pool[0]->networkName + " game_end_autoAd",
                       "state " + pool[0]->networkName + " game_end",
                       "state " + pool[1]->networkName + " game_end",
                       "state " + pool[0]->networkName + " level_select",
                       "state " + pool[1]->networkName + " level_select"};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(fixture.wroteDebug("IntersitialAdManager::receiveGameState : game_end", from));
  // The end-of-game advert was not counted and leaves the second-request rule on.
  EXPECT_EQ(fixture.manager().adCount(), 1);
  EXPECT_FALSE(IntersitialAdManager::skipOfferToStopAds);
}

}  // namespace
