#pragma once
// The figure that walks a level on its own: one cell per step in its direction, turning clockwise
// when the way ahead is blocked, reacting to the element of every cell it arrives on. A state
// machine stepped once per display frame by the level's objects layer while the level is started;
// value animations and its clip player's last-frame actions move it on between steps. Owned by the
// objects layer; built with create; reads the grid through its level. Loop thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "ClipPlayer.h"
#include "Engine/Levels/CellsMap/Place.h"
#include "rt/display/Container.h"

namespace game {

class Cell;
class CellPropertie;
class ILevel;
class Map;
class TeleportProperties;
class TransporterProperties;

class Hero : public rt::Container {
  struct Key {};

public:
  static constexpr const char* MOVE_COMPLETE = "move_complete";
  static constexpr const char* LEVEL_COMPLETED = "LEVEL_COMPLETED";
  static constexpr const char* SHOWED = "SHOWED";
  static constexpr const char* HIDED = "HIDED";
  // Clip frames per display frame.
  static constexpr double TIMEOUT_TIME = 0.4;
  static constexpr double DOWN_SHIFTING_DISTANCE = 10;
  static constexpr double DOWN_SHIFTING_TIME = 0.1;
  static constexpr double UP_SHIFTING_TIME = 0.2;
  static constexpr double STEP_DELAY = 0.1;
  static constexpr double STEP_TIME = 0.25;
  static constexpr double RIDE_DELAY = 0.1;
  static constexpr double RIDE_TIME = 0.3;

  enum class State { None, GetNextAction, FindDirection, Rotate, StartMoving, Moving, EndMoving, Wait, Transport,
                     PrepareTeleport, Teleport, Dying };

  // A hero on (x, y) facing direction. Throws rt::Error for a place outside the field or a direction
  // outside 0..3.
  static std::shared_ptr<Hero> create(int x, int y, int direction, int color);
  Hero(Key, int x, int y, int direction, int color);
  ~Hero() override;

  // The level whose grid it walks, whose pause it follows and whose sounds it requests.
  void setLevel(std::weak_ptr<ILevel> level) { level_ = std::move(level); }

  // One step of the state machine.
  void update();
  // Look for the next step at the next update.
  void go() { state_ = State::GetNextAction; }
  // Appearance and disappearance; "SHOWED" and "HIDED" at the end of their clips.
  void Show();
  void Hide();
  void paused(bool paused);
  // Back to the start cell and direction; closes coloured walls, sets keys back, frees every cell
  // and pauses the level.
  void toStartCell();

  int heroColor() const { return color_; }
  bool ended() const { return ended_; }
  const std::shared_ptr<ClipPlayer>& clipPlayer() const { return clipPlayer_; }

  Place cellPosition() const { return cellPosition_; }
  int movingSide() const { return movingSide_; }
  Place nextCell() const { return nextCell_; }
  Place startCell() const { return startCell_; }
  int startSide() const { return startSide_; }
  State state() const { return state_; }
  // The state's name as the walk describes it ("get_next_action", "moving", ...; empty before go).
  std::string stateName() const;

  // The clip player's key of a direction's clip: base key plus ending ("vertical_death").
  static std::string clipKey(int direction, const std::string& ending);

private:
  void buildClips();
  Map* map() const;
  std::shared_ptr<Cell> cellAt(Place p) const;
  bool isOpen(Place p) const;
  void sound(const char* name) const;
  double xOf(Place p) const;
  double yOf(Place p) const;
  void standOn(Place p);

  int searchDirection() const;
  void showWalkClip(int direction);
  void playClip(const std::string& ending);

  void startStep();
  void endStep(Place target);
  void bounceUp(Place target);
  void applyLanding();
  void startTeleport(const TeleportProperties& teleport);
  std::shared_ptr<Cell> findPartner(int teleportNum) const;
  void startRide(const TransporterProperties& belt);

  // Last-frame actions of the clips.
  void endDeath();
  void endAppearance();
  void endDisAppearance();
  void teleport();
  void endTeleport();

  Place cellPosition_;
  int movingSide_;
  int color_;
  Place startCell_;
  int startSide_;
  Place nextCell_;
  State state_ = State::None;
  bool ended_ = false;
  // The direction found by the last turn search, set at the following "rotate".
  int foundSide_ = NO_DIRECTION;
  // The facing of the clips shown; stays when the direction is NO_DIRECTION.
  int clipSide_;
  int teleportNum_ = 0;
  // Pause bookkeeping: whether the clip was playing when the pause stopped it, and which one.
  bool paused_ = false;
  bool resumeClip_ = false;
  std::uint64_t pausedGeneration_ = 0;
  std::shared_ptr<ClipPlayer> clipPlayer_;
  std::weak_ptr<ILevel> level_;
};

}  // namespace game
