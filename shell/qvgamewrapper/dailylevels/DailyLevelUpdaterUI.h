#pragma once
// The screen shown while the daily levels download: a background picture, a progress bar and a skip
// button that dispatches "skip". Laid out for the 600x1024 portrait screen; on any other stage the
// whole screen is scaled to fit and centred so the bar and the button stay in sight, the picture's
// edges continued to the sides of a wider stage. Owned by the
// updater's run, which puts it on the stage and destroys it; loop thread only.
#include <memory>
#include <vector>

#include "rt/display/Container.h"
#include "rt/display/Shape.h"

namespace shell {

class DailyLevelUpdaterUI : public rt::Container {
public:
  static constexpr const char* EVENT_SKIP = "skip";
  static constexpr double DESIGN_WIDTH = 600;
  static constexpr double DESIGN_HEIGHT = 1024;
  static constexpr double BAR_X = 117;
  static constexpr double BAR_Y = 753;
  static constexpr double BAR_WIDTH = 288;
  static constexpr double BAR_HEIGHT = 33;
  static constexpr double SKIP_X = 415;
  static constexpr double SKIP_Y = 748;
  // The packaged pictures (drawn at build time from the game's art); plain shapes stand in without them.
  static constexpr const char* BACKGROUND_FILE = "dailylevels-background.png";
  static constexpr const char* SKIP_FILE = "dailylevels-skip.png";

  DailyLevelUpdaterUI();

  // Fits the screen to a stage of that size.
  void fitTo(double stageWidth, double stageHeight);
  void setProgress(double fraction);
  double progress() const { return progress_; }
  // Once; later calls do nothing.
  void destroy();

  const std::shared_ptr<rt::Container>& skipButton() const { return skipButton_; }
  const std::shared_ptr<rt::Shape>& progressBar() const { return bar_; }

private:
  std::shared_ptr<rt::Container> background_;
  std::shared_ptr<rt::Container> skipButton_;
  std::shared_ptr<rt::Shape> bar_;
  std::vector<std::shared_ptr<rt::DisplayObject>> sides_;
  double progress_ = 0;
  bool destroyed_ = false;
};

}  // namespace shell
