#pragma once
// The objects layer of a level: its walking objects in document order. Steps the first of them while
// the level is started, passes their appearance and disappearance on, and decides when the level is
// won (completions at least the number of heroes with a colour). Owned by its level. Loop thread only.
#include <memory>
#include <vector>

#include "rt/display/Container.h"
#include "rt/events/EventDispatcher.h"

namespace game {

class Hero;

class ObjectManager : public rt::Container {
public:
  static constexpr const char* SHOWED = "SHOWED";
  static constexpr const char* HIDED = "HIDED";
  static constexpr const char* LEVEL_COMPLETED = "LEVEL_COMPLETED";

  ObjectManager();
  ~ObjectManager() override;

  // Takes the objects of a level build, listens to them and tells the hero found last to go.
  void AddObjects(std::vector<std::shared_ptr<Hero>> list);
  // Every object appears or disappears; "SHOWED" and "HIDED" pass on from each object.
  void Show();
  void Hide();
  // Steps the first object.
  void update();
  // Every object back on its start cell.
  void setToStart();
  void setPaused(bool paused);

  const std::vector<std::shared_ptr<Hero>>& objects() const { return objects_; }
  int goals() const { return goals_; }
  int completions() const { return completions_; }

private:
  struct Listening {
    rt::ScopedListener moveComplete;
    rt::ScopedListener levelCompleted;
  };
  void onLevelCompleted();
  void stopListening();

  std::vector<std::shared_ptr<Hero>> objects_;
  std::vector<Listening> listening_;
  int goals_ = 0;
  int completions_ = 0;
};

}  // namespace game
