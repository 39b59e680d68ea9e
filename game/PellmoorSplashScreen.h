#pragma once
// The sponsor's animated splash clip: its timeline runs at 30 frames per second from frame 1 (the
// display's rate saved) to frame 55 (that rate given back), waits at frame 45 until its play button
// has been pressed, and carries the sponsor logo, the play button clip and the cat animation with
// their frame hooks. Owned by the sponsor splash screen; loop thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "rt/display/MovieClip.h"

namespace game {

class PellmoorSplashScreen : public rt::MovieClip {
public:
  static constexpr const char* SHOW_PLAY_BUTTON = "show-play-button";
  static constexpr const char* CONTINUE = "continue";
  static constexpr const char* RESET_FRAME_RATE = "reset-frameRate";
  static constexpr int WAIT_FRAME = 45;
  static constexpr int RESET_FRAME_RATE_FRAME = 55;
  static constexpr int CAT_DONE_FRAME = 75;
  static constexpr int BUTTON_REST_FRAME = 1;
  static constexpr int BUTTON_SHOWN_FRAME = 10;
  static constexpr int BUTTON_PRESSED_FRAME = 20;

  PellmoorSplashScreen();
  ~PellmoorSplashScreen() override;

  // Named children placed in the art.
  const std::shared_ptr<rt::MovieClip>& linkMC() const { return linkMC_; }
  const std::shared_ptr<rt::MovieClip>& playButton() const { return playButton_; }
  const std::shared_ptr<rt::MovieClip>& cat() const { return cat_; }

  std::uint32_t originalFrameRate() const { return originalFrameRate_; }
  std::uint32_t splashScreenFrameRate() const { return splashScreenFrameRate_; }
  // The sponsor's home page with the game's tracking query; prepared at frame 1, used by nothing.
  const std::string& link() const { return link_; }

private:
  void frameOne();
  void showPlayButton();
  void clickOnPlay();
  void continueToGame();
  void resetFPS();
  // Plays the play button on from where it has stopped; nothing while it plays.
  void triggerPlayButton();

  std::shared_ptr<rt::MovieClip> linkMC_;
  std::shared_ptr<rt::MovieClip> playButton_;
  std::shared_ptr<rt::MovieClip> cat_;
  std::uint32_t originalFrameRate_ = 0;
  std::uint32_t splashScreenFrameRate_ = 0;
  std::string link_;
  bool listening_ = false;
};

}  // namespace game
