/*
 * Runs one level at a time and moves the game from level to level. fastChangeLevel drops the old
 * level, reads and builds the new one and connects its callbacks; showLevel then has to be called
 * to show it. When a level reports COMPLETE, onLevelComplete either passes the event on, if Hide
 * was called, or saves and opens the next level. The level number lives in the global
 * Constants::CURRENT_LEVEL, which other code can change as well.
 */
#include "GameLogic/GameLogic.h"

#include "Constants.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/XMLPar/XMLParser.h"
#include "Engine/Levels/ObjectsMenu/Cursor.h"
#include "GameLogic/SaveSystem.h"
#include "GameLogic/SoundsManager.h"
#include "ObjectManager.h"
#include "Objects/Hero.h"
#include "rt/anim/Tweens.h"
#include "rt/core/Runtime.h"

namespace game {

GameLogic::GameLogic(SaveSystem& saveSystem, LevelReader reader)
    : saveSystem_(saveSystem),
      reader_(reader ? std::move(reader) : LevelReader([](int n) { return XMLParser::readLevel(n); })),
      soundsManager_(std::make_unique<SoundsManager>()) {
  setName("GameLogic");
  Constants::CURRENT_LEVEL = 1;
}

GameLogic::~GameLogic() = default;

void GameLogic::fastChangeLevel(int level) {
  if (currentLevel_) {
    Cursor::getCursor()->removePropertieClip();
    if (currentLevel_->parent() == this) {
      if (auto* objects = currentLevel_->objectsManager())
        for (auto& hero : objects->objects()) hero->clipPlayer()->reset();
      removeChild(currentLevel_);
    }
  }
  Constants::CURRENT_LEVEL = level;
  // The old level goes before the new one is read, so if reader_ throws there is no current level,
  // while CURRENT_LEVEL already holds the new number.
  currentLevel_.reset();
  leaving_ = false;
  // This clears all tweens of the runtime, so it has to come before Level::create, or tweens
  // started by the new level would be lost.
  rt::Runtime::current().tweens().removeAll();
  currentLevel_ = Level::create(reader_(level), level);
  // The level is owned by this object and keeps these callbacks; capturing a shared_ptr would form
  // a cycle and neither would be freed.
  std::weak_ptr<GameLogic> weakSelf = std::static_pointer_cast<GameLogic>(shared_from_this());
  currentLevel_->addEventListener(Level::COMPLETE, [weakSelf](rt::Event&) {
    if (auto self = weakSelf.lock()) self->onLevelComplete();
  });
  currentLevel_->setOnWon([weakSelf](int number) {
    if (auto self = weakSelf.lock()) self->onLevelWon(number);
  });
  currentLevel_->setOnAdvertDue([weakSelf] {
    if (auto self = weakSelf.lock(); self && self->onAdvertDue_) self->onAdvertDue_();
  });
  SoundsManager* sounds = soundsManager_.get();
  currentLevel_->setSoundPlayer([sounds](const std::string& name) { sounds->playobjectSound(name); });
  addChild(currentLevel_);
}

void GameLogic::showLevel() {
  if (currentLevel_) currentLevel_->Show();
}

void GameLogic::restart() {
  if (currentLevel_) currentLevel_->setPaused(true);
  fastChangeLevel(Constants::CURRENT_LEVEL);
}

void GameLogic::update() {
  if (currentLevel_) currentLevel_->update();
}

void GameLogic::Hide() {
  // Set before the level is hidden, because onLevelComplete reads it to tell leaving from moving
  // on to the next level.
  leaving_ = true;
  Cursor::getCursor()->removePropertieClip();
  if (!currentLevel_) {
    dispatchEvent(COMPLETE);
    return;
  }
  // A level already hidden (left once before) has nothing more to raise.
  if (currentLevel_->phase() == Level::Phase::Hidden) {
    dispatchEvent(COMPLETE);
    return;
  }
  currentLevel_->Hide();
}

void GameLogic::onLevelWon(int number) {
  if (number < Constants::LEVELS_COUNT) {
    // Stored at the win, so leaving or restarting while the won level hides loses nothing.
    saveSystem_.saveLvl(number + 1);
  } else if (onGameFinished_) {
    onGameFinished_();
  }
}

void GameLogic::onLevelComplete() {
  // Keeps this object alive to the end of the method, even if a COMPLETE listener releases the
  // last other reference.
  auto keep = shared_from_this();
  if (leaving_) {
    dispatchEvent(COMPLETE);
    return;
  }
  const int n = Constants::CURRENT_LEVEL;
  saveSystem_.saveLvl(n + 1);
  fastChangeLevel(n + 1);
  showLevel();
}

ObjectManager* GameLogic::objectsManager() const {
  // Null without a level; ask again after a level change, since the pointer comes from the level
  // that fastChangeLevel drops.
  return currentLevel_ ? currentLevel_->objectsManager() : nullptr;
}

int GameLogic::currentLevelNumber() const { return Constants::CURRENT_LEVEL; }

// Loads nothing by itself: the level on display stays until restart, which reads this number, or
// fastChangeLevel replaces it.
void GameLogic::setCurrentLevelNumber(int level) { Constants::CURRENT_LEVEL = level; }

}  // namespace game
