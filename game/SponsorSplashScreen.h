#pragma once
// The game's first screen: plays the sponsor's splash clip and, once the clip has reached its last
// frame, asks for the main menu. Its exit ends within Hide. Built once by the screen manager at its
// construction; loop thread only. Reports no game state and plays no music.
#include <memory>

#include "MenuSystem/Screens/BaseScreen.h"
#include "PellmoorSplashScreen.h"

namespace game {

class ScreenManager;

class SponsorSplashScreen : public BaseScreen {
public:
  // Builds the splash clip and starts it from frame 1 (which saves the display's frame rate).
  explicit SponsorSplashScreen(std::weak_ptr<ScreenManager> manager);
  ~SponsorSplashScreen() override;

  // Implements BaseScreen.
  void Show() override;
  void Hide() override;

  const std::shared_ptr<PellmoorSplashScreen>& splash() const { return splash_; }

private:
  std::weak_ptr<ScreenManager> manager_;
  std::shared_ptr<PellmoorSplashScreen> splash_;
};

}  // namespace game
