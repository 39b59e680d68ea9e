#pragma once
// The common base of every screen: an ordered list of elements that Show attaches, the exit that
// Hide starts, the per-frame step, and the "HIDED" notification raised when the exit has ended.
// Made afresh by the screen manager for each appearance and owned by it while current; screens lay
// out in the 640 by 480 design space and scale themselves onto the module's 1024 by 600 when shown.
// Loop thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/display/Container.h"

namespace game {

class BaseScreen : public rt::Container {
public:
  static constexpr const char* HIDED = "HIDED";
  // The design space onto the module area.
  static constexpr double SCALE_X = 1.6;
  static constexpr double SCALE_Y = 1.25;
  // Round art is drawn this much narrower in design units so that it looks round once scaled.
  static constexpr double ASPECT = SCALE_Y / SCALE_X;
  // The grid's cell height: exits move elements this far past their edge.
  static constexpr double CELL_HEIGHT = 89.85;

  BaseScreen();
  ~BaseScreen() override;

  // Attaches every element, in list order.
  virtual void Show();
  // Starts the exit; "HIDED" follows when it has ended (for some screens within the call).
  virtual void Hide() = 0;
  // One step per display frame; nothing unless a screen needs it.
  virtual void update() {}

  const std::vector<std::shared_ptr<rt::DisplayObject>>& elements() const { return elements_; }

protected:
  // Raises "HIDED"; usable as the end of an exit animation.
  void Hided();
  void addElement(std::shared_ptr<rt::DisplayObject> element) { elements_.push_back(std::move(element)); }
  void scaleToModule();
  // Animates the element's y in design units; an empty transition is the exponential ease-out.
  static void moveY(const std::shared_ptr<rt::DisplayObject>& element, double y, double time, double delay = 0,
                    const std::string& transition = "", std::function<void()> onComplete = {});
  // Puts an element that slides in just above the top edge, at minus its own height.
  static void placeAboveTop(const std::shared_ptr<rt::DisplayObject>& element, double x);

  // A weak handle on this screen for animation ends and deferred work.
  template <class T>
  std::weak_ptr<T> weakSelf() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

private:
  std::vector<std::shared_ptr<rt::DisplayObject>> elements_;
};

}  // namespace game
