/*
 * Defines the level and advert counters, both constant-initialized, so other static initializers
 * may read them.
 */
#include "Constants.h"

namespace game {

int Constants::CURRENT_LEVEL = 1;
int Constants::levelsForAD = Constants::levelsCOUNTTOAD;

void Constants::reset() {
  CURRENT_LEVEL = 1;
  levelsForAD = levelsCOUNTTOAD;
}

}  // namespace game
