/*
 * Supplies what the screens share: attaching their elements, announcing the end of an exit,
 * scaling to the module and sliding elements vertically.
 */
#include "MenuSystem/Screens/BaseScreen.h"

#include "rt/anim/Tweens.h"
#include "rt/core/Runtime.h"

namespace game {

BaseScreen::BaseScreen() { setAlpha(1); }

BaseScreen::~BaseScreen() = default;

// Elements must be in the list by now; one added later is not attached by this call.
void BaseScreen::Show() {
  for (const auto& element : elements_) addChild(element);
}

// The screen manager's hook answers by removing this screen and showing the next, so raise it only
// when the exit is over.
void BaseScreen::Hided() { dispatchEvent(HIDED); }

void BaseScreen::scaleToModule() {
  setScaleX(SCALE_X);
  setScaleY(SCALE_Y);
}

void BaseScreen::moveY(const std::shared_ptr<rt::DisplayObject>& element, double y, double time, double delay,
                       const std::string& transition, std::function<void()> onComplete) {
  rt::Runtime::current().tweens().to(element, {.props = {{"y", y}},
                                               .time = time,
                                               .delay = delay,
                                               .transition = transition,
                                               .onComplete = std::move(onComplete)});
}

void BaseScreen::placeAboveTop(const std::shared_ptr<rt::DisplayObject>& element, double x) {
  // An element 40 high gets y -40.
  element->setPosition(x, -element->height());
}

}  // namespace game
