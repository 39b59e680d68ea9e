#pragma once
// The sound button of every screen: a click toggles the sound manager's effects flag and then its
// music flag, and the icon shows whether sound is on. Owned by its screen; loop thread only.
#include <memory>

#include "MenuSystem/MenuElements/MenuButton.h"
#include "rt/display/MovieClip.h"

namespace game {

class SoundsManager;

class SoundButton : public MenuButton {
public:
  // The manager lives for the run (the game logic owns it); the button outlives no run.
  explicit SoundButton(SoundsManager& sounds);
  ~SoundButton() override;

  // Icon frame 1 with sound on, 2 with it off.
  void refresh();

protected:
  void clicked() override;

private:
  SoundsManager& sounds_;
  std::shared_ptr<rt::MovieClip> icon_;
};

}  // namespace game
