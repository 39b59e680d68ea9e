#pragma once
// The art of the tutorial clips: pictures that point at the real cells and buttons of the levels that
// show them (places from the grid geometry and the menus' layout), with a caption in the display font.
// Art.cpp's symbol table hands the clips out by their class names through makeSymbol, together with
// the bouncing arrow "tutorArrow_mc". Loop thread only.
#include <optional>
#include <string>
#include <vector>

#include "Engine/Levels/CellsMap/Place.h"
#include "art/ArtKit.h"

namespace game::art {

// Draws the timeline of the named tutorial clip onto clip (which must have no timeline yet); throws
// rt::Error for a name that names no tutorial clip. A carried arrow is a child named "arrow", stopped.
void drawTutorial(rt::MovieClip& clip, const std::string& name);

// The caption each tutorial clip shows, or an empty text for a name that is none of them.
std::string tutorialCaption(const std::string& name);

// The level cell that a clip's tapping hand asks the player to tap, for the clips that point at a
// cell; none for the others. Reads the built-in level the clip belongs to.
std::optional<Place> tutorialCell(const std::string& name);

// A tutorial symbol by name (the twelve clips and "tutorArrow_mc"), stopped on frame 1; null when the
// name is none of them.
ClipPtr makeTutorialSymbol(const std::string& name);
const std::vector<std::string>& tutorialSymbolNames();

// The bouncing arrow, its tip on its origin, pointing up turned clockwise by rotation degrees. Drawn
// in screen proportions: place it with scaleX 1.25 / 1.6 on the design space.
ClipPtr makeTutorArrow(const std::string& name, double rotation);

}  // namespace game::art
