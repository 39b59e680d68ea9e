#pragma once
// The element menu: one button per element entry of the level, in entry order along the top of the
// level. A click picks an element up (or gives a picked-up one back to its own button) and raises a
// tutorial click. Owned by its level; built with the level's entries. Loop thread only.
#include <memory>
#include <vector>

#include "rt/anim/Tweens.h"
#include "rt/display/Container.h"
#include "rt/loop/Loop.h"

namespace game {

class CellPropertie;
class ILevel;
class objectBtn;

// One entry of the menu: the template element and how many of it may be placed.
struct MenuEntry {
  std::shared_ptr<CellPropertie> propertie;
  int count = 0;
};

class ObMenu : public rt::Container {
public:
  static constexpr double ROW_Y = 35;
  static constexpr double START_X = -100;
  static constexpr double FIRST_X = 50;
  static constexpr double SPACING = 70;
  static constexpr double SLIDE_TIME = 0.3;
  static constexpr double SLIDE_DELAY = 0.1;

  ObMenu(std::vector<MenuEntry> entries, std::weak_ptr<ILevel> level);
  ~ObMenu() override;

  // Builds the buttons (ids from 1) and slides them in from the left edge.
  void Show();
  // The button with that id gets one element back; nothing when no button has it.
  void addOne(int id);
  std::shared_ptr<objectBtn> getBtnById(int id) const;
  const std::vector<std::shared_ptr<objectBtn>>& buttons() const { return buttons_; }
  // Where button i (from 1) comes to rest.
  static double restX(int i) { return FIRST_X + SPACING * (i - 1); }
  // Puts every button whose slide has ended or been removed on its resting place, so a removal of
  // every running animation during the slide-in leaves no button stranded; stops watching once all
  // have arrived. Runs every frame while the slide-in lasts.
  void settle();

private:
  void onButtonClicked(const std::shared_ptr<objectBtn>& button);

  std::vector<MenuEntry> entries_;
  std::vector<std::shared_ptr<objectBtn>> buttons_;
  std::vector<rt::TweenId> slides_;
  std::weak_ptr<ILevel> level_;
  rt::ScopedFrameHandler watch_;
};

}  // namespace game
