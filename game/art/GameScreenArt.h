#pragma once
// The art of the game screen's top bar: the levels and restart icons, 30 by 30 and centred like the
// other screens' icons (the sound and More Games icons come from ScreenArt). Pictures without
// behaviour, made afresh on each call. Loop thread only, whenever a runtime exists.
#include <memory>

#include "rt/display/Container.h"

namespace game::art {

enum class TopBarIcon { Levels, Restart };
std::shared_ptr<rt::Container> makeTopBarIcon(TopBarIcon icon);

}  // namespace game::art
