#pragma once
// Level 15: a spark runs from the key to the door of its colour, which opens, "A key opens the
// door of its colour". Held on frame 1 while it fades in.
// Made through TutorialClip::create; loop thread only.
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class lvl15Tutor : public TutorialClip {
public:
  static constexpr const char* NAME = "lvl15Tutor";

  lvl15Tutor() : TutorialClip(NAME, Frames::HoldsFirstFrame) {}
};

}  // namespace game
