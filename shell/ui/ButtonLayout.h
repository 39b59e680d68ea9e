#pragma once
// Lays the desktop console's buttons out in one row, left to right, a gap before each; no wrapping.
// Owned by the console; loop thread only.
#include <memory>
#include <vector>

#include "rt/display/Container.h"
#include "rt/display/Geometry.h"
#include "ui/SimpleButton.h"

namespace shell {

class ButtonLayout {
public:
  ButtonLayout(const rt::Rect& rect, double gap) : rect_(rect), gap_(gap) {}

  // The number of buttons now held.
  std::size_t addButton(std::shared_ptr<SimpleButton> button) {
    buttons_.push_back(std::move(button));
    return buttons_.size();
  }
  void attach(const std::shared_ptr<rt::Container>& container) {
    container_ = container;
    for (const auto& button : buttons_) container->addChild(button);
  }
  void layout() {
    double x = rect_.x;
    for (const auto& button : buttons_) {
      x += gap_;
      button->setPosition(x, rect_.y + gap_);
      x += button->width();
    }
  }

  const std::vector<std::shared_ptr<SimpleButton>>& buttons() const { return buttons_; }

private:
  rt::Rect rect_;
  double gap_;
  std::vector<std::shared_ptr<SimpleButton>> buttons_;
  std::weak_ptr<rt::Container> container_;
};

}  // namespace shell
