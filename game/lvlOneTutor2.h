#pragma once
// Level 1, second step: a tapping hand on the cell where the wall belongs, "Place it here".
// Made through TutorialClip::create; loop thread only.
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class lvlOneTutor2 : public TutorialClip {
public:
  static constexpr const char* NAME = "lvlOneTutor2";

  lvlOneTutor2() : TutorialClip(NAME, Frames::PlaysAsDrawn) {}
};

}  // namespace game
