/*
 * Starts the clip in the constructor but hooks its last frame in Show, where the total frame count
 * picks the frame and a weakly held manager is asked for the menu.
 */
#include "SponsorSplashScreen.h"

#include "MenuSystem/ScreenManager.h"

namespace game {

SponsorSplashScreen::SponsorSplashScreen(std::weak_ptr<ScreenManager> manager) : manager_(std::move(manager)) {
  setName("sponsorSplashScreen");
  splash_ = rt::make<PellmoorSplashScreen>();
  splash_->stop();
  addChild(splash_);
  splash_->gotoAndPlay(1);
}

SponsorSplashScreen::~SponsorSplashScreen() = default;

void SponsorSplashScreen::Show() {
  BaseScreen::Show();
  scaleToModule();
  rt::MovieClip* clip = splash_.get();
  std::weak_ptr<ScreenManager> manager = manager_;
  splash_->addFrameScript(splash_->totalFrames(), [clip, manager] {
    clip->stop();
    if (auto m = manager.lock()) m->changeToMenuScreen();
  });
}

void SponsorSplashScreen::Hide() {
  // The parent check skips the removal when the clip is already detached.
  if (splash_->parent() == this) removeChild(splash_);
  Hided();
}

}  // namespace game
