/*
 * Builds the in-game bar from four buttons, places them relative to the bar and attaches them;
 * clicks on levels and restart run the actions handed in, while sound and More Games need nothing
 * from the screen.
 */
#include "MenuSystem/MenuElements/GameMenu.h"

#include "MenuSystem/HostCalls.h"
#include "art/GameScreenArt.h"
#include "art/ScreenArt.h"

namespace game {

BaseMenu::BaseMenu(double x, double y) { setPosition(x, y); }

BaseMenu::~BaseMenu() = default;

GameMenu::GameMenu(double x, double y, SoundsManager& sounds, Actions actions) : BaseMenu(x, y) {
  setName("gameMenu");
  levels_ = rt::make<MenuButton>("gameLevelsBtn", art::makeTopBarIcon(art::TopBarIcon::Levels), std::move(actions.levels));
  restart_ =
      rt::make<MenuButton>("restartBtn", art::makeTopBarIcon(art::TopBarIcon::Restart), std::move(actions.restart));
  sound_ = rt::make<SoundButton>(sounds);
  moreGames_ = rt::make<MenuButton>("gameMoreGamesBtn", art::makeIconButton(art::Icon::MoreGames),
                                    [] { host::showMoreGames(); });

  // Inside the bar, relative to its own point: with the bar at (290, 11) they stand at design y 22.
  levels_->setPosition(250, 11);
  // Places are 40 apart for icons 30 wide; with the bar at x 290 this one stands at 290 + 330 =
  // 620.
  sound_->setPosition(330, 11);
  restart_->setPosition(290, 11);
  moreGames_->setPosition(210, 11);
  // The cast gives the braced list a single element type, which the loop needs to deduce it.
  for (const auto& button : {levels_, restart_, moreGames_, std::static_pointer_cast<MenuButton>(sound_)}) {
    button->setWidth(ICON_SIZE);
    button->setHeight(ICON_SIZE);
    addChild(button);
  }
}

GameMenu::~GameMenu() = default;

}  // namespace game
