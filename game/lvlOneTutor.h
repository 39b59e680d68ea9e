#pragma once
// The first step of levels 1 and 2: the bouncing arrow `arrow` points at the wall button of the
// element menu, "Tap the wall to pick it up".
// Made through TutorialClip::create; loop thread only.
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class lvlOneTutor : public TutorialClip {
public:
  static constexpr const char* NAME = "lvlOneTutor";

  lvlOneTutor() : TutorialClip(NAME, Frames::PlaysAsDrawn) {}

  // The arrow clip (tutorArrow_mc) the art carries.
  std::shared_ptr<rt::MovieClip> arrow() const { return childAs<rt::MovieClip>("arrow"); }
};

}  // namespace game
