/*
 * Switches between the start and pause buttons and handles presses on them and on the back button.
 * Presses reach onStartPause and onBack through the level, change the level first, then bring the
 * buttons in line through checkPaused. The level's started flag is the only record of which button
 * belongs on display; the menu keeps no copy. Being on display means being a child of this
 * container, which is why the methods test parent() before adding or removing.
 */
#include "Engine/Levels/ObjectsMenu/StartPauseMenuMain.h"

#include "Engine/Levels/CellsMap/Map.h"
#include "Engine/Levels/Level.h"
#include "Engine/Tutorial/TutorialEvent.h"
#include "ObjectManager.h"
#include "art/Art.h"

namespace game {

StartPauseMenuMain::StartPauseMenuMain(std::weak_ptr<Level> level) : level_(std::move(level)) {
  setName("StartPauseMenuMain");
  start_ = art::makeSymbol("start_btn");
  pause_ = art::makeSymbol("Pause_btn");
  back_ = art::makeSymbol("backBtn");
  for (auto* b : {&start_, &pause_}) {
    (*b)->setX(BUTTON_X);
    (*b)->setY(BUTTON_Y);
    (*b)->setWidth(BUTTON_SIZE);
    (*b)->setHeight(BUTTON_SIZE);
    (*b)->setButtonMode(true);
  }
  back_->setX(BACK_X);
  back_->setY(BUTTON_Y);
  back_->setButtonMode(true);
  // Weak pointers, because each listener is stored in its own button and a strong one would keep
  // that button alive in a cycle.
  std::weak_ptr<rt::MovieClip> weakStart = start_, weakPause = pause_;
  // The menu is owned by the level, so the buttons' listeners reach it through the level.
  auto lvl = level_;
  start_->addEventListener(rt::events::CLICK, [lvl, weakStart](rt::Event&) {
    auto l = lvl.lock();
    auto b = weakStart.lock();
    if (l && b && l->startPauseMenu()) l->startPauseMenu()->onStartPause(b);
  });
  pause_->addEventListener(rt::events::CLICK, [lvl, weakPause](rt::Event&) {
    auto l = lvl.lock();
    auto b = weakPause.lock();
    if (l && b && l->startPauseMenu()) l->startPauseMenu()->onStartPause(b);
  });
  // The back button acts as soon as the mouse goes down, while start and pause wait for a full
  // click.
  back_->addEventListener(rt::events::MOUSE_DOWN, [lvl](rt::Event&) {
    auto l = lvl.lock();
    if (l && l->startPauseMenu()) l->startPauseMenu()->onBack();
  });
}

StartPauseMenuMain::~StartPauseMenuMain() = default;

void StartPauseMenuMain::show() {
  if (start_->parent() != this) addChild(start_);
  if (pause_->parent() == this) removeChild(pause_);
}

void StartPauseMenuMain::hide() {
  for (auto* b : {&start_, &pause_, &back_})
    if ((*b)->parent() == this) removeChild(*b);
}

void StartPauseMenuMain::checkPaused() {
  auto level = level_.lock();
  // A level that no longer exists counts as not started, so the start button is shown.
  const bool started = level && level->started();
  auto& on = started ? pause_ : start_;
  auto& off = started ? start_ : pause_;
  if (off->parent() == this) removeChild(off);
  if (on->parent() != this) addChild(on);
}

void StartPauseMenuMain::showBackSteps() {
  if (back_->parent() != this) addChild(back_);
  back_->setVisible(true);
  back_->setMouseEnabled(true);
  back_->setMouseChildren(true);
}

void StartPauseMenuMain::hideBackSteps() {
  // The button stays a child while hidden, so backAvailable has to test visibility and mouse state
  // as well as the parent.
  if (back_->parent() != this) return;
  back_->setVisible(false);
  back_->setMouseEnabled(false);
  back_->setMouseChildren(false);
}

bool StartPauseMenuMain::backAvailable() const {
  return back_->parent() == this && back_->visible() && back_->mouseEnabled();
}

void StartPauseMenuMain::onStartPause(const std::shared_ptr<rt::MovieClip>& button) {
  // Keeps the menu alive while the level changes state and the tutorial listeners run, as either
  // may release it.
  auto keep = shared_from_this();
  auto level = level_.lock();
  if (!level || level->hiding()) return;
  // Works as a toggle: a started level is paused, one that is not started is set running.
  // checkPaused must come after it, as it reads the flag this call affects.
  level->setPaused(level->started());
  checkPaused();
  tutorialClick(button, button == start_ ? "[object start_btn]" : "[object Pause_btn]");
}

void StartPauseMenuMain::onBack() {
  auto keep = shared_from_this();
  auto level = level_.lock();
  // A won level that has started to hide keeps its placements.
  if (!level || level->hiding() || !backAvailable()) return;
  // Hidden before anything is undone, so backAvailable is already false if another press arrives
  // during the steps below.
  hideBackSteps();
  if (auto* objects = level->objectsManager()) objects->setToStart();
  if (auto* grid = level->map()) grid->stepBack();
  level->setPaused(true);
  tutorialClick(back_, "[object backBtn]");
  checkPaused();
  // The map is asked for again instead of reusing the earlier pointer, since the tutorial
  // listeners have run in between.
  if (auto* grid = level->map()) grid->checkStepsBack();
}

void StartPauseMenuMain::tutorialClick(const std::shared_ptr<rt::MovieClip>& button, const char* text) {
  TutorialEvent click(TutorialEvent::CLICK, button, text);
  dispatchEvent(click);
}

}  // namespace game
