#pragma once
// Level 2, last step: a tapping hand on the cell where the wall belongs, "Try this cell instead".
// Made through TutorialClip::create; loop thread only.
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class lvl24TutoFour : public TutorialClip {
public:
  static constexpr const char* NAME = "lvl24TutoFour";

  lvl24TutoFour() : TutorialClip(NAME, Frames::PlaysAsDrawn) {}
};

}  // namespace game
