#pragma once
// Level 10: the bouncing arrow `arrow` points at the belt button of the element menu, "Belts carry
// the hero along".
// Made through TutorialClip::create; loop thread only.
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class lvlThreeTutor : public TutorialClip {
public:
  static constexpr const char* NAME = "lvlThreeTutor";

  lvlThreeTutor() : TutorialClip(NAME, Frames::PlaysAsDrawn) {}

  // The arrow clip (tutorArrow_mc) the art carries.
  std::shared_ptr<rt::MovieClip> arrow() const { return childAs<rt::MovieClip>("arrow"); }
};

}  // namespace game
