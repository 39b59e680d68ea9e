#pragma once
// What the grid and the hero need from the level that owns them: the picked-up element and the
// element menu, the start/pause menu with its back button, the cursor, pausing, and sound. The level
// implements it; the grid and the hero hold it weakly and do nothing through it once it is gone.
// Loop thread only.
#include <memory>
#include <string>

namespace game {

class CellPropertie;
class Map;

class ILevel {
public:
  virtual ~ILevel() = default;

  // The element picked up from the element menu and not yet put down, or null.
  virtual std::shared_ptr<CellPropertie> selectedCellProperties() const = 0;
  virtual void setSelectedCellProperties(std::shared_ptr<CellPropertie> element) = 0;
  // The cursor drops the picked-up element's icon.
  virtual void removePropertieClip() = 0;
  // The element menu's button with that id gets one element back.
  virtual void addOne(int btnID) = 0;
  // The start/pause menu's back button: available (shown and armed) or not.
  virtual void showBackSteps() = 0;
  virtual void hideBackSteps() = 0;
  // Takes the start, pause and back buttons off the display (a hero has finished).
  virtual void hideStartPauseMenu() = 0;

  // The level's grid, or null while it has none.
  virtual Map* map() = 0;
  // Started becomes !paused; the walkers pause or resume; the start/pause menu shows the fitting button.
  virtual void setPaused(bool paused) = 0;
  // An effect of the sound manager by name ("jump_start", "land", "rotate", ...).
  virtual void playobjectSound(const std::string& name) = 0;
};

}  // namespace game
