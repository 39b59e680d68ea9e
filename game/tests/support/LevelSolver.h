#pragma once
// A logical model of one level's walk, independent of frames, animations and display objects: it takes
// a level description and a set of placements made before the start, and tells whether the hero reaches
// the exit of its colour. It also enumerates every set of placements the element menu allows, so that
// tests can prove what a level needs. Test-only; values only; any thread.
//
// The model follows the game's rules step by step:
// - Places (x, y) on 14 lines of 20, odd lines shifted right by half a cell; direction 0 down and right,
//   1 down and left, 2 up and left, 3 up and right, d + 1 a clockwise turn; any other value names the
//   place itself. A place is open when it is in the field, holds a cell, and the cell is not a wall or
//   a coloured wall whose colour no key has opened yet.
// - A decision ("get_next_action"): the neighbour ahead open means a step there; otherwise the turn
//   search tries d+1, d+2, d+3 and d (from no direction: 0, 1, 2, 3) and steps to the first open one;
//   when none is open the direction becomes 5 and the hero hops in place, landing on its own cell again.
// - A landing applies its cell's effect: empty, locked and (open) coloured wall cells wait; an arrow
//   sets the direction; a teleport moves the hero to its partner (the first other teleport with the same
//   number, lines 0 to 13 and places 0 to 19) without the partner's effect; a belt carries the hero onto
//   its neighbour in the belt's direction when that is open and applies that cell's effect (belts chain),
//   and otherwise waits; an exit of the hero's colour wins; lava kills; a key opens every coloured wall of
//   its colour. After a wait the next decision follows in the hero's direction.
//
// Where the frame-based game leaves room, the model takes the reading that agrees with its rules:
// - Busy marks play no part. With one hero only its own cell is ever busy, and no test of openness asks
//   about that cell: a step goes to a neighbour, a belt carries to the belt cell's neighbour, and a
//   teleport takes its partner even when busy. Placing on the start cell is refused (it is busy from the
//   hero's appearance on, so the game never places there).
// - Placements are all made before the first start, as the recorded solutions are. Placing while the
//   hero walks (and the one-frame window between the open test and the step) is outside the model.
// - At the first start the walk begins with a decision, without the start cell's effect (the start cells
//   are empty or locked, whose effect is a wait anyway).
// - Lava ends the walk as a loss. The game returns the hero to its start, closes every coloured wall,
//   keeps the placements and waits for start; started again, the walk is the same walk as before (the
//   whole state is the initial one), so without new placements the level is not won.
// - A teleport without a partner leaves the hero where it is; it waits and walks on.
// - The walk is deterministic and its state (the hero's place, direction and whether it is deciding or
//   landing, and the colours opened) is finite: a state seen twice means the Part's walk goes on for
//   ever (two belts carrying onto each other, a hero bouncing along a corridor, a hop in place), and the
//   model reports "no win". A step bound larger than the number of states stops it in any case.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Levels/XMLPar/LevelDescription.h"

namespace game::solver {

constexpr int FIELD_X = 20;
constexpr int FIELD_Y = 14;
constexpr int NO_WAY = 5;

struct Spot {
  int x = 0;
  int y = 0;
  bool operator==(const Spot&) const = default;
};

inline Spot neighbourOf(Spot s, int direction) {
  const bool odd = (s.y % 2) != 0;
  switch (direction) {
    case 0: return {odd ? s.x + 1 : s.x, s.y + 1};
    case 1: return {odd ? s.x : s.x - 1, s.y + 1};
    case 2: return {odd ? s.x : s.x - 1, s.y - 1};
    case 3: return {odd ? s.x + 1 : s.x, s.y - 1};
    default: return s;
  }
}

inline bool inField(Spot s) { return s.x >= 0 && s.x < FIELD_X && s.y >= 0 && s.y < FIELD_Y; }

// One element put down before the start: the element-menu button it comes from (1 for the first
// entry) and the cell it goes on.
struct Placement {
  int button = 0;
  int x = 0;
  int y = 0;
  bool operator==(const Placement&) const = default;
};

enum class Outcome {
  Won,       // the hero landed on the exit of its colour
  Died,      // the hero landed on lava
  Looped,    // the walk came back to a state it had been in: it would go on for ever
  Bounded,   // the step bound was reached (cannot happen with the state check; kept as the last stop)
  Refused,   // a placement the game would not allow (see reason)
};

inline const char* outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Won: return "won";
    case Outcome::Died: return "died";
    case Outcome::Looped: return "looped";
    case Outcome::Bounded: return "bounded";
    case Outcome::Refused: return "refused";
  }
  return "?";
}

struct WalkResult {
  Outcome outcome = Outcome::Looped;
  int steps = 0;             // decisions taken (steps, turns with their step, hops)
  std::vector<Spot> path;    // every place the hero stood on, in order, from the start cell
  std::string reason;        // for Refused: why
};

class LevelSolver {
public:
  explicit LevelSolver(const LevelDescription& level) {
    for (const CellDescription& c : level.cells) {
      if (!inField({c.x, c.y})) continue;  // the parser refuses these; nothing to model
      Slot& s = slot({c.x, c.y});
      s.exists = true;
      s.element = c.propertie;
    }
    for (const ObjectDescription& o : level.objects) {
      if (o.type == "hero") {
        start_ = {o.x, o.y};
        startDirection_ = o.direction;
        heroColor_ = o.color;
        hasHero_ = true;
        break;  // the walk steps the first object only
      }
    }
    for (const ElementEntry& e : level.elems) buttons_.push_back(e);
  }

  // The cells a placement may go on: level cells holding an empty element, except the start cell.
  std::vector<Spot> placeableCells() const {
    std::vector<Spot> out;
    for (int y = 0; y < FIELD_Y; ++y)
      for (int x = 0; x < FIELD_X; ++x) {
        const Slot& s = slots_[y][x];
        if (s.exists && s.element.kind == CellKind::Empty && !(Spot{x, y} == start_)) out.push_back({x, y});
      }
    return out;
  }

  int buttonCount() const { return static_cast<int>(buttons_.size()); }
  int elementsOffered() const {
    int n = 0;
    for (const ElementEntry& e : buttons_) n += e.count;
    return n;
  }

  WalkResult walk(const std::vector<Placement>& placements, bool recordPath = true) const {
    WalkResult result;
    if (!hasHero_) return refuse(result, "the level has no hero");
    Grid grid = slots_;
    std::vector<int> left;
    for (const ElementEntry& e : buttons_) left.push_back(e.count);
    for (const Placement& p : placements) {
      const Spot at{p.x, p.y};
      if (p.button < 1 || p.button > static_cast<int>(buttons_.size()))
        return refuse(result, "no button " + std::to_string(p.button));
      if (left[p.button - 1] <= 0) return refuse(result, "button " + std::to_string(p.button) + " has no element left");
      if (!inField(at)) return refuse(result, "place outside the field");
      Slot& s = grid[at.y][at.x];
      if (!s.exists || s.element.kind != CellKind::Empty)
        return refuse(result, "cell (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ") takes no element");
      if (at == start_) return refuse(result, "the start cell is busy");
      --left[p.button - 1];
      PropertieDescription placed = buttons_[p.button - 1].param;
      if (placed.kind != CellKind::Arrow && placed.kind != CellKind::Transporter && placed.kind != CellKind::Key &&
          placed.kind != CellKind::ColoredWall)
        placed = {CellKind::Wall, 0, 0, 0};  // the menu places a wall for any other kind
      placed.id = p.button;
      s.element = placed;
    }
    return run(grid, result, recordPath);
  }

  // Calls visit for every set of placements before the start that the menu allows (each placeable cell
  // holds at most one element, each button gives at most its count), the empty set included. Sets are
  // visited once each, with placements in the order of placeableCells().
  void forEachPlacementSet(const std::function<void(const std::vector<Placement>&)>& visit) const {
    const std::vector<Spot> cells = placeableCells();
    std::vector<int> left;
    for (const ElementEntry& e : buttons_) left.push_back(e.count);
    std::vector<Placement> current;
    std::function<void(size_t)> next = [&](size_t i) {
      if (i == cells.size()) {
        visit(current);
        return;
      }
      next(i + 1);
      for (size_t b = 0; b < left.size(); ++b) {
        if (left[b] <= 0) continue;
        --left[b];
        current.push_back({static_cast<int>(b) + 1, cells[i].x, cells[i].y});
        next(i + 1);
        current.pop_back();
        ++left[b];
      }
    };
    next(0);
  }

  // Every winning set of placements before the start.
  std::vector<std::vector<Placement>> winningSets() const {
    std::vector<std::vector<Placement>> wins;
    forEachPlacementSet([&](const std::vector<Placement>& set) {
      if (walk(set, false).outcome == Outcome::Won) wins.push_back(set);
    });
    return wins;
  }

private:
  struct Slot {
    bool exists = false;
    PropertieDescription element;
  };
  using Grid = std::array<std::array<Slot, FIELD_X>, FIELD_Y>;

  Slot& slot(Spot s) { return slots_[s.y][s.x]; }

  static WalkResult& refuse(WalkResult& r, std::string why) {
    r.outcome = Outcome::Refused;
    r.reason = std::move(why);
    return r;
  }

  static int colourBit(int colour) { return colour >= 0 && colour < 31 ? colour : 31; }

  WalkResult& run(const Grid& grid, WalkResult& result, bool recordPath) const {
    std::uint32_t opened = 0;  // bit c: the coloured walls of colour c are open
    auto open = [&](Spot s) {
      if (!inField(s)) return false;
      const Slot& at = grid[s.y][s.x];
      if (!at.exists) return false;
      if (at.element.kind == CellKind::Wall) return false;
      if (at.element.kind == CellKind::ColoredWall && !(opened & (1u << colourBit(at.element.param)))) return false;
      return true;
    };
    Spot pos = start_;
    int direction = startDirection_;
    bool landing = false;
    // Keys only ever open walls, so once the opened colours change no earlier state can come back: the
    // record of states seen starts afresh then.
    std::vector<std::uint8_t> seen(2 * 8 * FIELD_X * FIELD_Y, 0);
    std::uint32_t seenOpened = opened;
    const int bound = 2 * 8 * FIELD_X * FIELD_Y * 33;
    if (recordPath) result.path.push_back(pos);
    auto moveTo = [&](Spot s) {
      pos = s;
      if (recordPath) result.path.push_back(pos);
    };
    for (int turn = 0; turn < bound; ++turn) {
      if (opened != seenOpened) {
        std::fill(seen.begin(), seen.end(), 0);
        seenOpened = opened;
      }
      const size_t state = ((static_cast<size_t>(landing) * 8 + static_cast<size_t>(direction & 7)) * FIELD_Y +
                            static_cast<size_t>(pos.y)) * FIELD_X + static_cast<size_t>(pos.x);
      if (seen[state]) {
        result.outcome = Outcome::Looped;
        return result;
      }
      seen[state] = 1;
      if (!landing) {
        ++result.steps;
        if (direction >= 0 && direction <= 3 && open(neighbourOf(pos, direction))) {
          moveTo(neighbourOf(pos, direction));
        } else {
          int tried = direction;
          int found = -1;
          for (int i = 0; i < 4; ++i) {
            tried = (tried >= 0 && tried <= 3) ? (tried + 1) % 4 : 0;
            if (open(neighbourOf(pos, tried))) {
              found = tried;
              break;
            }
          }
          if (found < 0) {
            direction = NO_WAY;  // hop in place: the landing below is on the hero's own cell
            moveTo(pos);
          } else {
            direction = found;
            moveTo(neighbourOf(pos, direction));
          }
        }
        landing = true;
        continue;
      }
      const PropertieDescription& e = grid[pos.y][pos.x].element;
      landing = false;
      switch (e.kind) {
        case CellKind::Empty:
        case CellKind::Locked:
        case CellKind::ColoredWall:
        case CellKind::Wall:  // never reached: a wall is never entered
          break;
        case CellKind::Arrow:
          direction = e.param;
          break;
        case CellKind::Teleport: {
          bool moved = false;
          for (int y = 0; y < FIELD_Y && !moved; ++y)
            for (int x = 0; x < FIELD_X && !moved; ++x) {
              const Slot& other = grid[y][x];
              if (other.exists && other.element.kind == CellKind::Teleport && other.element.param == e.param &&
                  !(Spot{x, y} == pos)) {
                moveTo({x, y});
                moved = true;
              }
            }
          break;
        }
        case CellKind::Transporter: {
          const Spot target = neighbourOf(pos, e.param);
          if (open(target)) {
            moveTo(target);
            landing = true;
          }
          break;
        }
        case CellKind::Exit:
          if (e.param == heroColor_) {
            result.outcome = Outcome::Won;
            return result;
          }
          break;
        case CellKind::Lava:
          result.outcome = Outcome::Died;
          return result;
        case CellKind::Key:
          opened |= 1u << colourBit(e.param);
          break;
      }
    }
    result.outcome = Outcome::Bounded;
    return result;
  }

  Grid slots_{};
  Spot start_;
  int startDirection_ = 0;
  int heroColor_ = 0;
  bool hasHero_ = false;
  std::vector<ElementEntry> buttons_;
};

}  // namespace game::solver
