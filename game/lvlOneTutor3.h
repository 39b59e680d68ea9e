#pragma once
// Level 1, third step: an arrow at the start button, "Press Start".
// Made through TutorialClip::create; loop thread only.
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class lvlOneTutor3 : public TutorialClip {
public:
  static constexpr const char* NAME = "lvlOneTutor3";

  lvlOneTutor3() : TutorialClip(NAME, Frames::PlaysAsDrawn) {}
};

}  // namespace game
