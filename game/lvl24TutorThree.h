#pragma once
// Level 2, third step: an arrow at the back button, "Wrong cell? Press back to undo".
// Made through TutorialClip::create; loop thread only.
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class lvl24TutorThree : public TutorialClip {
public:
  static constexpr const char* NAME = "lvl24TutorThree";

  lvl24TutorThree() : TutorialClip(NAME, Frames::PlaysAsDrawn) {}
};

}  // namespace game
