// The engine's start-up and the screen manager's changes: which screen follows which button, the
// game states and music of each change, a second request during an exit, the frame tick, and the
// host's pause and resume.
#include <gtest/gtest.h>

#include <functional>

#include "MenuSystem/Screens/CongratulationsScreen.h"
#include "MenuSystem/Screens/CreditsScreen.h"
#include "MenuSystem/Screens/LevelsScreen.h"
#include "MenuSystem/Screens/MenuScreen.h"
#include "ScreensFixture.h"
#include "qvgameapi/events/QVGameEvent.h"
#include "rt/core/Error.h"

namespace game {
namespace {

using namespace game::testing;

// Splash doubles as the answer for anything the other kinds do not match, so it is weaker evidence
// than the rest.
enum class Kind { Splash, Menu, Levels, Game, Credits, Congrats };

// Serves the trace text of the table test. The switch has no default, and the final return is
// reached only by a value outside the enumerators.
const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::Splash: return "splash";
    case Kind::Menu: return "main menu";
    case Kind::Levels: return "level selection";
    case Kind::Game: return "game";
    case Kind::Credits: return "credits";
    case Kind::Congrats: return "congratulations";
  }
  return "?";
}

// Each cast yields null on a mismatch, so a null pointer also passes through every test and comes
// out as Splash. Tests that must be certain of the splash use currentAs<SponsorSplashScreen>()
// instead.
Kind kindOf(const std::shared_ptr<BaseScreen>& screen) {
  if (std::dynamic_pointer_cast<MenuScreen>(screen)) return Kind::Menu;
  if (std::dynamic_pointer_cast<LevelsScreen>(screen)) return Kind::Levels;
  if (std::dynamic_pointer_cast<PlaceholderGameScreen>(screen)) return Kind::Game;
  if (std::dynamic_pointer_cast<CreditsScreen>(screen)) return Kind::Credits;
  if (std::dynamic_pointer_cast<CongratulationsScreen>(screen)) return Kind::Congrats;
  return Kind::Splash;
}

// Brings a started world from the main menu to the screen of that kind, its entry ended.
void reach(World& world, Kind kind) {
  // The ASSERT macros return only from this lambda, not from reach or the test. A click that finds
  // nothing is recorded as a failure, but the code after the call still runs, so callers check the
  // screen again themselves.
  auto clickTo = [&](const char* button, Kind to) {
    ASSERT_TRUE(world.harness.click(button)) << button;
    ASSERT_TRUE(world.harness.advanceUntil([&] { return kindOf(world.current()) == to; }, 600));
    world.settle();
  };
  switch (kind) {
    case Kind::Splash:
    case Kind::Menu: return;
    case Kind::Levels: return clickTo("levelsBtn", Kind::Levels);
    case Kind::Game: return clickTo("playBtn", Kind::Game);
    case Kind::Credits: return clickTo("creditsBtn", Kind::Credits);
    // No button leads here, so the way goes through the game screen and then through the same
    // manager request the level flow makes. The game entry must have settled first, which clickTo
    // sees to.
    case Kind::Congrats:
      clickTo("playBtn", Kind::Game);
      world.manager().changeToCongratsScreen();
      ASSERT_TRUE(world.harness.advanceUntil([&] { return kindOf(world.current()) == Kind::Congrats; }, 600));
      world.settle();
      return;
  }
}

// One row of the table: a start, a trigger, and everything the change may leave behind.
struct Step {
  Kind from;
  // A button to click by name, or (empty) the request the level flow makes.
  const char* button;
  Kind to;
  // Compared as a whole list, so an empty one demands that the host is told nothing during the
  // change.
  std::vector<std::string> states;
  // Also compared whole: an empty list means that the change starts no music.
  std::vector<std::string> music;
  int level;  // the level built on the way, 0 for none
};

// Every row runs in a fresh World, so neither progress, sound nor a pending change carries over
// from the row before.
TEST(ScreenFlow, everyButtonLeadsToItsScreenWithItsGameStateAndMusic) {
  const Step table[] = {
      {Kind::Menu, "playBtn", Kind::Game, {"playing"}, {"background"}, 1},
      {Kind::Menu, "levelsBtn", Kind::Levels, {"level_select"}, {}, 0},
      {Kind::Menu, "creditsBtn", Kind::Credits, {}, {}, 0},
      {Kind::Levels, "level2", Kind::Game, {"playing"}, {"background"}, 2},
      {Kind::Levels, "backButton", Kind::Menu, {"main_menu"}, {"main"}, 0},
      {Kind::Game, "gameLevelsBtn", Kind::Levels, {"level_select"}, {}, 0},
      {Kind::Game, "", Kind::Congrats, {"game_end"}, {}, 0},
      {Kind::Credits, "backButton", Kind::Menu, {"main_menu"}, {"main"}, 0},
      {Kind::Congrats, "backButton", Kind::Levels, {"level_select"}, {}, 0},
  };
  for (const Step& step : table) {
    // The first character decides between a button and the direct request. The empty name gives
    // the trace "game / level 24 won -> congratulations".
    SCOPED_TRACE(std::string(nameOf(step.from)) + " / " + (*step.button ? step.button : "level 24 won") + " -> " +
                 nameOf(step.to));
    World world;
    // Clicking level2 needs an open tile, so the progress is raised before the start, for all rows
    // alike.
    world.save->highestOpen = 24;
    world.startConnected();
    world.passSplash();
    world.settle();
    reach(world, step.from);
    // A failure inside reach does not end this test, so the start is verified here before anything
    // is measured from it.
    ASSERT_EQ(kindOf(world.current()), step.from);
    // Getting to the start leaves traces of its own. Reaching the game screen, for instance,
    // builds level 1, which would break the rows that begin there and expect no level built.
    world.clearRecords();
    world.logic->built.clear();

    if (*step.button) {
      ASSERT_TRUE(world.harness.click(step.button));
    } else {
      world.manager().changeToCongratsScreen();
    }
    // The wait ends as soon as the target is current. Settling afterwards lets its entry finish,
    // and the repeated check below shows that nothing replaced it meanwhile.
    ASSERT_TRUE(world.harness.advanceUntil([&] { return kindOf(world.current()) == step.to; }, 600));
    world.settle();
    EXPECT_EQ(kindOf(world.current()), step.to);
    EXPECT_EQ(world.host.states(), step.states);
    EXPECT_EQ(world.musicPlays(), step.music);
    // Level 0 turns into an empty list: the change must not have built any level at all.
    EXPECT_EQ(world.logic->built, step.level ? std::vector<int>{step.level} : std::vector<int>{});
    EXPECT_FALSE(world.manager().changePending());
    // Exactly one screen above the background and the sponsor logo.
    EXPECT_EQ(world.manager().numChildren(), 3u);
  }
}

// The order is read from inside the host call: the counters are sampled at the moment the state is
// reported, which a look at the end of the change could not show.
TEST(ScreenFlow, theGameMusicStartsAfterTheLevelIsBuiltAndTheGameScreenShown) {
  World world;
  world.startConnected();
  world.passSplash();
  world.settle();
  world.clearRecords();
  std::vector<std::string> order;
  world.host.object->defineFunction("reportGameState", [&](const rt::ValueList& args) {
    // The expected text "state playing built 1 music 0" says that the level already existed and no
    // music had started when the host was told. A second report would add a second entry and fail
    // the comparison.
    order.push_back("state " + args.at(0).toText() + " built " + std::to_string(world.logic->built.size()) +
                    " music " + std::to_string(world.musicStarts()));
    return rt::Value();
  });
  ASSERT_TRUE(world.harness.click("playBtn"));
  ASSERT_TRUE(world.until<PlaceholderGameScreen>());
  EXPECT_EQ(order, std::vector<std::string>{"state playing built 1 music 0"});
  EXPECT_EQ(world.musicPlays(), std::vector<std::string>{"background"});
}

// No frame is advanced before the first checks, so the splash has to be current as soon as the
// start-up returns.
TEST(ScreenFlow, theSplashIsTheFirstScreenShownWithoutAnExitAndTheMusicStaysSilent) {
  World world;
  world.startConnected();
  ASSERT_TRUE(world.currentAs<SponsorSplashScreen>());
  EXPECT_EQ(world.current()->parent(), &world.manager());
  // Children are drawn from index 0 upwards, so the background lies lowest, the logo above it and
  // the current screen above both.
  EXPECT_EQ(world.manager().getChildAt(0), world.manager().background());
  EXPECT_EQ(world.manager().getChildAt(1), world.manager().sponsorLogo());
  // The picture spans x from -22 to 1050 and y from -43 to 607.
  EXPECT_DOUBLE_EQ(world.manager().background()->x(), -22);
  EXPECT_DOUBLE_EQ(world.manager().background()->y(), -43);
  EXPECT_NEAR(world.manager().background()->width(), 1072, 1e-9);
  EXPECT_NEAR(world.manager().background()->height(), 650, 1e-9);
  EXPECT_DOUBLE_EQ(world.manager().sponsorLogo()->scaleX(), 1.6);
  EXPECT_DOUBLE_EQ(world.manager().sponsorLogo()->scaleY(), 1.25);
  world.harness.advanceFrames(120);
  EXPECT_TRUE(world.musicPlays().empty());
  EXPECT_FALSE(world.manager().changePending());
}

// The two requests overlap on purpose: the second arrives while the menu is still leaving because
// of the first.
TEST(ScreenFlow, aSecondRequestDuringAnExitBuildsBothTargetsInTurnAndTheSecondStays) {
  World world;
  world.startConnected();
  world.passSplash();
  world.settle();
  world.clearRecords();
  // The test keeps its own reference, because the menu is no longer the current screen by the time
  // the count is read.
  auto menu = world.current();
  int hided = 0;
  menu->addEventListener(BaseScreen::HIDED, [&](rt::Event&) { ++hided; });
  ASSERT_TRUE(world.harness.click("levelsBtn"));
  // The menu takes about 60 frames to leave, so after 20 the first change is still pending and its
  // buttons can still be clicked.
  world.harness.advanceFrames(20);
  EXPECT_TRUE(world.manager().changePending());
  ASSERT_TRUE(world.harness.click("creditsBtn"));
  ASSERT_TRUE(world.until<CreditsScreen>());
  world.settle();
  // Both requests share one exit. The second neither restarts it nor makes the menu announce its
  // end twice.
  EXPECT_EQ(hided, 1);
  // The level selection was built and shown (it reported its state) and replaced at once.
  EXPECT_EQ(world.host.states(), std::vector<std::string>{"level_select"});
  EXPECT_TRUE(world.currentAs<CreditsScreen>());
  EXPECT_EQ(world.manager().numChildren(), 3u);
  EXPECT_FALSE(world.manager().changePending());
}

// Two game screens are used one after the other, to show that the first one's exit leaves nothing
// behind that acts again when the second one leaves.
TEST(ScreenFlow, onlyTheLaterGameScreensExitTakesEffect) {
  World world;
  world.save->highestOpen = 24;
  world.startConnected();
  world.passSplash();
  world.settle();
  reach(world, Kind::Game);
  ASSERT_TRUE(world.harness.click("gameLevelsBtn"));
  ASSERT_TRUE(world.until<LevelsScreen>());
  world.settle();
  ASSERT_TRUE(world.harness.click("level5"));
  ASSERT_TRUE(world.until<PlaceholderGameScreen>());
  world.settle();
  // The first exit has already reported level_select, so the record is emptied to count only the
  // second.
  world.clearRecords();
  ASSERT_TRUE(world.harness.click("gameLevelsBtn"));
  ASSERT_TRUE(world.until<LevelsScreen>());
  // The long wait gives a late effect of the first game screen time to appear as a second
  // level_select.
  world.settle(300);
  EXPECT_EQ(world.host.states(), std::vector<std::string>{"level_select"});
  EXPECT_EQ(world.gameScreens.built, 2);
}

TEST(ScreenFlow, theFrameTickReachesOnlyTheGameScreen) {
  World world;
  world.startConnected();
  world.passSplash();
  world.settle();
  ASSERT_TRUE(world.harness.click("playBtn"));
  ASSERT_TRUE(world.until<PlaceholderGameScreen>());
  // The counter is already running from the entry, so only differences are meaningful: 10 frames
  // must add exactly 10 updates.
  const int before = world.gameScreens.updates;
  world.harness.advanceFrames(10);
  EXPECT_EQ(world.gameScreens.updates - before, 10);
  ASSERT_TRUE(world.harness.click("gameLevelsBtn"));
  ASSERT_TRUE(world.until<LevelsScreen>());
  // Taken once the level selection is current, not at the click, because the game screen may still
  // be ticked during its exit.
  const int left = world.gameScreens.updates;
  world.harness.advanceFrames(30);
  EXPECT_EQ(world.gameScreens.updates, left);
}

// The engine is put together by hand here, since the parts must lack a maker for the game screen.
TEST(ScreenFlow, withoutAGameScreenPlayLandsOnTheMainMenuWithAnError) {
  World world;
  EngineParts parts;
  parts.makeSaveSystem = [&] { return world.save; };
  parts.makeGameLogic = [&] {
    world.logic = std::make_shared<FakeGameLogic>();
    return world.logic;
  };
  // The makers capture the world by reference and the engine is stored in the world, so the
  // helpers below find it as usual.
  world.engine = rt::make<Engine>(std::move(parts));
  world.harness.stage().addChild(world.engine);
  world.host.connect();
  world.passSplash();
  world.settle();
  ASSERT_TRUE(world.harness.click("playBtn"));
  // Long enough for the menu to leave and for a main menu to enter again after the failed change.
  world.settle(200);
  EXPECT_TRUE(world.currentAs<MenuScreen>());
  EXPECT_TRUE(world.harness.logged("no game screen"));
  EXPECT_TRUE(world.logic->built.empty());
}

// Each maker notes its call, so the list shows both the order and how often it ran.
TEST(EngineStartUp, opensTheHostConversationThenMakesTheRunsObjectsAndShowsTheSplash) {
  World world;
  std::vector<std::string> order;
  EngineParts parts;
  parts.makeSaveSystem = [&] {
    // Reading the game id inside the first maker proves that the host conversation was opened
    // before the save system was made.
    order.push_back(QVGameAPI::getInstance()->gameId() + " save");
    return world.save;
  };
  parts.makeGameLogic = [&] {
    order.push_back("logic");
    world.logic = std::make_shared<FakeGameLogic>();
    return world.logic;
  };
  world.engine = rt::make<Engine>(std::move(parts));
  // Construction alone starts nothing. The makers run when the engine is added to the stage.
  EXPECT_FALSE(Engine::screenManager());
  EXPECT_TRUE(order.empty());
  world.harness.stage().addChild(world.engine);
  EXPECT_EQ(order, (std::vector<std::string>{"com.quorvel.lumvar save", "logic"}));
  EXPECT_EQ(Engine::saveSystem(), world.save);
  EXPECT_EQ(Engine::gameLogic(), world.logic);
  ASSERT_TRUE(Engine::screenManager());
  // The cursor is the later child, so it is drawn above every screen.
  EXPECT_EQ(world.engine->getChildAt(0), Engine::screenManager());
  EXPECT_EQ(world.engine->getChildAt(1), Cursor::getCursor());
  EXPECT_TRUE(world.currentAs<SponsorSplashScreen>());

  // The game declared itself ready: the host's readiness completes the handshake.
  world.host.connect();
  ASSERT_EQ(world.host.commands.size(), 2u);
  EXPECT_EQ(world.host.commands[0].name, "qvLog");
  EXPECT_EQ(world.host.commands[0].args.at(0).toText(), "It is OK!");
  EXPECT_EQ(world.host.commands[1].name, "qvGameReady");

  // Moving the engine on the stage again starts nothing new.
  world.harness.stage().removeChild(world.engine);
  world.harness.stage().addChild(world.engine);
  // Still the two entries from the first time: no maker was called again.
  EXPECT_EQ(order.size(), 2u);

  // Moving the pointer out leaves the world without a reference. Once the stage lets go as well,
  // the reset destroys the engine, and the screen manager must disappear with it.
  auto engine = std::move(world.engine);
  world.harness.stage().removeChild(engine);
  engine.reset();
  EXPECT_FALSE(Engine::screenManager());
  // The world still shares ownership of the logic, so it has to release it before the accessor can
  // come back empty.
  world.logic.reset();
  EXPECT_FALSE(Engine::gameLogic());
}

TEST(EngineStartUp, theHostsPauseMutesAndItsResumeRestoresWithoutTouchingTheSwitch) {
  World world;
  world.startConnected();
  world.passSplash();
  world.settle();
  SoundsManager& sounds = world.logic->sounds;
  // Delivers the message straight to the entry point for container messages, with an empty
  // argument list.
  auto notify = [](const char* message) { QVGameAPI::__onContainerMessage(message, {}); };
  // Missing music reads as -1, which cannot be mistaken for the 0 of muted music.
  auto musicVolume = [&] { return sounds.music() ? sounds.music()->volume() : -1; };
  ASSERT_DOUBLE_EQ(musicVolume(), 0.5);

  notify(QVGameEvent::GAME_PAUSING);
  // The pause is sent twice and resumed once below: the mute is a state and not a count, so one
  // resume is enough.
  notify(QVGameEvent::GAME_PAUSING);
  EXPECT_TRUE(sounds.muted());
  // The mute and the player's switch are separate. The volume falls to 0 while the switch still
  // reads on.
  EXPECT_TRUE(sounds.soundIsOn());
  EXPECT_DOUBLE_EQ(musicVolume(), 0);
  notify(QVGameEvent::GAME_RESUMED);
  EXPECT_FALSE(sounds.muted());
  EXPECT_DOUBLE_EQ(musicVolume(), 0.5);
  // A resume with no pause before it must leave the volume where it is.
  notify(QVGameEvent::GAME_RESUMED);
  EXPECT_DOUBLE_EQ(musicVolume(), 0.5);

  // With the player's sound off, a pause and a resume leave it off.
  ASSERT_TRUE(world.harness.click("soundBtn"));
  notify(QVGameEvent::GAME_PAUSING);
  notify(QVGameEvent::GAME_RESUMED);
  EXPECT_FALSE(sounds.soundIsOn());
  // The mute is lifted by now, and the volume is 0 because of the switch alone.
  EXPECT_DOUBLE_EQ(musicVolume(), 0);
}

}  // namespace
}  // namespace game
