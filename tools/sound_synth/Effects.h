#pragma once
// The seven short effects, each starting and ending at silence. The ones heard on every step (step
// start, landing) are the shortest and quietest; the rarer events (teleport, death, a key opening
// walls) stand out more. Build-time only.
#include <string>
#include <vector>

#include "Dsp.h"

namespace synth {

struct NamedSound {
  std::string name;
  Buffer samples;
};

std::vector<NamedSound> renderEffects();

}  // namespace synth
