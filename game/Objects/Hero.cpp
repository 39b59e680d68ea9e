/*
 * Walks a hero over the map's cells as a state machine driven from three sides. update makes the
 * decisions, one state per call; tweens carry the steps, bounces and rides; and scripts on the
 * last frame of a clip end a death, a teleport, an appearance or a disappearance. A plain move
 * runs from StartMoving through Moving, endStep, bounceUp and EndMoving to applyLanding, which
 * acts on the cell's element, and then to Wait, which announces MOVE_COMPLETE. The busy marks on
 * the map's cells are shared with whatever else asks whether a cell is open, so each way of moving
 * has to set and free them.
 */
#include "Objects/Hero.h"

#include "Engine/Levels/CellsMap/CellProperties/ArrowCellProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/ColoredWallProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/EmptyPropertie.h"
#include "Engine/Levels/CellsMap/CellProperties/ExitProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/KeyProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/LavaProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/PropNotChange.h"
#include "Engine/Levels/CellsMap/CellProperties/TeleportProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/TransporterProperties.h"
#include "Engine/Levels/CellsMap/Map.h"
#include "Engine/Levels/ILevel.h"
#include "art/Art.h"
#include "rt/anim/Tweens.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"

namespace game {

namespace {

// The index is the direction: 0 south, 1 west, 2 north, 3 east, as the suffixes show. Both arrays
// must keep this order.
const char* const BASE_KEY[] = {"vertical", "horizontal_back", "vertical_back", "horizontal"};
const char* const ART_SUFFIX[] = {"s", "w", "n", "e"};

// Clip endings, the art symbol of each (the direction's suffix goes where % stands) and the action
// on its last frame.
enum class Action { None, EndDeath, EndAppearance, EndDisAppearance, Teleport, EndTeleport };
// Each row is combined with the four directions. The row "_teleport_blue" with direction 1 gives
// the key "horizontal_back_teleport_blue" and the symbol "Hero_Teleport_w_blue".
struct ClipKind {
  const char* ending;
  const char* symbolBefore;
  const char* symbolAfter;
  Action action;
};
const ClipKind CLIP_KINDS[] = {
    {"", "Hero_jump_", "", Action::None},
    {"_death", "Hero_death_", "", Action::EndDeath},
    {"_app", "Hero_teleportBack_", "", Action::EndAppearance},
    {"_disapp", "Hero_Teleport_", "", Action::EndDisAppearance},
    {"_teleport_blue", "Hero_Teleport_", "_blue", Action::Teleport},
    {"_teleportBack_blue", "Hero_teleportBack_", "_blue", Action::EndTeleport},
    {"_teleport_orange", "Hero_Teleport_", "_orange", Action::Teleport},
    {"_teleportBack_orange", "Hero_teleportBack_", "_orange", Action::EndTeleport},
};

rt::Tweens& tweens() { return rt::Runtime::current().tweens(); }

}  // namespace

// Throws without a direction, so callers pass clipSide_ or a direction they have checked.
std::string Hero::clipKey(int direction, const std::string& ending) {
  if (!isDirection(direction)) throw rt::Error("hero: no clips for direction " + std::to_string(direction));
  return BASE_KEY[direction] + ending;
}

// The clips are built in a second step because buildClips uses shared_from_this, which does not
// work until make_shared has finished the constructor.
std::shared_ptr<Hero> Hero::create(int x, int y, int direction, int color) {
  auto hero = std::make_shared<Hero>(Key{}, x, y, direction, color);
  hero->buildClips();
  return hero;
}

// Refuses a bad start cell or direction, so clipSide_ begins as a valid direction; showWalkClip
// and playClip change it only to another valid one.
Hero::Hero(Key, int x, int y, int direction, int color)
    : cellPosition_{x, y}, movingSide_(direction), color_(color), startCell_{x, y}, startSide_(direction),
      nextCell_{x, y}, clipSide_(direction) {
  if (!Map::inField(cellPosition_))
    throw rt::Error("hero: the start cell " + cellPosition_.toString() + " lies outside the 20 x 14 field");
  if (!isDirection(direction))
    throw rt::Error("hero: the start direction " + std::to_string(direction) + " is not one of 0 to 3");
}

Hero::~Hero() = default;

void Hero::buildClips() {
  // Each clip is drawn when it is first shown: a level shows its hero in a few of its 32.
  ClipPlayer::ClipBuilders builders;
  std::weak_ptr<Hero> weak = std::static_pointer_cast<Hero>(shared_from_this());
  for (int d = 0; d < 4; ++d) {
    for (const ClipKind& kind : CLIP_KINDS) {
      // The reference to kind may outlive the loop because it points into the static table. The
      // hero is held weakly, since it owns the player that keeps these builders.
      builders[clipKey(d, kind.ending)] = [weak, d, &kind] {
        auto clip = art::makeSymbol(std::string(kind.symbolBefore) + ART_SUFFIX[d] + kind.symbolAfter);
        if (kind.action != Action::None) {
          Action action = kind.action;
          clip->addFrameScript(clip->totalFrames(), [weak, action] {
            auto hero = weak.lock();
            if (!hero) return;
            switch (action) {
              case Action::EndDeath: hero->endDeath(); break;
              case Action::EndAppearance: hero->endAppearance(); break;
              case Action::EndDisAppearance: hero->endDisAppearance(); break;
              case Action::Teleport: hero->teleport(); break;
              case Action::EndTeleport: hero->endTeleport(); break;
              case Action::None: break;
            }
          });
        }
        return clip;
      };
    }
  }
  clipPlayer_ = rt::make<ClipPlayer>(std::move(builders), TIMEOUT_TIME);
  clipPlayer_->changeActiveClip(clipKey(startSide_, ""));
}

std::string Hero::stateName() const {
  switch (state_) {
    case State::None: return "";
    case State::GetNextAction: return "get_next_action";
    case State::FindDirection: return "find_direction";
    case State::Rotate: return "rotate";
    case State::StartMoving: return "start_moving";
    case State::Moving: return "moving";
    case State::EndMoving: return "end_moving";
    case State::Wait: return "wait";
    case State::Transport: return "transport";
    case State::PrepareTeleport: return "prepare_teleport";
    case State::Teleport: return "teleport";
    case State::Dying: return "dying";
  }
  return "";
}

// Null once the level is gone. cellAt then gives null and isOpen gives false, so a hero without a
// level finds each way blocked.
Map* Hero::map() const {
  auto level = level_.lock();
  return level ? level->map() : nullptr;
}

std::shared_ptr<Cell> Hero::cellAt(Place p) const {
  Map* m = map();
  return m ? m->getCell(p) : nullptr;
}

bool Hero::isOpen(Place p) const {
  Map* m = map();
  return m && m->checkCellOpen(p);
}

void Hero::sound(const char* name) const {
  if (auto level = level_.lock()) level->playobjectSound(name);
}

double Hero::xOf(Place p) const { return Map::homeX(p) + Map::MAP_OFFSET_X; }
double Hero::yOf(Place p) const { return Map::homeY(p) + Map::MAP_OFFSET_Y; }

// Does not free the cell the hero came from: the caller has to do that, before or after, according
// to the kind of move.
void Hero::standOn(Place p) {
  cellPosition_ = p;
  if (auto cell = cellAt(p)) cell->setBusy();
  setPosition(xOf(p), yOf(p));
}

// A free way ahead takes two updates to the step, GetNextAction and StartMoving; a turn takes
// four, with FindDirection and Rotate in between. States without a case here are left by a tween's
// end or a clip's last frame.
void Hero::update() {
  switch (state_) {
    case State::GetNextAction:
      state_ = isOpen(neighbour(cellPosition_, movingSide_)) ? State::StartMoving : State::FindDirection;
      break;
    case State::FindDirection:
      foundSide_ = searchDirection();
      state_ = State::Rotate;
      break;
    case State::Rotate:
      movingSide_ = foundSide_;
      sound("rotate");
      showWalkClip(movingSide_);
      state_ = State::StartMoving;
      break;
    case State::StartMoving:
      startStep();
      break;
    case State::EndMoving:
      applyLanding();
      break;
    case State::Wait: {
      // A listener may release the hero during the dispatch. The state is not changed here, so
      // MOVE_COMPLETE goes out at each update until something moves the hero on.
      auto keep = shared_from_this();
      dispatchEvent(MOVE_COMPLETE);
      break;
    }
    default:
      break;
  }
}

// Turns clockwise from the present side and tries that side last: from 3 the order is 0, 1, 2, 3.
// Without a direction it begins at 0. When all four are blocked the result is NO_DIRECTION, which
// startStep turns into a hop in place.
int Hero::searchDirection() const {
  int side = movingSide_;
  for (int attempt = 0; attempt < 4; ++attempt) {
    side = isDirection(side) ? (side + 1) % 4 : 0;
    if (isOpen(neighbour(cellPosition_, side))) return side;
  }
  return NO_DIRECTION;
}

void Hero::showWalkClip(int direction) {
  // Without a direction the clip shown stays.
  if (!isDirection(direction)) return;
  clipSide_ = direction;
  clipPlayer_->changeActiveClip(clipKey(direction, ""));
}

void Hero::playClip(const std::string& ending) {
  // Without a direction the figure keeps the facing it shows.
  if (isDirection(movingSide_)) clipSide_ = movingSide_;
  clipPlayer_->changeActiveClip(clipKey(clipSide_, ending));
  clipPlayer_->startPlayingByFrames();
}

void Hero::startStep() {
  const bool hop = !isDirection(movingSide_);
  const Place target = neighbour(cellPosition_, movingSide_);
  // The target was tested a frame or two ago; an element placed since then must not be walked into.
  if (!hop && !isOpen(target)) {
    state_ = State::FindDirection;
    return;
  }
  nextCell_ = target;
  std::weak_ptr<Hero> weak = std::static_pointer_cast<Hero>(shared_from_this());
  rt::TweenSpec spec;
  spec.props = {{"x", xOf(target)}, {"y", yOf(target)}};
  spec.time = STEP_TIME;
  spec.delay = STEP_DELAY;
  spec.transition = "linear";
  spec.onComplete = [weak, target] {
    if (auto hero = weak.lock()) hero->endStep(target);
  };
  tweens().to(self(), std::move(spec));
  clipPlayer_->startPlayingByFrames();
  sound("jump_start");
  // The target is reserved as the step begins, not on landing, so nothing can be placed there
  // while the hero is on the way.
  if (auto cell = cellAt(target)) cell->setBusy();
  state_ = State::Moving;
  // A hop in place keeps its own cell: nothing may be placed under the hero.
  if (!hop) {
    if (auto left = cellAt(cellPosition_)) left->setFree();
  }
}

// Sinks the hero and the cell under it together, and bounceUp raises both again. Only the hero's
// tween has a callback, so the walk goes on even where there is no cell.
void Hero::endStep(Place target) {
  standOn(target);
  clipPlayer_->stopPlaying();
  clipPlayer_->reset();
  std::weak_ptr<Hero> weak = std::static_pointer_cast<Hero>(shared_from_this());
  // The bounce goes to absolute places, so that bounces cut short never add up.
  if (auto cell = cellAt(target)) {
    rt::TweenSpec down;
    down.props = {{"y", cell->homeY() + DOWN_SHIFTING_DISTANCE}};
    down.time = DOWN_SHIFTING_TIME;
    down.transition = "easeOutCubic";
    tweens().to(cell, std::move(down));
  }
  rt::TweenSpec down;
  // The hero's y includes the map offset that yOf adds, while the cell moves around its own homeY;
  // the two values are not interchangeable.
  down.props = {{"y", yOf(target) + DOWN_SHIFTING_DISTANCE}};
  down.time = DOWN_SHIFTING_TIME;
  down.transition = "easeOutCubic";
  down.onComplete = [weak, target] {
    if (auto hero = weak.lock()) hero->bounceUp(target);
  };
  tweens().to(self(), std::move(down));
  sound("land");
}

void Hero::bounceUp(Place target) {
  clipPlayer_->stopPlaying();
  if (auto cell = cellAt(target)) {
    rt::TweenSpec up;
    up.props = {{"y", cell->homeY()}};
    up.time = UP_SHIFTING_TIME;
    up.transition = "linear";
    tweens().to(cell, std::move(up));
  }
  std::weak_ptr<Hero> weak = std::static_pointer_cast<Hero>(shared_from_this());
  rt::TweenSpec up;
  up.props = {{"y", yOf(target)}};
  up.time = UP_SHIFTING_TIME;
  up.transition = "linear";
  up.onComplete = [weak] {
    if (auto hero = weak.lock()) hero->state_ = State::EndMoving;
  };
  tweens().to(self(), std::move(up));
}

// Picks the next state from the element on the cell the hero has just reached. The hero is kept
// alive because a listener to LEVEL_COMPLETED may release it.
void Hero::applyLanding() {
  auto keep = shared_from_this();
  auto cell = cellAt(cellPosition_);
  std::shared_ptr<CellPropertie> element = cell ? cell->properties() : nullptr;
  CellPropertie* e = element.get();
  if (!e || dynamic_cast<EmptyPropertie*>(e) || dynamic_cast<ColoredWallProperties*>(e) ||
      dynamic_cast<PropNotChange*>(e)) {
    state_ = State::Wait;
  } else if (auto* arrow = dynamic_cast<ArrowCellProperties*>(e)) {
    // The arrow sets only the side; the move in that direction begins after the wait.
    movingSide_ = arrow->direction();
    sound("rotate");
    showWalkClip(movingSide_);
    state_ = State::Wait;
  } else if (auto* portal = dynamic_cast<TeleportProperties*>(e)) {
    startTeleport(*portal);
  } else if (auto* belt = dynamic_cast<TransporterProperties*>(e)) {
    startRide(*belt);
  } else if (auto* exit = dynamic_cast<ExitProperties*>(e)) {
    if (exit->color() == color_ && !exit->completed()) {
      // Marked before the dispatch, so an exit counts once even if the hero lands on it again. An
      // exit of another colour is treated as a plain cell.
      exit->setCompleted();
      dispatchEvent(LEVEL_COMPLETED);
      if (auto level = level_.lock()) level->hideStartPauseMenu();
      ended_ = true;
      // The state stays: at the next update the completed exit sends the hero to wait.
    } else {
      state_ = State::Wait;
    }
  } else if (dynamic_cast<LavaProperties*>(e)) {
    // The hero stays in this state until the last frame of the death clip calls endDeath, which
    // puts it back on the start cell.
    state_ = State::Dying;
    playClip("_death");
    sound("dead");
  } else if (auto* key = dynamic_cast<KeyProperties*>(e)) {
    sound("button");
    if (Map* m = map()) key->openWalls(*m);
    state_ = State::Wait;
  } else {
    // A wall: the walk never ends a move on one, but should it, the hero must not hang there.
    state_ = State::Wait;
  }
}

// Scans row by row from the top and takes the first other cell with the same number. With three
// such teleports at (2,1), (5,1) and (3,4), the first leads to (5,1) and the other two lead to
// (2,1).
std::shared_ptr<Cell> Hero::findPartner(int teleportNum) const {
  Map* m = map();
  if (!m) return nullptr;
  for (int y = 0; y < Map::CELLS_Y; ++y) {
    for (int x = 0; x < Map::CELLS_X; ++x) {
      auto cell = m->getCell(x, y);
      if (!cell || cell->cellNum() == cellPosition_) continue;
      auto portal = std::dynamic_pointer_cast<TeleportProperties>(cell->properties());
      if (portal && portal->teleportNum() == teleportNum) return cell;
    }
  }
  return nullptr;
}

void Hero::startTeleport(const TeleportProperties& portal) {
  // A teleport without a partner leads nowhere: the hero treats it as an ordinary cell.
  if (!findPartner(portal.teleportNum())) {
    state_ = State::Wait;
    return;
  }
  // Stored because teleport is called from the clip's last frame, without arguments, and has to
  // find the partner again.
  teleportNum_ = portal.teleportNum();
  clipPlayer_->reset();
  playClip(portal.color() == 1 ? "_teleport_blue" : "_teleport_orange");
  sound("teleport");
  state_ = State::PrepareTeleport;
}

void Hero::teleport() {
  // The partner is looked up afresh, since the map may have changed while the clip played. If it
  // is gone, the hero stays on its cell and waits.
  auto partner = findPartner(teleportNum_);
  if (!partner) {
    showWalkClip(clipSide_);
    state_ = State::Wait;
    return;
  }
  state_ = State::Teleport;
  // The old cell must be freed before standOn, which overwrites cellPosition_.
  if (auto left = cellAt(cellPosition_)) left->setFree();
  standOn(partner->cellNum());
  auto portal = std::dynamic_pointer_cast<TeleportProperties>(partner->properties());
  playClip(portal && portal->color() == 1 ? "_teleportBack_blue" : "_teleportBack_orange");
  sound("teleport");
}

void Hero::endTeleport() {
  showWalkClip(clipSide_);
  // Wait and not EndMoving: applying the landing here would act on the partner teleport and send
  // the hero straight back.
  state_ = State::Wait;
}

// Carries the hero one cell along the belt without changing movingSide_, so it later walks on in
// its own direction. A blocked belt leaves it where it is, with its cell still busy.
void Hero::startRide(const TransporterProperties& belt) {
  state_ = State::Transport;
  const Place target = neighbour(cellPosition_, belt.direction());
  sound("transporter");
  if (!isOpen(target)) {
    state_ = State::Wait;
    return;
  }
  nextCell_ = target;
  if (auto cell = cellAt(target)) cell->setBusy();
  // The belt cell is freed only now that the hero really leaves it.
  if (auto left = cellAt(cellPosition_)) left->setFree();
  std::weak_ptr<Hero> weak = std::static_pointer_cast<Hero>(shared_from_this());
  rt::TweenSpec spec;
  spec.props = {{"x", xOf(target)}, {"y", yOf(target)}};
  spec.time = RIDE_TIME;
  spec.delay = RIDE_DELAY;
  spec.onComplete = [weak, target] {
    if (auto hero = weak.lock()) {
      hero->standOn(target);
      // Unlike a teleport, a ride ends in a landing, so the new cell's element takes effect and a
      // row of belts carries the hero on from cell to cell.
      hero->state_ = State::EndMoving;
    }
  };
  tweens().to(self(), std::move(spec));
}

void Hero::endDeath() { toStartCell(); }

// Puts both the hero and the map back for a new try, after a death or when the level is set to its
// start: coloured walls and keys are closed and the busy marks are cleared.
void Hero::toStartCell() {
  auto keep = shared_from_this();
  movingSide_ = startSide_;
  showWalkClip(movingSide_);
  if (auto cell = cellAt(cellPosition_)) {
    cell->setFree();
    cell->reset();
  }
  cellPosition_ = startCell_;
  nextCell_ = startCell_;
  setPosition(xOf(startCell_), yOf(startCell_));
  // The next update applies the start cell's element as if the hero had just landed there; on an
  // empty cell that leads to Wait.
  state_ = State::EndMoving;
  if (Map* m = map()) {
    for (int y = 0; y <= m->columns(); ++y) {
      for (int x = 0; x <= m->rows(); ++x) {
        auto cell = m->getCell(x, y);
        if (!cell) continue;
        if (auto wall = std::dynamic_pointer_cast<ColoredWallProperties>(cell->properties())) wall->close();
        if (auto key = std::dynamic_pointer_cast<KeyProperties>(cell->properties())) key->close();
        cell->setFree();
      }
    }
  }
  // Must follow the loop, which has freed every cell it found, the start cell included.
  if (auto start = cellAt(startCell_)) start->setBusy();
  if (auto level = level_.lock()) level->setPaused(true);
  // A step or bounce still in flight would otherwise finish later and move the hero or its state
  // on from the old place. This clears the runtime's tweens, not just the hero's own.
  tweens().removeAll();
}

void Hero::Show() {
  setPosition(xOf(cellPosition_), yOf(cellPosition_));
  // A player that is already attached means the hero is on show, so a repeated call does not play
  // the appearance again.
  if (clipPlayer_->parent() != this) {
    clipPlayer_->changeActiveClip(clipKey(clipSide_, "_app"));
    sound("teleport");
    addChild(clipPlayer_);
    clipPlayer_->startPlayingByFrames();
  }
  if (auto cell = cellAt(cellPosition_)) cell->setBusy();
}

void Hero::endAppearance() {
  auto keep = shared_from_this();
  // Sent before the state is set, so a state that a listener gives the hero here is replaced by
  // GetNextAction.
  dispatchEvent(SHOWED);
  clipPlayer_->reset();
  showWalkClip(clipSide_);
  state_ = State::GetNextAction;
}

void Hero::Hide() {
  clipPlayer_->reset();
  playClip("_disapp");
  sound("teleport");
}

void Hero::endDisAppearance() {
  auto keep = shared_from_this();
  clipPlayer_->stopPlaying();
  // Detaching the player is also what lets a later Show play the appearance again.
  if (clipPlayer_->parent() == this) removeChild(clipPlayer_);
  dispatchEvent(HIDED);
}

// Stops the clip and the runtime's tweens together and lets them go on together. The clip restarts
// only if it was running: a hero paused between steps, with its clip stopped, stays still on
// resuming.
void Hero::paused(bool paused) {
  if (paused) {
    // A second pause must not forget the clip that the first one stopped.
    if (!paused_) {
      resumeClip_ = clipPlayer_->started();
      pausedGeneration_ = clipPlayer_->generation();
    }
    paused_ = true;
    clipPlayer_->stopPlaying();
    tweens().pauseAll();
    return;
  }
  tweens().resumeAll();
  // Only the clip the pause stopped goes on; one reset or replaced since stays where it is.
  if (paused_ && resumeClip_ && clipPlayer_->generation() == pausedGeneration_) clipPlayer_->startPlayingByFrames();
  paused_ = false;
  resumeClip_ = false;
}

}  // namespace game
