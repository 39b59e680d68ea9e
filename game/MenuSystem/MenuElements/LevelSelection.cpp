/*
 * Builds one level tile and runs its hover as a small state machine. The pointer events of the
 * frame art call pointerOver and pointerOut, which start a resize only if reacts() allows it and
 * none is running. Events that arrive during a resize are dropped, so each resize ends by checking
 * where the pointer is and reversing if needed. The hover works only between controllsOn and
 * controllsOff.
 */
#include "MenuSystem/MenuElements/LevelSelection.h"

#include <string>

#include "Engine/Levels/ObjectsMenu/TextFont.h"
#include "art/ScreenArt.h"
#include "rt/anim/Tweens.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/events/Event.h"

namespace game {

LevelSelection::LevelSelection(int levelNum, bool isOpen) : levelNum_(levelNum), isOpen_(isOpen) {
  setName("level" + std::to_string(levelNum));
  frameArt_ = art::makeLevelTileArt();
  frameArt_->gotoAndStop(isOpen ? 1 : 2);
  addChild(frameArt_);
  // Measured before the number is added and the tile is resized, so these stay the art's own
  // dimensions.
  artWidth_ = frameArt_->width();
  artHeight_ = frameArt_->height();

  if (isOpen) {
    number_ = rt::make<rt::TextField>();
    number_->setName("levelNumber");
    number_->setFormat(TextFont::format(NUMBER_COLOR, NUMBER_SIZE, rt::TextAlign::Center));
    number_->setFieldSize(artWidth_, artHeight_);
    // Centres the field on the tile's origin, then lowers it by 4 units.
    number_->setPosition(-artWidth_ / 2, -artHeight_ / 2 + 4);
    number_->setSelectable(false);
    number_->setMouseEnabled(false);
    number_->setText(std::to_string(levelNum));
    number_->setFilters({rt::DropShadowFilter{.distance = 2, .angle = 90, .color = 0x1B2F78, .alpha = 0.9,
                                              .blurX = 1, .blurY = 1}});
    addChild(number_);
  }
  setWidth(LAYOUT_SIZE);
  setHeight(LAYOUT_SIZE);

  frameArt_->addEventListener(rt::events::MOUSE_OVER, [this](rt::Event&) { pointerOver(); });
  frameArt_->addEventListener(rt::events::MOUSE_OUT, [this](rt::Event&) { pointerOut(); });
}

LevelSelection::~LevelSelection() = default;

std::weak_ptr<LevelSelection> LevelSelection::weakSelf() {
  return std::static_pointer_cast<LevelSelection>(shared_from_this());
}

void LevelSelection::controllsOn() {
  if (hiding_ || !isOpen_) return;
  hoverOn_ = true;
  setButtonMode(true);
}

// Setting hiding_ makes this final, as controllsOn returns early from then on. A resize already
// under way is not stopped here, but reacts() refuses a reversal at its end.
void LevelSelection::controllsOff() {
  hiding_ = true;
  hoverOn_ = false;
  setButtonMode(false);
}

bool LevelSelection::pointerInsideArt() const {
  rt::Stage* s = stage();
  if (!s) return false;
  // Both the bounds and the mouse position are in stage coordinates; the test uses the bounding
  // rectangle, not the drawn shape.
  return frameArt_->getBounds(s).contains(s->mouseX(), s->mouseY());
}

// pushedDown_ means fully grown here, so a grown tile does not grow again. An art width of 60
// would grow to 90.
void LevelSelection::pointerOver() {
  if (!reacts() || pushedDown_ || resizing_) return;
  resizing_ = true;
  auto weak = weakSelf();
  rt::Runtime::current().tweens().to(
      shared_from_this(),
      {.props = {{"width", artWidth_ * HOVER_GROWTH}, {"height", artHeight_ * HOVER_GROWTH}},
       .time = GROW_TIME,
       .transition = "linear",
       .onComplete = [weak] {
         // The weak handle keeps this callback from prolonging the tile's life.
         auto tile = weak.lock();
         if (!tile) return;
         tile->resizing_ = false;
         tile->pushedDown_ = true;
         // Both flags must be updated before this call, because pointerOut returns early while
         // resizing_ is set or pushedDown_ is not.
         if (!tile->pointerInsideArt()) tile->pointerOut();
       }});
}

void LevelSelection::pointerOut() {
  if (!reacts() || !pushedDown_ || resizing_) return;
  resizing_ = true;
  auto weak = weakSelf();
  rt::Runtime::current().tweens().to(shared_from_this(),
                                     {.props = {{"width", artWidth_}, {"height", artHeight_}},
                                      .time = SHRINK_TIME,
                                      .transition = "linear",
                                      .onComplete = [weak] {
                                        auto tile = weak.lock();
                                        if (!tile) return;
                                        tile->resizing_ = false;
                                        tile->pushedDown_ = false;
                                        if (tile->pointerInsideArt()) tile->pointerOver();
                                      }});
}

}  // namespace game
