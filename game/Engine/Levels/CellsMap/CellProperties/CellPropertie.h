#pragma once
// The base of every cell element: a display object that carries the element's data and its art clip
// (shown by the cell that holds it). Elements define no game behaviour of their own: the hero decides
// what landing on one does by testing its class. Owned by the cell that holds it (and by the grid's
// placement history while it records it). Loop thread only.
#include <memory>
#include <string>

#include "rt/display/Container.h"
#include "rt/display/MovieClip.h"

namespace game {

class ClipPlayer;

class CellPropertie : public rt::Container {
public:
  // The id of an element read from a level document, and of the empty element that undo puts back.
  static constexpr int LEVEL_ELEMENT_ID = 0;
  static constexpr int UNDO_ELEMENT_ID = 999;

  ~CellPropertie() override;

  int type() const { return type_; }
  bool isWall() const { return isWall_; }
  int id() const { return id_; }
  const std::shared_ptr<rt::MovieClip>& sprite() const { return sprite_; }
  // The player that loops the art of an animated element; null for the others.
  const std::shared_ptr<ClipPlayer>& clipPlayer() const { return clipPlayer_; }

  // Start and stop the element's own animation; a cell calls play on every element it takes.
  virtual void play() {}
  virtual void stop() {}

protected:
  // The art is made from the named symbol (rt::Error when there is none).
  CellPropertie(int id, bool isWall, const std::string& artSymbol);
  void setIsWall(bool isWall) { isWall_ = isWall; }
  // Loops the art for as long as the element lives, at speed frames per display frame.
  void loopArt(const std::string& key, double speed);

  // Art names of the variants: base plus s, w, n or e for directions 0..3, or the name of colour 1
  // or 2. Throw rt::Error, naming what the element is, for a value without art.
  static std::string directionalArt(const std::string& base, const char* what, int direction);
  static std::string coloredArt(const char* colorOne, const char* colorTwo, const char* what, int color);

private:
  int type_ = 1;
  bool isWall_;
  int id_;
  std::shared_ptr<rt::MovieClip> sprite_;
  std::shared_ptr<ClipPlayer> clipPlayer_;
};

}  // namespace game
