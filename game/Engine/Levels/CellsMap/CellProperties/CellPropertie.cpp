/*
 * Makes an element's art clip, can have a ClipPlayer step it, and turns a direction or colour into
 * an art name. Derived constructors call the name helpers while passing arguments to the base, so
 * a bad value throws before any art is made.
 */
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"

#include "ClipPlayer.h"
#include "Engine/Levels/CellsMap/Place.h"
#include "art/Art.h"
#include "rt/core/Error.h"

namespace game {

CellPropertie::CellPropertie(int id, bool isWall, const std::string& artSymbol)
    : isWall_(isWall), id_(id), sprite_(art::makeSymbol(artSymbol)) {}

CellPropertie::~CellPropertie() = default;

void CellPropertie::loopArt(const std::string& key, double speed) {
  clipPlayer_ = rt::make<ClipPlayer>(ClipPlayer::Clips{{key, sprite_}}, speed, /*showsClip=*/false);
  // The clip must be made active first, because starting without one does nothing.
  clipPlayer_->changeActiveClip(key);
  clipPlayer_->startPlayingByFrames();
}

std::string CellPropertie::directionalArt(const std::string& base, const char* what, int direction) {
  static constexpr const char* SUFFIX[] = {"s", "w", "n", "e"};
  if (!isDirection(direction))
    throw rt::Error(std::string(what) + ": direction " + std::to_string(direction) + " is not one of 0 to 3");
  // Direction 2 with the base "arrow_" gives "arrow_n".
  return base + SUFFIX[direction];
}

std::string CellPropertie::coloredArt(const char* colorOne, const char* colorTwo, const char* what, int color) {
  if (color != 1 && color != 2)
    throw rt::Error(std::string(what) + ": colour " + std::to_string(color) + " is not 1 or 2");
  return color == 1 ? colorOne : colorTwo;
}

}  // namespace game
