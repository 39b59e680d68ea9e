#pragma once
// The game's art symbols, drawn procedurally with the runtime's vector graphics: every symbol is a
// timeline clip (rt::MovieClip) made afresh on each call, named after its symbol, stopped on frame 1.
// Callable from the loop thread whenever a runtime exists.
#include <memory>
#include <string>
#include <vector>

#include "rt/display/MovieClip.h"

namespace game::art {

// A new clip of the named symbol; throws rt::Error for a name that names no symbol.
//
// Cells:   "brickNew" (the tile), "empty" (an empty clip).
// Elements: "wall"; "notchange" (locked, loops); "spikesOb" (lava); "arrow_s|w|n|e" and
//          "TransportBelt_s|w|n|e" for directions 0..3 (loop); "portal_blue", "portal_orange" (loop);
//          "Finish" (the exit, loops); "button_purple", "button_yellow" (keys: frame 1 up, frame 2
//          pressed); "wall_purpul", "wall_yellow" (frame 1 closed, then an opening run that stops).
// Hero:    "Hero_jump_D", "Hero_death_D", "Hero_teleportBack_D", "Hero_Teleport_D",
//          "Hero_Teleport_D_blue", "Hero_teleportBack_D_blue", "Hero_Teleport_D_orange",
//          "Hero_teleportBack_D_orange", for D in s, w, n, e (directions 0..3).
std::shared_ptr<rt::MovieClip> makeSymbol(const std::string& name);
bool hasSymbol(const std::string& name);
std::vector<std::string> symbolNames();

}  // namespace game::art
