// In the desktop build the game's leaderboard and achievement requests reach no service: they put a
// test text into "testingMessage" and show the overlays of location "message".
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "assets/AssetLibrary.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/gameservices/GameServiceFactory.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/overlays/OverlayManager.h"
#include "qvgamewrapper/overlays/XMLOverlay.h"
#include "rt/display/TextField.h"

namespace shell::testing {
namespace {

TEST(LeaderboardMessageTest, aLeaderboardRequestFromTheGameInTheDesktopBuildShowsTheMessageOverlays) {
  HostFixture fixture;
  ShellServices::current().gameServices = std::make_shared<GameServiceFactory>();
  // Google Play is configured, but the desktop build never reaches it.
  fixture.startAndLoad({{"ctx", "desktop"}, {"spl", "false"}, {"goo", "level3,CgkI3"}});
  auto cls = fixture.apiClass();
  ASSERT_TRUE(cls);
  const std::size_t start = fixture.trace->size();
  cls->call("apiCall", {rt::Value("displayScoreboard"), rt::Value("level3")});

  EXPECT_EQ(GameConfig::get("testingMessage"),
            "Display Leaderboard with id:\nlevel3\n\nThe actual leaderboard system used will vary by environment.");
  std::vector<std::string> overlays;
  for (std::size_t i = start; i < fixture.trace->size(); ++i)
    if ((*fixture.trace)[i].rfind("overlays.", 0) == 0) overlays.push_back((*fixture.trace)[i]);
  EXPECT_EQ(overlays, std::vector<std::string>{"overlays.location message"});
  EXPECT_EQ(fixture.host().getGameServicesName(), "GooglePlayGameServices");

  cls->call("apiCall", {rt::Value("submitScore"), rt::Value("level3"), rt::Value(120), rt::Value("")});
  EXPECT_EQ(GameConfig::get("testingMessage"),
            "Submitting score of:120\n with leaderboard id:level3\n\n If you want to display a leaderboard you must "
            "call displayScoreboard");
}

#ifdef LUMVAR_MESSAGE_GAME

// The packaged "message" overlay, shown?
std::shared_ptr<XMLOverlay> shownMessage() {
  if (!OverlayManager::exists()) return nullptr;
  for (const auto& overlay : OverlayManager::getInstance().overlayList())
    if (overlay->overlayName == "message" && overlay->showing()) return overlay;
  return nullptr;
}

// Every text on display under the object, joined.
std::string textsUnder(const rt::DisplayObject& object) {
  std::string out;
  if (auto field = dynamic_cast<const rt::TextField*>(&object)) out += field->text() + "\n";
  if (auto container = dynamic_cast<const rt::Container*>(&object))
    for (const auto& child : container->children()) out += textsUnder(*child);
  return out;
}

struct FreshPromotions {
  FreshPromotions() { reset(); }
  ~FreshPromotions() { reset(); }
  static void reset() {
    OverlayManager::reset();
    AssetLibrary::reset();
    ActionManager::reset();
  }
};

// The real game at its main menu asks the host for a leaderboard: the desktop build shows its note in
// the packaged "message" overlay over the game, and a tap takes it away.
TEST(LeaderboardMessageTest, theDesktopShowsTheGamesLeaderboardRequestInTheMessageOverlay) {
  FreshPromotions fresh;
  HostFixture fixture(LUMVAR_MESSAGE_GAME);
  std::filesystem::copy_file(std::filesystem::path(LUMVAR_PACKAGED_DATA) / "message.dat",
                             fixture.appDirectory / "message.dat", std::filesystem::copy_options::overwrite_existing);
  ShellServices::current().overlays = std::make_shared<OverlayManagerService>();
  ShellServices::current().gameServices = std::make_shared<GameServiceFactory>();
  rt::testing::Harness& harness = fixture.harness;
  AppController& app = fixture.startAndLoad({{"ctx", "desktop"}, {"spl", "false"}, {"ovr", "message"}});
  ASSERT_TRUE(app.gameWrapper->gameLoader() && app.gameWrapper->gameLoader()->visible());
  // Past the sponsor splash to the main menu, as a player taps Play.
  ASSERT_TRUE(harness.advanceUntil(
      [&] { return fixture.traced("log: Game state is:main_menu") || (harness.click("playButton") && false); }, 900));
  harness.advanceFrames(60);
  ASSERT_FALSE(shownMessage());

  // The game's call by name, on the host object the game holds.
  auto cls = fixture.apiClass();
  ASSERT_TRUE(cls);
  const rt::Value host = cls->get("wrapperAPI");
  ASSERT_TRUE(host.isObject());
  host.asObject()->call("displayScoreboard", {rt::Value("level1")});
  const std::string note =
      "Display Leaderboard with id:\nlevel1\n\nThe actual leaderboard system used will vary by environment.";
  EXPECT_EQ(GameConfig::get("testingMessage"), note);
  ASSERT_TRUE(harness.advanceUntil([] { return shownMessage() != nullptr; }, 600));
  harness.advanceFrames(30);
  const std::string shown = textsUnder(harness.stage());
  EXPECT_NE(shown.find("Display Leaderboard with id:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("level1"), std::string::npos) << shown;
  harness.writePng("leaderboard-message.png");

  ASSERT_TRUE(harness.click("closeMessage"));
  EXPECT_FALSE(shownMessage());
}

#endif

}  // namespace
}  // namespace shell::testing
