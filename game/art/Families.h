#pragma once
// The symbol makers of each art family; the symbol table in Art.cpp maps names onto them.
#include <string>

#include "art/ArtKit.h"

namespace game::art {

// Colours of the coloured walls and keys (1 purple, 2 yellow) and of teleports (1 blue, 2 orange).
enum class Tint { Purple, Yellow, Blue, Orange, Plain };

ClipPtr makeTile(const std::string& name);
ClipPtr makeEmpty(const std::string& name);
ClipPtr makeWall(const std::string& name);
ClipPtr makeColoredWall(const std::string& name, Tint tint);
ClipPtr makeLocked(const std::string& name);
ClipPtr makeLava(const std::string& name);
ClipPtr makeArrow(const std::string& name, int direction);
ClipPtr makeBelt(const std::string& name, int direction);
ClipPtr makePortal(const std::string& name, Tint tint);
ClipPtr makeFinish(const std::string& name);
ClipPtr makeKey(const std::string& name, Tint tint);

// Hero clips, for directions 0..3; teleport clips tinted Plain are the appearance and disappearance.
ClipPtr makeHeroWalk(const std::string& name, int direction);
ClipPtr makeHeroDeath(const std::string& name, int direction);
ClipPtr makeHeroTeleport(const std::string& name, int direction, Tint tint, bool arriving);

}  // namespace game::art
