#pragma once
// The tutorial of one level build: its steps, the step it waits at, and the clip on display. It watches
// the tutorial clicks of the element menu, the grid and the start/pause menu of its level (only when it
// has steps) and, on the click the current step waits for, fades that step's clip out and the next
// one in; the clicks themselves do their ordinary work. Clicks count only while the tutorial is shown,
// so a click on a cell that is still dropping in ends no step. Built with create by the level (through
// factory), owned by it and dropped with it; loop thread only.
#include <memory>
#include <optional>
#include <vector>

#include "Engine/Levels/LevelTutorial.h"
#include "Engine/Tutorial/TutorialTerms.h"
#include "rt/events/EventDispatcher.h"

namespace game {

class Map;
class ObMenu;
class StartPauseMenuMain;
class TutorialEvent;

class TutorialMain : public LevelTutorial {
  struct Key {};

public:
  static std::shared_ptr<TutorialMain> create(std::vector<TutorialTerms> steps, const std::shared_ptr<ObMenu>& menu,
                                              const std::shared_ptr<Map>& grid,
                                              const std::shared_ptr<StartPauseMenuMain>& startPauseMenu);
  // What the level installs (Level::setTutorialFactory): a tutorial with new clips for every build.
  static TutorialFactory factory();

  TutorialMain(Key, std::vector<TutorialTerms> steps);
  ~TutorialMain() override;

  // Puts the current clip on display and fades it in, unless it is there already; a clip that is
  // fading out because the tutorial was hidden fades back in.
  void Show();
  // Fades the current clip out when it is on display, and takes it off the display at the end.
  void Hide();
  // Moves to step n: fades the current clip out (if it is on display) and, when that has ended, puts
  // the clip of step n on display and fades it in; past the last step nothing more is shown.
  void changeClip(int n);

  const std::vector<TutorialTerms>& steps() const { return steps_; }
  // The step whose click is awaited; the number of steps once the last has been passed.
  int currentStep() const { return step_; }
  // The clip of the step on display or about to be; null when there is none (no steps, or finished).
  const std::shared_ptr<TutorialClip>& currentClip() const { return current_; }
  // Between Show and Hide.
  bool shown() const { return shown_; }

  // Implements LevelTutorial.
  void showFirstStep() override { Show(); }
  void fadeOut() override { Hide(); }

private:
  void listenTo(const std::shared_ptr<rt::DisplayObject>& source);
  void onClick(const TutorialEvent& click);
  bool currentOnDisplay() const;
  // The current clip has faded out: off the display, and on to the step a change waits for.
  void onFadedOut();
  void finishChange();

  std::vector<TutorialTerms> steps_;
  int step_ = 0;
  std::shared_ptr<TutorialClip> current_;
  bool shown_ = false;
  // The current clip is fading out and will leave the display at the end.
  bool fadingOut_ = false;
  // The step a change of clip goes to once the fade-out has ended.
  std::optional<int> changeTo_;
  std::vector<rt::ScopedListener> sources_;
};

}  // namespace game
