// In the desktop build the game's leaderboard and achievement requests reach no service: they put a
// test text into "testingMessage" and show the overlays of location "message".
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/gameservices/GameServiceFactory.h"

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

}  // namespace
}  // namespace shell::testing
