/*
 * Keeps a level's heroes walking and turns their events into its own. Each finished move sets the
 * first hero going again until it has ended, and completions are counted against the heroes whose
 * colour is not 0.
 */
#include "ObjectManager.h"

#include <utility>

#include "Objects/Hero.h"

namespace game {

ObjectManager::ObjectManager() { setName("ObjectManager"); }

ObjectManager::~ObjectManager() = default;

void ObjectManager::AddObjects(std::vector<std::shared_ptr<Hero>> list) {
  // Needs this object to be held by a shared pointer already. The listeners capture it weakly
  // because it owns the heroes, and a shared capture would form a cycle.
  std::weak_ptr<ObjectManager> weakSelf = std::static_pointer_cast<ObjectManager>(shared_from_this());
  std::shared_ptr<Hero> lastHero;
  for (auto& hero : list) {
    if (!hero) continue;
    lastHero = hero;
    if (hero->heroColor() != 0) ++goals_;
    objects_.push_back(hero);
    addChild(hero);
    Listening l;
    l.moveComplete = hero->listen(Hero::MOVE_COMPLETE, [weakSelf](rt::Event&) {
      auto self = weakSelf.lock();
      if (!self || self->objects_.empty()) return;
      const auto& first = self->objects_.front();
      if (!first->ended()) first->go();
    });
    l.levelCompleted = hero->listen(Hero::LEVEL_COMPLETED, [weakSelf](rt::Event&) {
      if (auto self = weakSelf.lock()) self->onLevelCompleted();
    });
    // Not kept in listening_, so appearance and disappearance still pass on after stopListening.
    hero->addEventListener(Hero::SHOWED, [weakSelf](rt::Event&) {
      if (auto self = weakSelf.lock()) self->dispatchEvent(SHOWED);
    });
    hero->addEventListener(Hero::HIDED, [weakSelf](rt::Event&) {
      if (auto self = weakSelf.lock()) self->dispatchEvent(HIDED);
    });
    listening_.push_back(std::move(l));
  }
  if (lastHero) lastHero->go();
}

void ObjectManager::Show() {
  for (auto& o : objects_) o->Show();
}

void ObjectManager::Hide() {
  for (auto& o : objects_) o->Hide();
}

void ObjectManager::update() {
  if (!objects_.empty()) objects_.front()->update();
}

void ObjectManager::setToStart() {
  for (auto& o : objects_) o->toStartCell();
}

void ObjectManager::setPaused(bool paused) {
  for (auto& o : objects_) o->paused(paused);
}

void ObjectManager::onLevelCompleted() {
  // Keeps this object alive to the end of the method even if a listener drops the level that owns
  // it.
  auto keep = shared_from_this();
  ++completions_;
  stopListening();
  if (completions_ >= goals_) dispatchEvent(LEVEL_COMPLETED);
}

void ObjectManager::stopListening() { listening_.clear(); }

}  // namespace game
