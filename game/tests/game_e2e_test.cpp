// The whole game as its module builds it, played by a scripted player: the splash, Play, all 24
// levels won by clicks from their recorded solutions, to the congratulations screen; the progress
// store, the game states and the adverts the host saw on the way, both with the game linked in and
// inside the real game.so; and a picture mid-walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "rt/module/Module.h"
#include "rt/module/ModuleLoader.h"
#include "rt/testing/Harness.h"

#include "Engine/Tutorial/TutorialClip.h"
#include "Engine/Tutorial/TutorialMain.h"
#include "MenuSystem/Screens/CongratulationsScreen.h"
#include "support/ModuleWorld.h"

namespace game {
namespace {

using testing::ModuleWorld;

TEST(GameEndToEnd, allTwentyFourLevelsPlayedByClicksReachTheCongratulations) {
  ModuleWorld world;
  ASSERT_NO_FATAL_FAILURE(world.enterGameScreen());
  auto screen = world.currentAs<GameScreen>();

  // After every level: which adverts the host has seen by then.
  std::vector<std::size_t> advertsAfter;
  for (int n = 1; n <= Constants::LEVELS_COUNT; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    ASSERT_TRUE(world.levelReady());
    ASSERT_EQ(Constants::CURRENT_LEVEL, n);
    ASSERT_EQ(world.level().number(), n);
    // Every level is played inside the one game screen.
    ASSERT_EQ(world.current(), screen);
    advertsAfter.push_back(world.adverts().size());
    world.winLevel();
    if (HasFatalFailure()) return;
    if (n < Constants::LEVELS_COUNT) EXPECT_EQ(world.storedLevel(), n + 1);
  }
  ASSERT_TRUE(world.until<CongratulationsScreen>(2000));
  world.settle(60);

  EXPECT_EQ(world.storedLevel(), Constants::LEVELS_COUNT);
  EXPECT_EQ(world.host.states(), (std::vector<std::string>{"main_menu", "playing", "game_end"}));
  // The "playing" advert comes as the level after every fifth win appears: levels 6, 11, 16, 21.
  EXPECT_EQ(world.adverts(), (std::vector<std::string>{"playing|", "playing|", "playing|", "playing|", "|"}));
  const std::vector<std::size_t> expectedBefore = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2,
                                                   3, 3, 3, 3, 3, 4, 4, 4, 4};
  EXPECT_EQ(advertsAfter, expectedBefore);
  // The congratulations report their state before asking for their advert.
  auto end = std::find(world.host.calls.begin(), world.host.calls.end(), "state game_end");
  ASSERT_NE(end, world.host.calls.end());
  EXPECT_NE(std::find(end, world.host.calls.end(), "ad |"), world.host.calls.end());
}

TEST(GameEndToEnd, aPictureOfTheGameScreenMidWalkWithATutorialClip) {
  ModuleWorld world(true);
  world.startPlaying();
  world.winLevel();
  if (!HasFatalFailure()) ASSERT_TRUE(world.levelReady());
  if (HasFatalFailure()) return;
  // Level 2's third step waits for the back button, so its clip stays on display while the hero walks.
  ASSERT_EQ(world.level().number(), 2);
  auto tutorial = std::dynamic_pointer_cast<TutorialMain>(world.level().getChildByName("TutorialMain"));
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(world.harness.advanceUntil([&] { return tutorial->shown() && tutorial->currentClip(); }, 300));
  world.placeSolution();
  if (HasFatalFailure()) return;
  world.harness.advanceFrames(50);
  world.harness.moveTo(700, 330);
  world.harness.advanceFrames(1);
  EXPECT_FALSE(world.level().won());
  EXPECT_TRUE(tutorial->currentClip() && tutorial->currentClip()->onStage());
  EXPECT_GT(rt::testing::distinctColoursInPng(world.harness.writePng("screen-game.png")), 16u);
}


#ifdef LUMVAR_GAME_MODULE
// The real game.so as the host loads it: found only through the display tree and its API class, since
// the module's statics are its own.
class LoadedGame {
public:
  LoadedGame() : harness(1024, 600, quiet()) {
    harness.stage().setFrameRate(60);
    harness.runtime().setSound(std::make_unique<rt::testing::RecordingSound>());
    loader = std::make_unique<rt::ModuleLoader>(harness.runtime());
    loader->onLoaded([this](const std::shared_ptr<rt::Module>& m) { module = m; });
    loader->onError([](const rt::ModuleLoadError& e) { ADD_FAILURE() << e.text; });
    rt::ModuleLoader::Options options;
    options.parent = harness.runtime().stagePtr();
    options.errorSink = [](const std::exception_ptr& error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "the game raised: " << e.what();
      } catch (...) {
        ADD_FAILURE() << "the game raised an unknown error";
      }
    };
    loader->load(LUMVAR_GAME_MODULE, options);
    harness.loop().advanceBy(0);
  }

  static rt::RuntimeOptions quiet() {
    rt::RuntimeOptions o;
    o.renderFrames = false;
    o.dataDirectory = makeDirectory();
    return o;
  }
  static std::filesystem::path makeDirectory() {
    char pattern[] = "/tmp/game_module_e2e.XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
  }

  // The host's part of the handshake, through the module's own API class.
  void connect() {
    auto api = module->findClass(game::module::API_CLASS_NAME);
    ASSERT_TRUE(api);
    api->set("wrapperAPI", rt::Value(host.object));
    auto handler = rt::Callback([this](const rt::ValueList& args) {
      host.commands.push_back({args.at(0).asText(), args.at(2).asList()});
      return rt::Value();
    });
    ASSERT_TRUE(api->call("__containerReady", {rt::Value(handler)}));
  }

  std::shared_ptr<rt::DisplayObject> find(const std::string& name) { return harness.stage().findByName(name); }
  rt::Container* grid(rt::DisplayObject& level) {
    auto* container = dynamic_cast<rt::Container*>(&level);
    return container && container->numChildren() > 0 ? dynamic_cast<rt::Container*>(container->getChildAt(0).get())
                                                     : nullptr;
  }
  // The cell of a place, by its home position in the grid.
  std::shared_ptr<rt::DisplayObject> cell(rt::Container& grid, int x, int y) {
    const game::Place p{x, y};
    for (std::size_t i = 0; i < grid.numChildren(); ++i) {
      auto child = grid.getChildAt(i);
      if (std::abs(child->x() - game::Map::homeX(p)) < 0.01 && std::abs(child->y() - game::Map::homeY(p)) < 0.01)
        return child;
    }
    return nullptr;
  }
  // The next level's menus on display and at rest.
  bool nextLevel(const rt::DisplayObject* previous) {
    const bool ok = harness.advanceUntil(
        [&] {
          auto level = find("Level");
          auto button = find("objectBtn1");
          return level && level.get() != previous && button && button->onStage();
        },
        3000);
    harness.advanceFrames(90);
    return ok;
  }
  int storedLevel() {
    auto* store = harness.runtime().stores().open(game::SaveSystem::STORE_NAME);
    return store->has(game::SaveSystem::KEY) ? store->get(game::SaveSystem::KEY).get<int>() : 0;
  }

  rt::testing::Harness harness;
  testing::FakeHost host;
  std::unique_ptr<rt::ModuleLoader> loader;
  std::shared_ptr<rt::Module> module;
};

TEST(GameEndToEnd, theRealModulePlaysThroughAndLeavesNothingMappedWhenUnloaded) {
  LoadedGame game;
  ASSERT_TRUE(game.module);
  EXPECT_EQ(game.module->name(), "Lumvar");
  EXPECT_EQ(game.module->frameRate(), 60);
  game.connect();
  if (HasFatalFailure()) return;
  EXPECT_EQ(game.host.commandNames().at(0), "qvLog");
  // The game runs on the module's own statics, not on the copy linked into this test.
  EXPECT_EQ(Engine::screenManager(), nullptr);

  ASSERT_TRUE(game.harness.advanceUntil(
      [&] {
        auto b = std::dynamic_pointer_cast<rt::MovieClip>(game.find("playButton"));
        return b && b->currentFrame() == 10 && !b->isPlaying();
      },
      600));
  ASSERT_TRUE(game.harness.click("playButton"));
  ASSERT_TRUE(game.harness.advanceUntil([&] { return game.find("menuScreen") != nullptr; }, 600));
  game.harness.advanceFrames(90);
  ASSERT_TRUE(game.harness.click("playBtn"));

  const rt::DisplayObject* previous = nullptr;
  for (const auto& solution : solver::recordedSolutions()) {
    SCOPED_TRACE("level " + std::to_string(solution.level));
    ASSERT_TRUE(game.nextLevel(previous));
    auto level = game.find("Level");
    previous = level.get();
    auto* grid = game.grid(*level);
    ASSERT_NE(grid, nullptr);
    for (const auto& p : solution.placements) {
      ASSERT_TRUE(game.harness.click("objectBtn" + std::to_string(p.button)));
      auto cell = game.cell(*grid, p.x, p.y);
      ASSERT_NE(cell, nullptr);
      ASSERT_TRUE(game.harness.click(*cell));
    }
    ASSERT_TRUE(game.harness.click("start_btn"));
    if (solution.level < Constants::LEVELS_COUNT)
      ASSERT_TRUE(game.harness.advanceUntil([&] { return game.storedLevel() == solution.level + 1; }, 20000));
  }
  ASSERT_TRUE(game.harness.advanceUntil([&] { return game.find("congratulationsScreen") != nullptr; }, 20000));
  game.harness.advanceFrames(60);
  EXPECT_EQ(game.storedLevel(), Constants::LEVELS_COUNT);
  EXPECT_EQ(game.host.states(), (std::vector<std::string>{"main_menu", "playing", "game_end"}));
  std::vector<std::string> adverts;
  for (const auto& c : game.host.calls)
    if (c.rfind("ad ", 0) == 0) adverts.push_back(c.substr(3));
  EXPECT_EQ(adverts, (std::vector<std::string>{"playing|", "playing|", "playing|", "playing|", "|"}));

  // The host lets go of the game; the teardown leaves nothing of the runtime in the module's statics.
  auto module = game.module;
  game.module.reset();
  game.loader->unload();
  for (int i = 0; i < 3; ++i) game.harness.loop().advanceBy(0);
  EXPECT_EQ(module->state(), rt::Module::State::Closed);
}
#endif

}  // namespace
}  // namespace game
