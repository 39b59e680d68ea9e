#pragma once
// One level from its build to its end: owns the grid, the objects layer, the element menu, the
// start/pause menu and the tutorial (drawn in that order), shows and hides them in a fixed sequence,
// holds the started flag that gates the walk and the picked-up element, and answers the win. Built
// with create by the game logic, which owns it until the next build. Loop thread only.
#include <functional>
#include <memory>
#include <string>

#include "Engine/Levels/CellsMap/Place.h"
#include "Engine/Levels/ILevel.h"
#include "Engine/Levels/LevelTutorial.h"
#include "Engine/Levels/XMLPar/LevelDescription.h"
#include "rt/display/Container.h"

namespace game {

class Cell;
class CellPropertie;
class ObMenu;
class ObjectManager;
class StartPauseMenuMain;

class Level : public rt::Container, public ILevel {
  struct Key {};

public:
  static constexpr const char* COMPLETE = "COMPLETE";

  enum class Phase { DroppingIn, Appearing, Ready, Hiding, Hidden };

  // Builds the parts from the reader's description of level number (the grid starts dropping its
  // cells in at once). Throws rt::Error for a description the grid or the hero refuses.
  static std::shared_ptr<Level> create(const LevelDescription& description, int number);
  Level(Key, int number);
  ~Level() override;

  // The factory that gives every later build its tutorial; empty: levels have none.
  static void setTutorialFactory(TutorialFactory factory);

  void Show();
  void Hide();
  // One frame of the walk; nothing unless started.
  void update();

  bool started() const { return started_; }
  bool showed() const { return showed_; }
  Phase phase() const { return phase_; }
  // From the first moment of the hide on.
  bool hiding() const { return phase_ == Phase::Hiding || phase_ == Phase::Hidden; }
  // A hero has landed on its exit and the layer declared the level won.
  bool won() const { return won_; }
  int number() const { return number_; }

  std::shared_ptr<CellPropertie> getCellProperties(Place p) const;
  std::shared_ptr<Cell> getMapCell(Place p) const;
  bool checkCell(Place p) const;

  ObjectManager* objectsManager() const { return objects_.get(); }
  ObMenu* obMenu() const { return menu_.get(); }
  StartPauseMenuMain* startPauseMenu() const { return startPause_.get(); }
  LevelTutorial* tutorial() const { return tutorial_.get(); }
  const std::shared_ptr<Map>& grid() const { return grid_; }

  // The game logic's answers: a won level (called with the level's number, before the hide starts)
  // and the countdown reaching an advert when the menus appear.
  void setOnWon(std::function<void(int)> fn) { onWon_ = std::move(fn); }
  void setOnAdvertDue(std::function<void()> fn) { onAdvertDue_ = std::move(fn); }
  void setSoundPlayer(std::function<void(const std::string&)> fn) { sound_ = std::move(fn); }

  // Implements ILevel.
  std::shared_ptr<CellPropertie> selectedCellProperties() const override { return selected_; }
  void setSelectedCellProperties(std::shared_ptr<CellPropertie> element) override { selected_ = std::move(element); }
  void removePropertieClip() override;
  void addOne(int btnID) override;
  void showBackSteps() override;
  void hideBackSteps() override;
  void hideStartPauseMenu() override;
  Map* map() override { return grid_.get(); }
  void setPaused(bool paused) override;
  void playobjectSound(const std::string& name) override;

private:
  void build(const LevelDescription& description);
  void onGridShowed();
  void onObjectsShowed();
  void onObjectsHidden();
  void onGridHidden();
  void onLayerCompleted();
  void raiseComplete();

  int number_;
  Phase phase_ = Phase::DroppingIn;
  bool started_ = false;
  bool showed_ = false;
  bool completeRaised_ = false;
  bool showRequested_ = false;
  bool gridShowed_ = false;
  bool won_ = false;
  std::shared_ptr<CellPropertie> selected_;
  std::shared_ptr<Map> grid_;
  std::shared_ptr<ObjectManager> objects_;
  std::shared_ptr<ObMenu> menu_;
  std::shared_ptr<StartPauseMenuMain> startPause_;
  std::shared_ptr<LevelTutorial> tutorial_;
  std::function<void(int)> onWon_;
  std::function<void()> onAdvertDue_;
  std::function<void(const std::string&)> sound_;

  static TutorialFactory tutorialFactory_;
};

}  // namespace game
