/*
 * Takes one level through its phases, from the drop-in to COMPLETE. The parts raise events when
 * their animations end, and the handlers here check the phase before they start the next part:
 * grid, objects, then menus on the way in, and objects, then grid on the way out. Show and the end
 * of the grid's drop-in may come in either order, and the later of the two moves the level on. An
 * event that arrives in the wrong phase is dropped.
 */
#include "Engine/Levels/Level.h"

#include "Constants.h"
#include "Engine/Levels/CellsMap/Cell.h"
#include "Engine/Levels/CellsMap/CellProperties/EmptyPropertie.h"
#include "Engine/Levels/CellsMap/Map.h"
#include "Engine/Levels/LevelBuilder.h"
#include "Engine/Levels/ObjectsMenu/Cursor.h"
#include "Engine/Levels/ObjectsMenu/ObMenu.h"
#include "Engine/Levels/ObjectsMenu/StartPauseMenuMain.h"
#include "ObjectManager.h"
#include "Objects/Hero.h"
#include "rt/core/Runtime.h"
#include "rt/loop/Loop.h"

namespace game {

TutorialFactory Level::tutorialFactory_;

std::shared_ptr<Level> Level::create(const LevelDescription& description, int number) {
  // Building is a second step because build needs shared_from_this, which works only once a
  // shared_ptr owns the level.
  auto level = rt::make<Level>(Key{}, number);
  level->build(description);
  return level;
}

Level::Level(Key, int number) : number_(number) { setName("Level"); }

Level::~Level() = default;

void Level::setTutorialFactory(TutorialFactory factory) { tutorialFactory_ = std::move(factory); }

void Level::build(const LevelDescription& description) {
  auto self = std::static_pointer_cast<Level>(shared_from_this());
  std::weak_ptr<Level> weakSelf = self;
  std::weak_ptr<ILevel> asLevel = std::static_pointer_cast<ILevel>(self);

  grid_ = Map::create(LevelBuilder::cells(description.cells), asLevel);
  // The listeners hold the level weakly: the level owns the grid and the objects layer, so a
  // strong capture would form a cycle that keeps them all alive.
  grid_->addEventListener("SHOWED", [weakSelf](rt::Event&) {
    if (auto l = weakSelf.lock()) l->onGridShowed();
  });
  grid_->addEventListener("HIDED", [weakSelf](rt::Event&) {
    if (auto l = weakSelf.lock()) l->onGridHidden();
  });

  objects_ = rt::make<ObjectManager>();
  auto heroes = LevelBuilder::objects(description.objects);
  for (auto& hero : heroes) hero->setLevel(asLevel);
  objects_->AddObjects(std::move(heroes));
  objects_->addEventListener(ObjectManager::SHOWED, [weakSelf](rt::Event&) {
    if (auto l = weakSelf.lock()) l->onObjectsShowed();
  });
  objects_->addEventListener(ObjectManager::HIDED, [weakSelf](rt::Event&) {
    if (auto l = weakSelf.lock()) l->onObjectsHidden();
  });
  objects_->addEventListener(ObjectManager::LEVEL_COMPLETED, [weakSelf](rt::Event&) {
    if (auto l = weakSelf.lock()) l->onLayerCompleted();
  });

  menu_ = rt::make<ObMenu>(LevelBuilder::menu(description.elems), asLevel);
  startPause_ = rt::make<StartPauseMenuMain>(weakSelf);
  if (tutorialFactory_) tutorial_ = tutorialFactory_(description.tutor, menu_, grid_, startPause_);
}

// The grid has been dropping since build and may land before this call; gridShowed_ remembers
// that, and the sequence then goes on at once. Repeated calls do nothing.
void Level::Show() {
  if (phase_ != Phase::DroppingIn || showRequested_) return;
  showRequested_ = true;
  addChild(grid_);
  if (gridShowed_) onGridShowed();
}

void Level::onGridShowed() {
  gridShowed_ = true;
  if (!showRequested_ || phase_ != Phase::DroppingIn) return;
  // Set before Show, since onObjectsShowed accepts its event only in this phase, even if it is
  // raised during the call.
  phase_ = Phase::Appearing;
  addChild(objects_);
  objects_->Show();
}

void Level::onObjectsShowed() {
  if (phase_ != Phase::Appearing) return;
  phase_ = Phase::Ready;
  showed_ = true;
  addChild(menu_);
  menu_->Show();
  addChild(startPause_);
  startPause_->show();
  if (tutorial_) {
    addChild(tutorial_);
    tutorial_->showFirstStep();
  }
  // A win below the last level takes one off levelsForAD, so a counter at 1 drops to 0 and the
  // next level to become ready calls the advert handler. The counter is refilled even when no
  // handler is set.
  if (Constants::levelsForAD <= 0) {
    if (onAdvertDue_) onAdvertDue_();
    Constants::levelsForAD = Constants::levelsCOUNTTOAD;
  }
}

void Level::Hide() {
  if (hiding()) return;
  const bool wasReady = phase_ == Phase::Ready;
  phase_ = Phase::Hiding;
  showed_ = false;
  completeRaised_ = false;
  // Nothing placed or picked up changes from here on: an element picked up now would stay on the
  // cursor over the screens that follow, until some later level is built.
  grid_->setMouseChildren(false);
  menu_->setMouseChildren(false);
  if (tutorial_) tutorial_->fadeOut();
  if (!wasReady) {
    // Still dropping in or appearing: the sequence has nothing to wait for, so the level leaves at
    // once. Its completion is raised on the next turn of the loop, after the caller has had the
    // chance to listen for it.
    for (auto* part : {static_cast<rt::DisplayObject*>(objects_.get()), static_cast<rt::DisplayObject*>(grid_.get()),
                       static_cast<rt::DisplayObject*>(menu_.get()), static_cast<rt::DisplayObject*>(startPause_.get()),
                       static_cast<rt::DisplayObject*>(tutorial_.get())})
      if (part && part->parent() == this) removeChild(part);
    for (auto& hero : objects_->objects()) hero->clipPlayer()->reset();
    // From here on, a drop-in or appearance event still on its way finds the wrong phase and
    // cannot bring the parts back.
    phase_ = Phase::Hidden;
    std::weak_ptr<Level> weakSelf = std::static_pointer_cast<Level>(shared_from_this());
    rt::Runtime::current().loop().post([weakSelf] {
      if (auto l = weakSelf.lock()) l->raiseComplete();
    });
    return;
  }
  objects_->Hide();
}

// The parent test lets just the first event through, since that one removes the layer. The menus
// go as the grid starts to fall, without waiting for it to finish.
void Level::onObjectsHidden() {
  if (phase_ != Phase::Hiding || objects_->parent() != this) return;
  removeChild(objects_);
  grid_->hide();
  if (menu_->parent() == this) removeChild(menu_);
  startPause_->hide();
  if (startPause_->parent() == this) removeChild(startPause_);
  if (tutorial_ && tutorial_->parent() == this) removeChild(tutorial_);
}

void Level::onGridHidden() {
  if (phase_ != Phase::Hiding) return;
  if (grid_->parent() == this) removeChild(grid_);
  phase_ = Phase::Hidden;
  raiseComplete();
}

void Level::raiseComplete() {
  if (completeRaised_) return;
  completeRaised_ = true;
  // Keeps the level alive if a COMPLETE listener drops its last owner.
  auto keep = shared_from_this();
  dispatchEvent(COMPLETE);
}

// A win below LEVELS_COUNT counts towards the advert and hides the level; the last level only
// reports its number and stays up. onWon_ may release the level before Hide runs, hence the local
// reference.
void Level::onLayerCompleted() {
  auto keep = shared_from_this();
  won_ = true;
  if (number_ < Constants::LEVELS_COUNT) {
    --Constants::levelsForAD;
    if (onWon_) onWon_(number_);
    Hide();
  } else if (onWon_) {
    onWon_(number_);
  }
}

void Level::update() {
  if (started_ && objects_) objects_->update();
}

void Level::setPaused(bool paused) {
  started_ = !paused;
  objects_->setPaused(paused);
  startPause_->checkPaused();
}

// A hole or a place outside the field gives a new empty element on each call, so changing that one
// alters no cell.
std::shared_ptr<CellPropertie> Level::getCellProperties(Place p) const {
  if (auto cell = getMapCell(p)) return cell->properties();
  return rt::make<EmptyPropertie>(CellPropertie::LEVEL_ELEMENT_ID);
}

std::shared_ptr<Cell> Level::getMapCell(Place p) const { return grid_ ? grid_->getCell(p) : nullptr; }

bool Level::checkCell(Place p) const { return grid_ && grid_->checkCellOpen(p); }

void Level::removePropertieClip() { Cursor::getCursor()->removePropertieClip(); }

void Level::addOne(int btnID) { menu_->addOne(btnID); }

void Level::showBackSteps() {
  if (!hiding()) startPause_->showBackSteps();
}

void Level::hideBackSteps() { startPause_->hideBackSteps(); }

void Level::hideStartPauseMenu() { startPause_->hide(); }

void Level::playobjectSound(const std::string& name) {
  if (sound_) sound_(name);
}

}  // namespace game
