#pragma once
// The text formats of the game's display font, registered as "MarioLuigi2Name". No state; callable
// anywhere.
#include <cstdint>

#include "rt/display/TextField.h"

namespace game {

class TextFont {
public:
  static constexpr const char* FONT_NAME = "MarioLuigi2Name";

  // A new format in the display font with that colour, size and alignment.
  static rt::TextFormat format(std::uint32_t color, double size, rt::TextAlign align);
};

}  // namespace game
