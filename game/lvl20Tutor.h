#pragma once
// Level 21: a spark jumps from one portal to the other, "Portals carry the hero across". Held on
// frame 1 while it fades in.
// Made through TutorialClip::create; loop thread only.
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class lvl20Tutor : public TutorialClip {
public:
  static constexpr const char* NAME = "lvl20Tutor";

  lvl20Tutor() : TutorialClip(NAME, Frames::HoldsFirstFrame) {}
};

}  // namespace game
