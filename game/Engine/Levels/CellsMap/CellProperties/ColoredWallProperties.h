#pragma once
// A coloured wall: a wall until a key of its colour opens it, then passable until the walk goes back
// to its start or a placement is undone. Art frame 1 is closed; opening plays the art's timeline.
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"

namespace game {

class ColoredWallProperties : public CellPropertie {
public:
  // Throws rt::Error for a colour other than 1 or 2 (there is no art for it).
  ColoredWallProperties(int id, int color);

  int color() const { return color_; }
  bool opened() const { return !isWall(); }
  // Nothing on an open wall; a closed one becomes passable and its art plays its opening.
  void open();
  // A wall again, its art on frame 1, stopped and fully opaque.
  void close();

private:
  int color_;
};

}  // namespace game
