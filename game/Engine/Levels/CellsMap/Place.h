#pragma once
// A place on the staggered grid and the four diagonal directions between places. Plain values, usable
// anywhere.
#include <string>

namespace game {

// x is the place within its line (0..19), y the line (0..13); odd lines are shifted right by half a cell.
struct Place {
  int x = 0;
  int y = 0;
  bool operator==(const Place&) const = default;
  std::string toString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
};

// Directions: 0 down and right, 1 down and left, 2 up and left, 3 up and right; d + 1 turns clockwise.
// NO_DIRECTION is what a turn search that found no way leaves behind; any value outside 0..3 names
// the place itself.
constexpr int NO_DIRECTION = 5;

constexpr bool isDirection(int direction) { return direction >= 0 && direction <= 3; }

// The neighbour of a place in a direction (the place itself for a value outside 0..3). The result may
// lie outside the field; callers test it.
constexpr Place neighbour(Place p, int direction) {
  const bool odd = (p.y % 2) != 0;
  switch (direction) {
    case 0: return {odd ? p.x + 1 : p.x, p.y + 1};
    case 1: return {odd ? p.x : p.x - 1, p.y + 1};
    case 2: return {odd ? p.x : p.x - 1, p.y - 1};
    case 3: return {odd ? p.x + 1 : p.x, p.y - 1};
    default: return p;
  }
}

}  // namespace game
