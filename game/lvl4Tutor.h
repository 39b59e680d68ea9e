#pragma once
// Level 4: warning signs over the lava cells, "Lava burns! Keep the hero off it".
// Made through TutorialClip::create; loop thread only.
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class lvl4Tutor : public TutorialClip {
public:
  static constexpr const char* NAME = "lvl4Tutor";

  lvl4Tutor() : TutorialClip(NAME, Frames::PlaysAsDrawn) {}
};

}  // namespace game
