#include "Engine/Tutorial/TutorialMain.h"

#include <utility>

#include "Engine/Levels/CellsMap/Map.h"
#include "Engine/Levels/ObjectsMenu/ObMenu.h"
#include "Engine/Levels/ObjectsMenu/StartPauseMenuMain.h"
#include "Engine/Tutorial/TutorialEvent.h"

namespace game {

std::shared_ptr<TutorialMain> TutorialMain::create(std::vector<TutorialTerms> steps, const std::shared_ptr<ObMenu>& menu,
                                                   const std::shared_ptr<Map>& grid,
                                                   const std::shared_ptr<StartPauseMenuMain>& startPauseMenu) {
  auto tutorial = rt::make<TutorialMain>(Key{}, std::move(steps));
  if (!tutorial->steps_.empty()) {
    tutorial->listenTo(menu);
    tutorial->listenTo(grid);
    tutorial->listenTo(startPauseMenu);
  }
  return tutorial;
}

TutorialFactory TutorialMain::factory() {
  return [](const std::vector<TutorialStepDescription>& steps, const std::shared_ptr<ObMenu>& menu,
            const std::shared_ptr<Map>& grid,
            const std::shared_ptr<StartPauseMenuMain>& startPauseMenu) -> std::shared_ptr<LevelTutorial> {
    return create(TutorialTerms::fromDescriptions(steps), menu, grid, startPauseMenu);
  };
}

TutorialMain::TutorialMain(Key, std::vector<TutorialTerms> steps) : steps_(std::move(steps)) {
  setName("TutorialMain");
  // The layer lies above every control of the level and must not take their clicks.
  setMouseEnabled(false);
  setMouseChildren(false);
  if (!steps_.empty()) current_ = steps_[0].clip();
}

TutorialMain::~TutorialMain() = default;

void TutorialMain::listenTo(const std::shared_ptr<rt::DisplayObject>& source) {
  if (!source) return;
  std::weak_ptr<TutorialMain> weak = std::static_pointer_cast<TutorialMain>(shared_from_this());
  sources_.push_back(source->listen(TutorialEvent::CLICK, [weak](rt::Event& e) {
    auto* click = dynamic_cast<TutorialEvent*>(&e);
    auto self = weak.lock();
    if (click && self) self->onClick(*click);
  }));
}

void TutorialMain::onClick(const TutorialEvent& click) {
  if (!shown_) return;
  if (step_ >= static_cast<int>(steps_.size())) return;
  if (!steps_[static_cast<std::size_t>(step_)].matches(click.type(), TutorialTerms::textForm(click))) return;
  // The step moves on at once: a further click is matched against the next step even while the
  // clips are still fading.
  ++step_;
  changeClip(step_);
}

bool TutorialMain::currentOnDisplay() const { return current_ && current_->parent() == this; }

void TutorialMain::Show() {
  auto keep = shared_from_this();
  shown_ = true;
  if (!current_) return;
  if (!currentOnDisplay()) {
    current_->setAlpha(0);
    addChild(current_);
    current_->ShowTutor();
    return;
  }
  // Hidden and shown again before its fade-out ended: the same clip comes back. A change of step
  // in progress goes on and shows the next clip itself.
  if (fadingOut_ && !changeTo_) {
    fadingOut_ = false;
    current_->ShowTutor(current_->alpha());
  }
}

void TutorialMain::Hide() {
  auto keep = shared_from_this();
  shown_ = false;
  // A fade-out already running (an earlier hide, or a change of step) takes the clip off anyway.
  if (!currentOnDisplay() || fadingOut_) return;
  fadingOut_ = true;
  std::weak_ptr<TutorialMain> weak = std::static_pointer_cast<TutorialMain>(shared_from_this());
  current_->HideTutor([weak] {
    if (auto self = weak.lock()) self->onFadedOut();
  });
}

void TutorialMain::changeClip(int n) {
  auto keep = shared_from_this();
  changeTo_ = n;
  if (!currentOnDisplay()) {
    finishChange();
    return;
  }
  if (fadingOut_) return;  // the running fade-out ends in the change
  fadingOut_ = true;
  std::weak_ptr<TutorialMain> weak = std::static_pointer_cast<TutorialMain>(shared_from_this());
  current_->HideTutor([weak] {
    if (auto self = weak.lock()) self->onFadedOut();
  });
}

void TutorialMain::onFadedOut() {
  fadingOut_ = false;
  if (currentOnDisplay()) removeChild(current_);
  if (changeTo_) finishChange();
}

void TutorialMain::finishChange() {
  const int n = *changeTo_;
  changeTo_.reset();
  if (currentOnDisplay()) removeChild(current_);
  current_ = n >= 0 && n < static_cast<int>(steps_.size()) ? steps_[static_cast<std::size_t>(n)].clip() : nullptr;
  step_ = n;
  if (!current_ || !shown_) return;
  current_->setAlpha(0);
  addChild(current_);
  current_->ShowTutor();
}

}  // namespace game
