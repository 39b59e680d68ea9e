// The shell as it starts for real, headless, hosting a game module from the packaged descriptor's
// settings: the splash, the handshake, and (with the game this tree builds) a player who wins all 24
// levels by clicking the level's cells and element-menu buttons on the stage, then closes the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BackendStub.h"
#include "HostFixture.h"
#include "assets/AssetLibrary.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/overlays/OverlayManager.h"
#include "qvgamewrapper/overlays/XMLOverlay.h"
#include "bridges/applovin/ApplovinExtension.h"
#include "qvgamewrapper/adservices/AdAdapterFactory.h"
#include "qvgamewrapper/adservices/AdNetworkSdk.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"
#include "rt/testing/FakeNative.h"
#include "rt/display/MovieClip.h"
#include "rt/display/Stage.h"
#include "rt/net/Http.h"
#include "rt/store/LocalStore.h"
#include "rt/testing/Harness.h"
#include "rt/value/Value.h"
#include "support/Solutions.h"

using shell::AppController;
using shell::testing::HostFixture;

namespace {

// The grid's layout, as the game places a resting cell within its grid.
constexpr double CELL_WIDTH = 120.9;
constexpr double CELL_HEIGHT = 89.85;
constexpr double TILE_OFFSET_Y = 9;
double homeX(int x, int y) { return CELL_WIDTH / 2 + CELL_WIDTH * x + (y % 2 != 0 ? CELL_WIDTH / 2 : 0); }
double homeY(int y) { return CELL_HEIGHT / 2 + (CELL_HEIGHT / 2 - TILE_OFFSET_Y) * y; }
// The size the game module is made for: its root's coordinates span it.
constexpr double MODULE_WIDTH = 1024;
constexpr double MODULE_HEIGHT = 600;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A copy of the packaged descriptor in the test's own data folder, each setting given replaced.
std::string descriptorCopy(HostFixture& fixture, const std::vector<std::pair<std::string, std::string>>& replaced) {
  std::string xml = readText(LUMVAR_PACKAGED_DESCRIPTOR);
  EXPECT_FALSE(xml.empty()) << LUMVAR_PACKAGED_DESCRIPTOR;
  for (const auto& [key, value] : replaced) {
    const std::string open = "<text lang=\"" + key + "\">";
    const auto at = xml.find(open);
    // A setting the packaged descriptor lacks joins its description.
    if (at == std::string::npos) {
      xml.insert(xml.find("</description>"), open + value + "</text>\n");
      continue;
    }
    const auto end = xml.find("</text>", at);
    xml.replace(at + open.size(), end - at - open.size(), value);
  }
  const auto path = fixture.harness.runtime().dataDirectory() / "application.xml";
  std::ofstream(path, std::ios::binary) << xml;
  return readText(path.string());
}

AppController& startFromDescriptor(HostFixture& fixture, const std::string& xml) {
  fixture.startWithDescriptor(xml);
  AppController& app = fixture.controller();
  shell::LogFn record = [trace = fixture.trace](const std::string& text, int level) {
    trace->push_back((level == 0 ? "log: " : "log2: ") + text);
  };
  app.log = record;
  app.gameWrapper->log = record;
  return app;
}

std::shared_ptr<rt::Container> asContainer(const std::shared_ptr<rt::DisplayObject>& object) {
  return std::dynamic_pointer_cast<rt::Container>(object);
}

// The peak resident memory of this process so far, in KiB (0 when it cannot be read).
long peakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

TEST(ShellEndToEnd, thePackagedSettingsShowTheSplashHostTheGameAndAQuitStopsTheLoop) {
  HostFixture fixture(LUMVAR_E2E_GAME);
  rt::testing::Harness& harness = fixture.harness;
  AppController& app = startFromDescriptor(fixture, descriptorCopy(fixture, {}));
  EXPECT_TRUE(app.gameWrapper->showingSplash());
  ASSERT_TRUE(harness.stage().getChildByName("splashLoader"));
  EXPECT_FALSE(app.gameWrapper->gameLoader());
  ASSERT_TRUE(harness.advanceUntil(
      [&] { return app.gameWrapper->gameLoader() && app.gameWrapper->gameLoader()->visible(); }, 600));
  EXPECT_FALSE(harness.stage().getChildByName("splashLoader"));
  EXPECT_TRUE(fixture.traced("log: API log:It is OK!"));
  EXPECT_TRUE(fixture.traced("log: Sending platform to game:desktop"));
  ASSERT_TRUE(app.gameWrapper->apiProxy);
  ASSERT_TRUE(app.gameWrapper->gameId);
  std::shared_ptr<rt::Module> module = app.gameWrapper->gameLoader()->module();
  ASSERT_TRUE(module);

  // The game asks to quit as its close button does; the loop ends on the next turn.
  app.gameWrapper->onGameApiEvent(shell::GameWrapper::REQUEST_QUIT_GAME, *app.gameWrapper->gameId, {});
  EXPECT_FALSE(harness.loop().stopRequested());
  harness.loop().advanceBy(0);
  EXPECT_EQ(module->state(), rt::Module::State::Closed);
  EXPECT_TRUE(harness.loop().stopRequested());
}

#ifdef LUMVAR_E2E_REAL_GAME

// The names in the display tree, indented, to tell what was on display when a step failed.
std::string tree(const rt::DisplayObject& object, int depth = 0) {
  std::string out = std::string(depth * 2, ' ') + object.name() + (object.visible() ? "" : " (hidden)") + "\n";
  if (auto c = dynamic_cast<const rt::Container*>(&object))
    for (const auto& child : c->children()) out += tree(*child, depth + 1);
  return out;
}

// The player: finds what to click in the game's display tree and clicks it through hit testing.
class Player {
public:
  Player(rt::testing::Harness& harness, const std::shared_ptr<rt::DisplayObject>& gameRoot)
      : harness_(harness), root_(gameRoot) {}

  // The named object, within the named screen when one is given.
  std::shared_ptr<rt::DisplayObject> find(const std::string& name, const std::string& screen = "") const {
    auto root = asContainer(root_.lock());
    if (root && !screen.empty()) root = asContainer(root->findByName(screen));
    return root ? root->findByName(name) : nullptr;
  }
  // Waits for the named object to be on display, clickable on the game's area and at rest (where
  // it was the frame before), then clicks it.
  bool clickWhenReady(const std::string& name, const std::string& screen = "", int maxFrames = 2000) {
    std::optional<rt::Point> last;
    const bool ready = harness_.advanceUntil(
        [&] {
          auto object = find(name, screen);
          rt::Point p;
          if (!object || !object->onStage() || !harness_.pointOn(*object, p) || !onGame(p)) {
            last.reset();
            return false;
          }
          const bool still = last && last->x == p.x && last->y == p.y;
          last = p;
          return still;
        },
        maxFrames);
    return ready && clickOnGame(*find(name, screen));
  }
  // Whether the stage point lies on the game's area as the host placed it: the module's rectangle
  // through the game root's concatenated matrix.
  bool onGame(rt::Point p) const {
    auto root = root_.lock();
    if (!root) return false;
    const rt::Matrix toStage = root->concatenatedMatrix();
    const rt::Point topLeft = toStage.apply(rt::Point{0, 0});
    const rt::Point bottomRight = toStage.apply(rt::Point{MODULE_WIDTH, MODULE_HEIGHT});
    return p.x >= topLeft.x && p.x <= bottomRight.x && p.y >= topLeft.y && p.y <= bottomRight.y;
  }
  // Clicks the object where hit testing reaches it, which must be on the game's area.
  bool clickOnGame(const rt::DisplayObject& object) {
    rt::Point p;
    if (!harness_.pointOn(object, p)) return false;
    EXPECT_TRUE(onGame(p)) << object.name() << " at " << p.x << "," << p.y;
    harness_.clickAt(p.x, p.y);
    return true;
  }

  // The level on display once its menus are in and have come to rest.
  std::shared_ptr<rt::Container> waitForLevel(const rt::DisplayObject* previous) {
    std::shared_ptr<rt::Container> level;
    const bool shown = harness_.advanceUntil(
        [&] {
          level = asContainer(find("Level"));
          if (!level || level.get() == previous || !level->onStage()) return false;
          auto menu = level->getChildByName("StartPauseMenuMain");
          auto start = menu ? asContainer(menu) : nullptr;
          return start && start->findByName("start_btn") && level->getChildByName("ObMenu");
        },
        4000);
    if (!shown) return nullptr;
    harness_.advanceFrames(90);  // the menus slide in
    return level;
  }

  // The resting cell of place (x, y) in the level's grid.
  std::shared_ptr<rt::DisplayObject> cell(const rt::Container& level, int x, int y) const {
    auto grid = asContainer(level.getChildAt(0));
    if (!grid) return nullptr;
    for (const auto& child : grid->children())
      if (std::abs(child->x() - homeX(x, y)) < 0.01 && std::abs(child->y() - homeY(y)) < 0.01) return child;
    return nullptr;
  }

  bool place(const rt::Container& level, const game::solver::Placement& p) {
    auto button = level.findByName("objectBtn" + std::to_string(p.button));
    auto target = cell(level, p.x, p.y);
    if (!button || !target) return false;
    if (!clickOnGame(*button)) return false;
    harness_.advanceFrames(2);
    if (!clickOnGame(*target)) return false;
    harness_.advanceFrames(2);
    return true;
  }

private:
  rt::testing::Harness& harness_;
  // Weak: nothing of the game may outlive its unload.
  std::weak_ptr<rt::DisplayObject> root_;
};

constexpr const char* PLAYING_ADVERT = "log: Calling show advertisment with location: playing";

// The real promotion overlays with the packaged "message" bundle, for one test.
struct PackagedOverlays {
  explicit PackagedOverlays(HostFixture& fixture) {
    reset();
    std::filesystem::copy_file(std::filesystem::path(LUMVAR_PACKAGED_DATA) / "message.dat",
                               fixture.appDirectory / "message.dat", std::filesystem::copy_options::overwrite_existing);
    shell::ShellServices::current().overlays = std::make_shared<shell::OverlayManagerService>();
  }
  ~PackagedOverlays() { reset(); }
  static void reset() {
    shell::OverlayManager::reset();
    shell::AssetLibrary::reset();
    shell::ActionManager::reset();
  }
  // The desktop message on the stage, if it is there.
  static std::shared_ptr<shell::XMLOverlay> message() {
    if (!shell::OverlayManager::exists()) return nullptr;
    for (const auto& overlay : shell::OverlayManager::getInstance().overlayList())
      if (overlay->overlayName == "message" && overlay->showing()) return overlay;
    return nullptr;
  }
};

TEST(ShellEndToEnd, aPlayerWinsAllTwentyFourLevelsByClicksAndClosesTheGame) {
  HostFixture fixture(LUMVAR_E2E_GAME);
  PackagedOverlays overlays(fixture);
  rt::testing::Harness& harness = fixture.harness;
  // Without the debug text, whose field lies over the left of the game and takes the clicks there.
  AppController& app = startFromDescriptor(fixture, descriptorCopy(fixture, {{"dbg", "false"}}));
  ASSERT_TRUE(app.gameWrapper->showingSplash());
  ASSERT_TRUE(harness.advanceUntil(
      [&] { return app.gameWrapper->gameLoader() && app.gameWrapper->gameLoader()->visible(); }, 600));
  ASSERT_TRUE(fixture.traced("log: Sending platform to game:desktop"));
  auto loader = app.gameWrapper->gameLoader();
  std::shared_ptr<rt::Module> module = loader->module();
  ASSERT_TRUE(module);
  ASSERT_GT(loader->numChildren(), 0u);
  Player player(harness, loader->getChildAt(0));

  ASSERT_TRUE(player.clickWhenReady("playButton", "", 4000))
      << "the sponsor splash's play button\n" << tree(harness.stage());
  ASSERT_TRUE(player.clickWhenReady("playBtn", "menuScreen", 4000))
      << "the main menu's play button\n" << tree(harness.stage());
  const rt::DisplayObject* previous = nullptr;
  auto progress = harness.runtime().stores().open("32234");
  std::vector<int> advertLevels;
  std::vector<int> messageLevels;
  std::size_t advertsSoFar = 0;
  for (const auto& solution : game::solver::recordedSolutions()) {
    SCOPED_TRACE("level " + std::to_string(solution.level));
    auto level = player.waitForLevel(previous);
    ASSERT_TRUE(level);
    // The level on display is the highest open one.
    EXPECT_EQ(progress->get("completedLevels"), solution.level);
    const std::size_t adverts = fixture.traceOf(PLAYING_ADVERT).size();
    if (adverts > advertsSoFar) advertLevels.push_back(solution.level);
    advertsSoFar = adverts;
    // The desktop's notice in place of the advert is the "message" overlay, which a click closes.
    if (auto message = PackagedOverlays::message()) {
      messageLevels.push_back(solution.level);
      EXPECT_EQ(shell::GameConfig::get("testingMessage").value_or("").rfind("Full screen ad called with location:\nplaying", 0), 0u);
      ASSERT_TRUE(harness.click("closeMessage"));
      EXPECT_FALSE(message->showing());
    }
    for (const auto& placement : solution.placements) ASSERT_TRUE(player.place(*level, placement));
    auto start = asContainer(level->getChildByName("StartPauseMenuMain"))->findByName("start_btn");
    ASSERT_TRUE(start);
    ASSERT_TRUE(player.clickOnGame(*start));
    previous = level.get();
    if (solution.level < 24) continue;
    ASSERT_TRUE(harness.advanceUntil([&] { return player.find("congratulationsScreen") != nullptr; }, 6000));
  }
  EXPECT_EQ(progress->get("completedLevels"), 24);
  // Every fifth level on from the sixth brings a full-screen advert (on the desktop, its notice).
  EXPECT_EQ(advertLevels, (std::vector<int>{6, 11, 16, 21}));
  EXPECT_EQ(messageLevels, advertLevels);
  EXPECT_EQ(fixture.traceOf("ads.gameState "),
            (std::vector<std::string>{"ads.gameState main_menu", "ads.gameState playing", "ads.gameState game_end"}));

  // The end of the game brings its notice too; a click takes it away before the player goes on.
  ASSERT_TRUE(harness.advanceUntil([] { return PackagedOverlays::message() != nullptr; }, 600));
  EXPECT_EQ(shell::GameConfig::get("testingMessage").value_or("").rfind("Full screen ad called with location:", 0), 0u);
  ASSERT_TRUE(harness.click("closeMessage"));
  EXPECT_FALSE(PackagedOverlays::message());

  // Back through the levels to the main menu and out through its close button.
  ASSERT_TRUE(player.clickWhenReady("backButton", "congratulationsScreen"));
  ASSERT_TRUE(player.clickWhenReady("backButton", "levelsScreen")) << tree(harness.stage());
  ASSERT_TRUE(player.clickWhenReady("closeBtn", "menuScreen")) << tree(harness.stage());
  harness.advanceUntil([&] { return harness.loop().stopRequested(); }, 10);
  EXPECT_TRUE(harness.loop().stopRequested());
  EXPECT_EQ(module->state(), rt::Module::State::Closed);
  rt::LocalStores reopened(harness.runtime().dataDirectory());
  EXPECT_EQ(reopened.open("32234")->get("completedLevels"), 24);

  const long peak = peakResidentKiB();
  std::cout << "[ metric ] end-to-end play-through peak resident memory: " << peak / 1024.0 << " MiB\n";
  RecordProperty("peakResidentKiB", static_cast<int>(peak));
}

// The display runs at 30 frames a second from the sponsor splash's frame 1 to its frame 55 and at the
// game's own 60 before and after: at the main menu and while the hero walks.
TEST(ShellEndToEnd, theSponsorSplashPlaysAt30FramesASecondAndTheGameAtItsOwn60Around) {
  HostFixture fixture(LUMVAR_E2E_GAME);
  rt::testing::Harness& harness = fixture.harness;
  AppController& app = startFromDescriptor(fixture, descriptorCopy(fixture, {{"dbg", "false"}}));
  ASSERT_TRUE(harness.advanceUntil(
      [&] { return app.gameWrapper->gameLoader() && app.gameWrapper->gameLoader()->visible(); }, 600));
  auto loader = app.gameWrapper->gameLoader();
  ASSERT_GT(loader->numChildren(), 0u);
  Player player(harness, loader->getChildAt(0));
  const double rate = loader->module()->frameRate();
  ASSERT_EQ(rate, 60);

  auto splash = std::dynamic_pointer_cast<rt::MovieClip>(player.find("pellmoorSplash"));
  ASSERT_TRUE(splash);
  EXPECT_LT(splash->currentFrame(), 55);
  EXPECT_EQ(harness.stage().frameRate(), 30);
  ASSERT_TRUE(player.clickWhenReady("playButton", "", 4000)) << tree(harness.stage());
  std::vector<std::string> wrong;
  ASSERT_TRUE(harness.advanceUntil(
      [&] {
        const int frame = splash->currentFrame();
        const double want = frame < 55 ? 30 : rate;
        if (harness.stage().frameRate() != want)
          wrong.push_back("frame " + std::to_string(frame) + ": " + rt::numberToText(harness.stage().frameRate()));
        return player.find("menuScreen") != nullptr;
      },
      4000));
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_EQ(harness.stage().frameRate(), rate);

  ASSERT_TRUE(player.clickWhenReady("playBtn", "menuScreen", 4000)) << tree(harness.stage());
  auto level = player.waitForLevel(nullptr);
  ASSERT_TRUE(level);
  const auto solutions = game::solver::recordedSolutions();
  for (const auto& placement : solutions.front().placements) ASSERT_TRUE(player.place(*level, placement));
  auto start = asContainer(level->getChildByName("StartPauseMenuMain"))->findByName("start_btn");
  ASSERT_TRUE(start);
  ASSERT_TRUE(player.clickOnGame(*start));
  // The walk to the exit and on to the next level.
  wrong.clear();
  int frames = 0;
  ASSERT_TRUE(harness.advanceUntil(
      [&] {
        ++frames;
        if (harness.stage().frameRate() != rate) wrong.push_back("walk: " + rt::numberToText(harness.stage().frameRate()));
        auto now = player.find("Level");
        return now && now != level;
      },
      4000));
  EXPECT_GT(frames, 30);
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

// The first stage in a store build: the network list from the back end's stub names AppLovin, whose
// network has no advert and so hands the request on to Heyzap; the game goes on after each advert.
TEST(ShellEndToEnd, theFirstStageAsksForAnInterstitialAfterTheFifthLevelAndPlaysOn) {
  HostFixture fixture(LUMVAR_E2E_GAME);
  rt::testing::Harness& harness = fixture.harness;
  shell::testing::BackendStub backend;
  backend.setNetworkList(R"({"network": "applovin"})");
  shell::ShellServices& services = shell::ShellServices::current();
  services.interstitials = std::make_shared<shell::IntersitialAdService>();
  services.adAdapters = std::make_shared<shell::AdAdapterFactory>();
  auto applovin = std::make_shared<rt::testing::FakeNative>(shell::ApplovinExtension::EXTENSION_ID);
  applovin->answer("initialise", nullptr);
  applovin->answerWith("showInterstitialAd", [&applovin](const rt::native::NativeValue&) {
    applovin->emitStatus("status", "false");
    return rt::native::NativeValue();
  });
  rt::testing::FakeNative::registerIn(fixture.registry(), applovin);
  auto heyzap = std::make_shared<rt::testing::FakeNative>(std::string(shell::AdNetworkSdk::EXTENSION_PREFIX) + "heyzap");
  for (const char* call : {"start", "fetchInterstitial", "showInterstitial"}) heyzap->answer(call, nullptr);
  rt::testing::FakeNative::registerIn(fixture.registry(), heyzap);

  AppController& app = startFromDescriptor(
      fixture, descriptorCopy(fixture, {{"ctx", "googleplay"}, {"dbg", "logcat"}, {"sdb", backend.baseUrl()},
                                        {"zap", ""}, {"lov", ""}}));
  ASSERT_TRUE(harness.advanceUntil(
      [&] { return app.gameWrapper->gameLoader() && app.gameWrapper->gameLoader()->visible(); }, 600));
  ASSERT_TRUE(shell::testing::turnUntil(harness.loop(), [&] { return harness.runtime().http().inFlight() == 0; }));
  ASSERT_EQ(backend.requestsTo(shell::testing::BackendStub::NETWORK_LIST).size(), 1u);
  EXPECT_EQ(shell::IntersitialAdManager::getInstance().networkMode(), "applovin");
  auto loader = app.gameWrapper->gameLoader();
  ASSERT_GT(loader->numChildren(), 0u);
  Player player(harness, loader->getChildAt(0));

  ASSERT_TRUE(player.clickWhenReady("playButton", "", 4000)) << tree(harness.stage());
  ASSERT_TRUE(player.clickWhenReady("playBtn", "menuScreen", 4000)) << tree(harness.stage());
  const std::string request = "native QVGameWrapper: ShowAd Request. Ad Number:";
  const rt::DisplayObject* previous = nullptr;
  std::vector<int> advertLevels;
  for (const auto& solution : game::solver::recordedSolutions()) {
    if (solution.level > 7) break;
    SCOPED_TRACE("level " + std::to_string(solution.level));
    auto level = player.waitForLevel(previous);
    ASSERT_TRUE(level) << "the game goes on";
    if (solution.level == 7) break;
    if (fixture.traceOf(request).size() > advertLevels.size()) advertLevels.push_back(solution.level);
    for (const auto& placement : solution.placements) ASSERT_TRUE(player.place(*level, placement));
    auto start = asContainer(level->getChildByName("StartPauseMenuMain"))->findByName("start_btn");
    ASSERT_TRUE(start);
    ASSERT_TRUE(player.clickOnGame(*start));
    previous = level.get();
  }
  // The fifth finished level asks once the sixth has appeared; nothing else asked before.
  EXPECT_EQ(advertLevels, (std::vector<int>{6}));
  EXPECT_EQ(fixture.traceOf(request), (std::vector<std::string>{request + "1"}));
  EXPECT_TRUE(fixture.traced("native QVGameWrapper: IntersitialAdManager::receiveGameState : main_menu"));
  EXPECT_TRUE(fixture.traced("native QVGameWrapper: IntersitialAdManager::receiveGameState : playing"));
  // AppLovin was asked and failed; the backup passed over it to Heyzap.
  auto count = [](const rt::testing::FakeNative& fake, const std::string& name) {
    const auto names = fake.callNames();
    return std::count(names.begin(), names.end(), name);
  };
  EXPECT_EQ(count(*applovin, "showInterstitialAd"), 1);
  EXPECT_EQ(count(*heyzap, "showInterstitial"), 1);
  EXPECT_TRUE(fixture.traced("native QVGameWrapper: AppLovin Ad Failed. Calling Backup"));
  // Two adapters: the second added stands first in the pool, so the walk meets AppLovin first.
  EXPECT_TRUE(fixture.traced("native QVGameWrapper: This the primary network.  Selecting another."));
  EXPECT_TRUE(fixture.traced("native QVGameWrapper: selected:heyzap"));
}

#else

TEST(ShellEndToEnd, aPlayerWinsAllTwentyFourLevelsByClicksAndClosesTheGame) {
  GTEST_SKIP() << "this build tree makes no game module (target game); the play-through needs it";
}

#endif

}  // namespace
