#pragma once
// What a level needs from its tutorial: a display layer above the menus that it puts on display with
// its first step and fades out when the level hides. The tutorial implements it; a level gets one
// from the factory installed with Level::setTutorialFactory (none installed: the level has no
// tutorial). Owned by its level. Loop thread only.
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Levels/XMLPar/LevelDescription.h"
#include "rt/display/Container.h"

namespace game {

class Map;
class ObMenu;
class StartPauseMenuMain;

class LevelTutorial : public rt::Container {
public:
  ~LevelTutorial() override = default;

  // The level has put the tutorial on display: show the first step.
  virtual void showFirstStep() = 0;
  // The level starts to hide: fade the current step out.
  virtual void fadeOut() = 0;
};

// Builds a level's tutorial from its steps, given the sources of its clicks (the element menu, the
// grid and the start/pause menu raise "CLICK" TutorialEvents on themselves). May return null.
using TutorialFactory = std::function<std::shared_ptr<LevelTutorial>(
    const std::vector<TutorialStepDescription>& steps, const std::shared_ptr<ObMenu>& menu,
    const std::shared_ptr<Map>& grid, const std::shared_ptr<StartPauseMenuMain>& startPauseMenu)>;

}  // namespace game
