#pragma once
// Level 2, second step: a tapping hand on the cell just ahead of the hero, "Put the wall here".
// Made through TutorialClip::create; loop thread only.
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class lvl24TutorTwo : public TutorialClip {
public:
  static constexpr const char* NAME = "lvl24TutorTwo";

  lvl24TutorTwo() : TutorialClip(NAME, Frames::PlaysAsDrawn) {}
};

}  // namespace game
