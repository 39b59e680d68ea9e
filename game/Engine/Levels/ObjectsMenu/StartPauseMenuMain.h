#pragma once
// The start/pause menu: the start and pause buttons (one of them on display, following the level's
// started flag) and the back button that undoes the newest placement. Every press raises a tutorial
// click. Owned by its level, placed at the level's origin. Loop thread only.
#include <memory>

#include "rt/display/Container.h"
#include "rt/display/MovieClip.h"

namespace game {

class Level;

class StartPauseMenuMain : public rt::Container {
public:
  static constexpr double BUTTON_X = 320;
  static constexpr double BUTTON_Y = 440;
  static constexpr double BUTTON_SIZE = 40;
  static constexpr double BACK_X = 262;

  explicit StartPauseMenuMain(std::weak_ptr<Level> level);
  ~StartPauseMenuMain() override;

  // The start button on display, the pause button off.
  void show();
  // The start, pause and back buttons off the display.
  void hide();
  // While the level is started the pause button shows, otherwise the start button.
  void checkPaused();
  // Back button on display (once), visible and listening; or, while on display, invisible and deaf.
  void showBackSteps();
  void hideBackSteps();

  const std::shared_ptr<rt::MovieClip>& startBtn() const { return start_; }
  const std::shared_ptr<rt::MovieClip>& pauseBtn() const { return pause_; }
  const std::shared_ptr<rt::MovieClip>& backBtn() const { return back_; }
  // Shown, visible and listening.
  bool backAvailable() const;

private:
  void onStartPause(const std::shared_ptr<rt::MovieClip>& button);
  void onBack();
  void tutorialClick(const std::shared_ptr<rt::MovieClip>& button, const char* text);

  std::shared_ptr<rt::MovieClip> start_;
  std::shared_ptr<rt::MovieClip> pause_;
  std::shared_ptr<rt::MovieClip> back_;
  std::weak_ptr<Level> level_;
};

}  // namespace game
