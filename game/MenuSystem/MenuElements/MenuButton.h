#pragma once
// A button of the screens: its art (a picture without behaviour), the hand pointer, a pressed look
// while the pointer is held on it, and an action run on each click (press and release on it).
// Owned by its screen; loop thread only. The action runs inside the click's dispatch.
#include <functional>
#include <memory>
#include <string>

#include "rt/display/Container.h"

namespace game {

class MenuButton : public rt::Container {
public:
  using Action = std::function<void()>;

  MenuButton(std::string name, std::shared_ptr<rt::DisplayObject> art, Action action = {});
  ~MenuButton() override;

  void setAction(Action action) { action_ = std::move(action); }
  // From now on clicks do nothing (a button that asks only once).
  void disable();
  bool enabled() const { return enabled_; }
  const std::shared_ptr<rt::DisplayObject>& art() const { return art_; }

protected:
  virtual void clicked();

private:
  void pressedLook(bool pressed);

  std::shared_ptr<rt::DisplayObject> art_;
  Action action_;
  bool enabled_ = true;
};

}  // namespace game
