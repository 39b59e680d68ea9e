#pragma once
// One level tile of the level selection: its level number, whether it is open (fixed when built),
// the frame art (frame 1 open, frame 2 locked), the number over an open tile, and the hover that
// grows the tile while the pointer is over its art. Owned by the level selection; loop thread only.
#include <memory>

#include "rt/display/Container.h"
#include "rt/display/MovieClip.h"
#include "rt/display/TextField.h"

namespace game {

class LevelSelection : public rt::Container {
public:
  static constexpr double LAYOUT_SIZE = 55;
  static constexpr double HOVER_GROWTH = 1.5;
  static constexpr double GROW_TIME = 0.2;
  static constexpr double SHRINK_TIME = 0.1;
  static constexpr std::uint32_t NUMBER_COLOR = 0xC2EAFF;
  static constexpr double NUMBER_SIZE = 40;

  LevelSelection(int levelNum, bool isOpen);
  ~LevelSelection() override;

  int levelNum() const { return levelNum_; }
  bool isOpen() const { return isOpen_; }
  // Hover on (the end of the level selection's entry); a locked tile never hovers.
  void controllsOn();
  // Hover off for good (the start of the tiles' exit).
  void controllsOff();

  bool hoverOn() const { return hoverOn_; }
  bool pushedDown() const { return pushedDown_; }
  bool hiding() const { return hiding_; }
  const std::shared_ptr<rt::MovieClip>& frameArt() const { return frameArt_; }
  // The number, or null on a locked tile.
  const std::shared_ptr<rt::TextField>& number() const { return number_; }
  // The frame art's own size, which the hover grows from and shrinks back to.
  double artWidth() const { return artWidth_; }
  double artHeight() const { return artHeight_; }

private:
  void pointerOver();
  void pointerOut();
  bool reacts() const { return isOpen_ && hoverOn_ && !hiding_; }
  bool pointerInsideArt() const;
  std::weak_ptr<LevelSelection> weakSelf();

  int levelNum_;
  bool isOpen_;
  std::shared_ptr<rt::MovieClip> frameArt_;
  std::shared_ptr<rt::TextField> number_;
  double artWidth_ = 0;
  double artHeight_ = 0;
  bool hoverOn_ = false;
  bool pushedDown_ = false;
  bool hiding_ = false;
  // A grow or shrink is under way; its end decides what follows.
  bool resizing_ = false;
};

}  // namespace game
