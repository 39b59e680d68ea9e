#pragma once
// The credits: the credits picture, the mail button and Back sliding in from above, with the sound
// and More Games icons. Reports no game state. Built by the screen manager for each appearance;
// loop thread only.
#include <memory>

#include "MenuSystem/MenuElements/MenuButton.h"
#include "MenuSystem/Screens/BaseScreen.h"

namespace game {

class ScreenManager;

class CreditsScreen : public BaseScreen {
public:
  explicit CreditsScreen(std::weak_ptr<ScreenManager> manager);
  ~CreditsScreen() override;

  // Implements BaseScreen.
  void Show() override;
  void Hide() override;

  const std::shared_ptr<MenuButton>& backButton() const { return back_; }
  const std::shared_ptr<rt::DisplayObject>& picture() const { return picture_; }
  const std::shared_ptr<MenuButton>& mailButton() const { return mail_; }

private:
  std::shared_ptr<MenuButton> back_;
  std::shared_ptr<rt::DisplayObject> picture_;
  std::shared_ptr<MenuButton> mail_;
  std::shared_ptr<MenuButton> sound_;
  std::shared_ptr<MenuButton> moreGames_;
};

}  // namespace game
