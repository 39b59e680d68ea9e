/*
 * Toggles both sound flags on a click and shows the resulting music flag on the icon.
 */
#include "MenuSystem/MenuElements/SoundButton.h"

#include "GameLogic/SoundsManager.h"
#include "art/ScreenArt.h"

namespace game {

SoundButton::SoundButton(SoundsManager& sounds)
    : MenuButton("soundBtn", art::makeSoundIcon()), sounds_(sounds) {
  // Stays null if the art is not a MovieClip, and refresh then does nothing.
  icon_ = std::dynamic_pointer_cast<rt::MovieClip>(art());
  refresh();
}

SoundButton::~SoundButton() = default;

void SoundButton::clicked() {
  sounds_.changeSoundFXOn();
  sounds_.changeSoundOn();
  refresh();
}

void SoundButton::refresh() {
  if (icon_) icon_->gotoAndStop(sounds_.soundIsOn() ? 1 : 2);
}

}  // namespace game
