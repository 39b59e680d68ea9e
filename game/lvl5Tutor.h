#pragma once
// Level 5: no-build badges over the locked cells, "Nothing can be built on locked cells".
// Made through TutorialClip::create; loop thread only.
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class lvl5Tutor : public TutorialClip {
public:
  static constexpr const char* NAME = "lvl5Tutor";

  lvl5Tutor() : TutorialClip(NAME, Frames::PlaysAsDrawn) {}
};

}  // namespace game
