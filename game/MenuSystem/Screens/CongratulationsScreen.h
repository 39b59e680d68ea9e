#pragma once
// The congratulations screen after the last level: the congratulations picture, the mail button and
// Back sliding in from above. Reports "game_end" when shown and then asks the host for an advert.
// Built by the screen manager for each appearance; loop thread only.
#include <memory>

#include "MenuSystem/MenuElements/MenuButton.h"
#include "MenuSystem/Screens/BaseScreen.h"

namespace game {

class ScreenManager;

class CongratulationsScreen : public BaseScreen {
public:
  explicit CongratulationsScreen(std::weak_ptr<ScreenManager> manager);
  ~CongratulationsScreen() override;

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
};

}  // namespace game
