#pragma once
// Level 6: the bouncing arrow `arrow` points at the arrow button of the element menu, "Arrows turn
// the hero".
// Made through TutorialClip::create; loop thread only.
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class lvlTwoTutor : public TutorialClip {
public:
  static constexpr const char* NAME = "lvlTwoTutor";

  lvlTwoTutor() : TutorialClip(NAME, Frames::PlaysAsDrawn) {}

  // The arrow clip (tutorArrow_mc) the art carries.
  std::shared_ptr<rt::MovieClip> arrow() const { return childAs<rt::MovieClip>("arrow"); }
};

}  // namespace game
