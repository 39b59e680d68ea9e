#pragma once
// The game screen's top bar: the More Games, levels, restart and sound buttons, 30 by 30 each, in a
// row at design y 22 (x 500, 540, 580, 620). The bar sits at the point it is built with and its
// buttons lie inside it; the game screen says what levels and restart do. Owned by its game screen,
// which attaches it in Show; it has no entry or exit of its own. Loop thread only.
#include <functional>
#include <memory>

#include "MenuSystem/MenuElements/MenuButton.h"
#include "MenuSystem/MenuElements/SoundButton.h"
#include "rt/display/Container.h"

namespace game {

class SoundsManager;

// The base of the in-game bars: a container placed at the point given.
class BaseMenu : public rt::Container {
public:
  BaseMenu(double x, double y);
  ~BaseMenu() override;
};

class GameMenu : public BaseMenu {
public:
  static constexpr double BAR_X = 290;
  static constexpr double BAR_Y = 11;
  static constexpr double ICON_SIZE = 30;

  struct Actions {
    MenuButton::Action levels;
    MenuButton::Action restart;
  };

  // The sound manager lives for the run; More Games asks the host directly.
  GameMenu(double x, double y, SoundsManager& sounds, Actions actions);
  ~GameMenu() override;

  const std::shared_ptr<MenuButton>& levelsButton() const { return levels_; }
  const std::shared_ptr<MenuButton>& restartButton() const { return restart_; }
  const std::shared_ptr<SoundButton>& soundButton() const { return sound_; }
  const std::shared_ptr<MenuButton>& moreGamesButton() const { return moreGames_; }

private:
  std::shared_ptr<MenuButton> levels_;
  std::shared_ptr<MenuButton> restart_;
  std::shared_ptr<SoundButton> sound_;
  std::shared_ptr<MenuButton> moreGames_;
};

}  // namespace game
