/*
 * Three timelines hand control to each other through bubbling events. The cat's last hook asks for
 * the play button, which plays to its shown frame and stops; a press plays it on to the frame that
 * raises CONTINUE, and this clip then leaves its wait and restores the display's frame rate. The
 * listeners joining these steps are added when frame 1 runs, so that frame has to be entered
 * before any of the events can have an effect.
 */
#include "PellmoorSplashScreen.h"

#include <cmath>

#include "art/ScreenArt.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/events/Event.h"

namespace game {

namespace {

constexpr std::uint32_t SPLASH_FRAME_RATE = 30;
constexpr const char* SPONSOR_HOME = "http://www.pellmoor.com/";

void raiseBubbling(rt::DisplayObject& on, const char* type) {
  rt::Event event(type, true);
  on.dispatchEvent(event);
}

rt::Stage& display() { return rt::Runtime::current().stage(); }

}  // namespace

PellmoorSplashScreen::PellmoorSplashScreen() {
  setName("pellmoorSplash");
  art::PellmoorSplashParts parts = art::buildPellmoorSplash(*this);
  linkMC_ = parts.linkMC;
  playButton_ = parts.playButton;
  cat_ = parts.cat;

  // Each hook captures the clip that runs it, which keeps itself alive while its action runs.
  addFrameScript(1, [this] { frameOne(); });
  addFrameScript(WAIT_FRAME, [this] { stop(); });
  addFrameScript(RESET_FRAME_RATE_FRAME, [this] { raiseBubbling(*this, RESET_FRAME_RATE); });

  // Held as a raw pointer because a shared one stored in the clip's own hook would keep the clip
  // alive for good.
  rt::MovieClip* cat = cat_.get();
  cat_->addFrameScript(CAT_DONE_FRAME, [cat] {
    cat->stop();
    raiseBubbling(*cat, SHOW_PLAY_BUTTON);
  });

  rt::MovieClip* button = playButton_.get();
  playButton_->addFrameScript(BUTTON_REST_FRAME, [button] { button->stop(); });
  playButton_->addFrameScript(BUTTON_SHOWN_FRAME, [button] { button->stop(); });
  playButton_->addFrameScript(BUTTON_PRESSED_FRAME, [button] {
    raiseBubbling(*button, CONTINUE);
    button->gotoAndPlay(BUTTON_REST_FRAME);
  });
  // Entered once now, so that the first trigger plays it on from frame 1 rather than entering it.
  playButton_->gotoAndStop(BUTTON_REST_FRAME);
  cat_->gotoAndPlay(1);
}

PellmoorSplashScreen::~PellmoorSplashScreen() = default;

void PellmoorSplashScreen::frameOne() {
  // Rounded to a whole rate, so a display at 59.94 is given back 60 by resetFPS.
  originalFrameRate_ = static_cast<std::uint32_t>(std::lround(display().frameRate()));
  splashScreenFrameRate_ = SPLASH_FRAME_RATE;
  display().setFrameRate(splashScreenFrameRate_);
  link_ = std::string(SPONSOR_HOME) + "?utm_source=lumvar&utm_medium=logo&utm_campaign=lumvar";

  // The logo looks like a link; the sponsor asked for no action on it.
  linkMC_->setButtonMode(true);
  // Frame 1 runs again whenever the clip is restarted; without this flag each run would add
  // another set of listeners.
  if (!listening_) {
    listening_ = true;
    linkMC_->addEventListener(rt::events::MOUSE_DOWN, [](rt::Event&) {});
    addEventListener(SHOW_PLAY_BUTTON, [this](rt::Event&) { showPlayButton(); });
    addEventListener(CONTINUE, [this](rt::Event&) { continueToGame(); });
    addEventListener(RESET_FRAME_RATE, [this](rt::Event&) { resetFPS(); });
    playButton_->addEventListener(rt::events::MOUSE_DOWN, [this](rt::Event&) { clickOnPlay(); });
  }
  playButton_->setButtonMode(true);
}

void PellmoorSplashScreen::triggerPlayButton() {
  // The stopping place decides the meaning: from frame 1 the button plays in and stops at 10, from
  // 10 it plays the press through to 20.
  if (!playButton_->isPlaying()) playButton_->play();
}

void PellmoorSplashScreen::showPlayButton() { triggerPlayButton(); }

void PellmoorSplashScreen::clickOnPlay() { triggerPlayButton(); }

void PellmoorSplashScreen::continueToGame() { play(); }

void PellmoorSplashScreen::resetFPS() { display().setFrameRate(originalFrameRate_); }

}  // namespace game
