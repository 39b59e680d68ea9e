#pragma once
// One place of the grid that holds an element: its tile art beneath the element's art, the busy flag
// of the cell the hero stands on or moves into, and its drop-in, fall-out and bounce positions.
// Owned by its grid. Loop thread only.
#include <functional>
#include <memory>

#include "Engine/Levels/CellsMap/Place.h"
#include "rt/display/Container.h"
#include "rt/display/MovieClip.h"

namespace game {

class CellPropertie;

class Cell : public rt::Container {
public:
  explicit Cell(Place place);
  ~Cell() override;

  Place cellNum() const { return cellNum_; }
  const std::shared_ptr<CellPropertie>& properties() const { return properties_; }
  // Replaces the element whole (throws rt::Error for null). Only an empty element makes the cell
  // react to clicks.
  void setProperties(std::shared_ptr<CellPropertie> element);
  bool reactsToClicks() const { return reactsToClicks_; }

  // Drop-in from above the design space to the home position, and fall-out below it; the callback
  // runs when the cell's animation ends.
  void show(double delay, std::function<void()> onComplete = {});
  void hide(double delay, std::function<void()> onComplete = {});

  void setBusy() { busy_ = true; }
  void setFree() { busy_ = false; }
  bool busy() const { return busy_; }

  // Back on the home position at once (cuts a landing bounce short).
  void reset();
  double homeX() const;
  double homeY() const;

  const std::shared_ptr<rt::MovieClip>& tile() const { return tile_; }

private:
  Place cellNum_;
  std::shared_ptr<rt::MovieClip> tile_;
  std::shared_ptr<CellPropertie> properties_;
  bool busy_ = false;
  bool reactsToClicks_ = false;
};

}  // namespace game
