#pragma once
// The PocketChange button placeholder the game host shows beside each banner advert, at the offset of
// setting pco. It has no behaviour of its own. Made by the host with its first banner; loop thread only.
#include "rt/display/Container.h"

namespace shell {

class GameWrapper;

class PocketChangeOverlay : public rt::Container {
public:
  explicit PocketChangeOverlay(GameWrapper&) { setName("pocketChangeOverlay"); }
};

}  // namespace shell
