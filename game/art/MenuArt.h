#pragma once
// The art of the level's controls: element-menu icons (each with its child childCLip), the menu
// button face, the start, pause and back buttons and the cursor. Art.cpp's symbol table hands the
// named ones out through makeSymbol. Loop thread only.
#include <string>
#include <vector>

#include "art/ArtKit.h"

namespace game::art {

// A control symbol by name, or null when the name is none of them.
ClipPtr makeMenuSymbol(const std::string& name);
const std::vector<std::string>& menuSymbolNames();

// The glossy rounded face of an element-menu button, 70 by 70 around its centre.
ShapePtr makeMenuButtonFace();
// The picture of an element kind without art of its own: an empty clip with its childCLip.
ClipPtr makeMenuEmptyIcon();

}  // namespace game::art
