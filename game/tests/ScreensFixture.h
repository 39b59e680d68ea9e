#pragma once
// Test helpers for the engine and the screens: a game logic and a save system that record what the
// screens ask of them, a stand-in game screen, a host that records commands and calls by name, and a
// world that starts the real engine headlessly at 60 frames per second with a recording sound device,
// and the pixels a drawn frame shows of one object, with the check that a sound button draws the switch.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/IGameLogic.h"
#include "Engine/ISaveSystem.h"
#include "Engine/Levels/ObjectsMenu/Cursor.h"
#include "GameLogic/SoundsManager.h"
#include "MenuSystem/HostCalls.h"
#include "MenuSystem/MenuElements/MenuButton.h"
#include "MenuSystem/ScreenManager.h"
#include "MenuSystem/Screens/BaseScreen.h"
#include "SponsorSplashScreen.h"
#include "art/ScreenArt.h"
#include "qvgameapi/QVGameAPI.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/render/StageRenderer.h"
#include "rt/testing/Harness.h"
#include "rt/testing/RecordingSound.h"
#include "rt/value/ScriptObject.h"

namespace game::testing {

class FakeGameLogic : public IGameLogic {
public:
  SoundsManager sounds;
  int level = 1;
  std::vector<int> built;

  SoundsManager& soundsManager() override { return sounds; }
  int currentLevelNumber() const override { return level; }
  void setCurrentLevelNumber(int n) override { level = n; }
  void fastChangeLevel(int n) override {
    level = n;
    built.push_back(n);
  }
};

class FakeSaveSystem : public ISaveSystem {
public:
  int highestOpen = 1;
  bool isOpen(int n) const override { return n <= highestOpen; }
};

// What the stand-in game screens did, across all of them.
struct GameScreenLog {
  int built = 0;
  int shown = 0;
  int updates = 0;
  int exits = 0;
};

// Stands in for the game screen: a levels button, "playing" on Show, and an exit that ends a little
// later (as the level's hide would), once however often it is asked.
class PlaceholderGameScreen : public BaseScreen {
public:
  static constexpr double EXIT_MS = 400;

  PlaceholderGameScreen(std::weak_ptr<ScreenManager> manager, GameScreenLog& log) : log_(log) {
    setName("placeholderGameScreen");
    ++log_.built;
    levels = rt::make<MenuButton>("gameLevelsBtn", art::makeCaptionButton("Levels", art::ButtonColor::Green), [manager] {
      if (auto m = manager.lock()) m->changeToLevelsScreen();
    });
    levels->setPosition(540, 22);
    addElement(levels);
  }
  void Show() override {
    BaseScreen::Show();
    scaleToModule();
    ++log_.shown;
    host::reportGameState(QVGameAPI::GAMESTATE_PLAYING);
  }
  void Hide() override {
    if (exiting_) return;
    exiting_ = true;
    ++log_.exits;
    auto weak = weakSelf<PlaceholderGameScreen>();
    rt::Runtime::current().loop().setTimeout(EXIT_MS, [weak] {
      if (auto screen = weak.lock()) screen->Hided();
    });
  }
  void update() override { ++log_.updates; }

  std::shared_ptr<MenuButton> levels;

private:
  GameScreenLog& log_;
  bool exiting_ = false;
};

struct Command {
  std::string name;
  rt::ValueList args;
};

// The host: records commands and the by-name calls the screens make.
class FakeHost {
public:
  std::vector<Command> commands;
  // "state main_menu", "ad  " (location and extra), each with the number of music starts so far.
  std::vector<std::string> calls;
  std::function<int()> musicStarts = [] { return 0; };
  std::shared_ptr<rt::ScriptObject> object = rt::ScriptObject::create("GameWrapper");

  FakeHost() {
    object->defineFunction("reportGameState", [this](const rt::ValueList& args) {
      calls.push_back("state " + args.at(0).toText());
      return rt::Value();
    });
    object->defineFunction("showAdvertisement", [this](const rt::ValueList& args) {
      calls.push_back("ad " + args.at(0).toText() + "|" + args.at(1).toText());
      return rt::Value();
    });
  }
  // Writes the host object and the switch into the API class and declares the host ready.
  void connect(bool showMoreGamesButtons = false) {
    QVGameAPI::wrapperAPI = rt::Value(object);
    if (QVGameAPI::config) QVGameAPI::config->showMoreGamesButtons = showMoreGamesButtons;
    QVGameAPI::__containerReady(rt::Callback([this](const rt::ValueList& args) {
      commands.push_back({args.at(0).asText(), args.at(2).asList()});
    }));
  }
  std::vector<std::string> commandNames() const {
    std::vector<std::string> names;
    for (const auto& c : commands) names.push_back(c.name);
    return names;
  }
  std::vector<std::string> states() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind("state ", 0) == 0) out.push_back(c.substr(6));
    return out;
  }
};

// The real engine on a headless stage at 60 frames per second, with fakes for what it is given.
class World {
public:
  explicit World(rt::RuntimeOptions options = logicOnlyOptions()) : harness(1024, 600, options) {
    QVGameAPI::resetClassState();
    Cursor::reset();
    harness.stage().setFrameRate(60);
    auto recording = std::make_unique<rt::testing::RecordingSound>();
    sound = recording.get();
    harness.runtime().setSound(std::move(recording));
  }
  ~World() {
    if (engine && engine->parent()) engine->parent()->removeChild(engine);
    engine.reset();
    Cursor::reset();
    QVGameAPI::resetClassState();
  }

  static rt::RuntimeOptions logicOnlyOptions() {
    rt::RuntimeOptions options;
    options.renderFrames = false;
    return options;
  }

  // Makes the engine and puts it on the stage (which starts it); the host is not ready yet.
  void start() {
    EngineParts parts;
    parts.makeSaveSystem = [this] { return save; };
    parts.makeGameLogic = [this] {
      logic = std::make_shared<FakeGameLogic>();
      return logic;
    };
    parts.makeGameScreen = [this](const std::shared_ptr<ScreenManager>& manager) -> std::shared_ptr<BaseScreen> {
      return rt::make<PlaceholderGameScreen>(manager, gameScreens);
    };
    engine = rt::make<Engine>(std::move(parts));
    harness.stage().addChild(engine);
  }
  void startConnected(bool showMoreGamesButtons = false) {
    start();
    host.musicStarts = [this] { return musicStarts(); };
    host.connect(showMoreGamesButtons);
  }

  ScreenManager& manager() { return *Engine::screenManager(); }
  std::shared_ptr<BaseScreen> current() { return Engine::screenManager()->currentScreen(); }
  template <class T>
  std::shared_ptr<T> currentAs() {
    return std::dynamic_pointer_cast<T>(current());
  }
  template <class T>
  bool until(int maxFrames = 600) {
    return harness.advanceUntil([this] { return currentAs<T>() != nullptr; }, maxFrames);
  }

  // Plays the splash through: the play button comes into view, is pressed, the splash ends.
  void passSplash() {
    auto splash = currentAs<SponsorSplashScreen>();
    ASSERT_TRUE(splash);
    auto button = splash->splash()->playButton();
    ASSERT_TRUE(harness.advanceUntil([&] { return button->currentFrame() == 10 && !button->isPlaying(); }, 600));
    ASSERT_TRUE(harness.click("playButton"));
    ASSERT_TRUE(harness.advanceUntil([&] { return currentAs<SponsorSplashScreen>() == nullptr; }, 600));
  }
  // Lets every running animation end.
  void settle(int frames = 150) { harness.advanceFrames(frames); }

  // "play main" or "play background" for each music start recorded since the last clearSounds.
  std::vector<std::string> musicPlays() const {
    std::vector<std::string> out;
    for (const auto& call : sound->calls())
      if (call.kind == rt::testing::SoundCall::Kind::Play && !SoundsManager::isEffect(call.name))
        out.push_back(call.name);
    return out;
  }
  int musicStarts() const { return static_cast<int>(musicPlays().size()); }
  void clearRecords() {
    sound->clearCalls();
    host.calls.clear();
    host.commands.clear();
  }

  rt::testing::Harness harness;
  rt::testing::RecordingSound* sound = nullptr;
  std::shared_ptr<FakeSaveSystem> save = std::make_shared<FakeSaveSystem>();
  std::shared_ptr<FakeGameLogic> logic;
  GameScreenLog gameScreens;
  FakeHost host;
  std::shared_ptr<Engine> engine;
};

// The pixels of an object's box in the frame the loop draws next, as a window shows it (damaged
// parts only, no full repaint first), read back through a PNG in the test output folder.
inline std::vector<std::uint32_t> drawnPixels(rt::testing::Harness& harness, const rt::DisplayObject& object,
                                              const std::string& file) {
  harness.advanceFrames(1);
  const std::string path = rt::testing::Harness::outputPath(file);
  std::vector<std::uint32_t> pixels;
  if (!harness.runtime().renderer().writePng(path)) return pixels;
  const auto picture = rt::BitmapData::load(path);
  if (!picture) return pixels;
  const rt::Rect box = object.getBounds(&harness.stage());
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.right()); ++x)
      pixels.push_back(picture->getPixel32(x, y));
  return pixels;
}

// A sound button clicked from sound on to off and back: off is a picture of its own (a good part of
// the button's pixels change), and on again looks as on did. The pointer waits away from the button
// so that no pressed look is in the pictures.
inline void expectTheSwitchDrawn(rt::testing::Harness& harness, const rt::DisplayObject& button,
                                 const SoundsManager& sounds) {
  const auto picture = [&](const char* file) {
    harness.moveTo(1000, 590);
    return drawnPixels(harness, button, file);
  };
  ASSERT_TRUE(sounds.soundIsOn() && sounds.soundFXIsOn());
  const auto on = picture("sound-button-on.png");
  ASSERT_TRUE(harness.click(button));
  ASSERT_FALSE(sounds.soundIsOn() || sounds.soundFXIsOn());
  const auto off = picture("sound-button-off.png");
  ASSERT_FALSE(on.empty());
  ASSERT_EQ(on.size(), off.size());
  int differ = 0;
  for (std::size_t i = 0; i < on.size(); ++i) differ += on[i] != off[i];
  EXPECT_GT(differ, static_cast<int>(on.size()) / 4) << "of " << on.size() << " pixels";
  ASSERT_TRUE(harness.click(button));
  EXPECT_EQ(picture("sound-button-on-again.png"), on);
}

}  // namespace game::testing
