#pragma once
// The main menu: the title, the Levels, Play, More Games and Credits buttons that slide in from
// above, and the sound and close buttons. Reports "main_menu" when shown. Built by the screen
// manager for each appearance; loop thread only.
#include <memory>

#include "MenuSystem/MenuElements/MenuButton.h"
#include "MenuSystem/Screens/BaseScreen.h"

namespace game {

class ScreenManager;

class MenuScreen : public BaseScreen {
public:
  explicit MenuScreen(std::weak_ptr<ScreenManager> manager);
  ~MenuScreen() override;

  // Loads the fonts of the menu's text at their sizes, laying it out unseen, so that a menu built
  // later (as within the frame that ends the splash) does not wait for them.
  static void prepareText();

  // Implements BaseScreen.
  void Show() override;
  void Hide() override;

  const std::shared_ptr<rt::DisplayObject>& title() const { return title_; }
  const std::shared_ptr<MenuButton>& playButton() const { return play_; }
  const std::shared_ptr<MenuButton>& levelsButton() const { return levels_; }
  const std::shared_ptr<MenuButton>& moreGamesButton() const { return moreGames_; }
  const std::shared_ptr<MenuButton>& creditsButton() const { return credits_; }
  // The buttons of the third and fourth slots, as the host's switch orders them now.
  std::shared_ptr<MenuButton> thirdSlot() const;
  std::shared_ptr<MenuButton> fourthSlot() const;

private:
  std::weak_ptr<ScreenManager> manager_;
  std::shared_ptr<rt::DisplayObject> title_;
  std::shared_ptr<MenuButton> levels_;
  std::shared_ptr<MenuButton> play_;
  std::shared_ptr<MenuButton> moreGames_;
  std::shared_ptr<MenuButton> credits_;
  std::shared_ptr<MenuButton> sound_;
  std::shared_ptr<MenuButton> close_;
};

}  // namespace game
