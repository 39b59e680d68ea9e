/*
 * Puts one grid cell at its home position, swaps the element it holds and tweens it vertically in
 * and out. Home positions come from the grid's static formulas and are relative to the grid, which
 * is itself shifted to centre the field. The element and its art are both direct children of the
 * cell, so they are attached and detached side by side.
 */
#include "Engine/Levels/CellsMap/Cell.h"

#include "Engine/Levels/CellsMap/CellProperties/EmptyPropertie.h"
#include "Engine/Levels/CellsMap/Map.h"
#include "art/Art.h"
#include "rt/anim/Tweens.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"

namespace game {

Cell::Cell(Place place) : cellNum_(place), tile_(art::makeSymbol("brickNew")) {
  addChild(tile_);
  setPosition(homeX(), homeY());
}

Cell::~Cell() = default;

double Cell::homeX() const { return Map::homeX(cellNum_); }
double Cell::homeY() const { return Map::homeY(cellNum_); }

void Cell::setProperties(std::shared_ptr<CellPropertie> element) {
  if (!element) throw rt::Error("cell " + cellNum_.toString() + ": no element to hold");
  if (properties_) {
    // Only what is still a child here is removed; art that has moved to another parent is left
    // alone.
    if (auto sprite = properties_->sprite(); sprite && sprite->parent() == this) removeChild(sprite);
    if (properties_->parent() == this) removeChild(properties_);
  }
  properties_ = std::move(element);
  // Clicks go through the element and its art to the cell.
  properties_->setMouseEnabled(false);
  properties_->setMouseChildren(false);
  const auto& sprite = properties_->sprite();
  if (sprite) {
    sprite->setMouseEnabled(false);
    sprite->setMouseChildren(false);
    sprite->setAlpha(1);
  }
  properties_->play();
  if (sprite) addChild(sprite);
  addChild(properties_);
  // Decided by class: placing an element on an empty cell ends its clicks, and the empty element
  // put in by an undo brings them back.
  reactsToClicks_ = dynamic_cast<EmptyPropertie*>(properties_.get()) != nullptr;
}

void Cell::show(double delay, std::function<void()> onComplete) {
  setX(homeX());
  // Set at once rather than by the tween, so the cell waits out its delay at the drop height.
  setY(Map::DROP_START_Y);
  rt::TweenSpec spec;
  spec.props = {{"y", homeY()}};
  spec.time = Map::DROP_TIME;
  spec.delay = delay;
  spec.transition = "easeOutBack";
  spec.onComplete = std::move(onComplete);
  rt::Runtime::current().tweens().to(self(), std::move(spec));
}

void Cell::hide(double delay, std::function<void()> onComplete) {
  rt::TweenSpec spec;
  spec.props = {{"y", Map::FALL_END_Y}};
  spec.time = Map::DROP_TIME;
  spec.delay = delay;
  spec.transition = "easeInBack";
  spec.onComplete = std::move(onComplete);
  rt::Runtime::current().tweens().to(self(), std::move(spec));
}

void Cell::reset() { setPosition(homeX(), homeY()); }

}  // namespace game
