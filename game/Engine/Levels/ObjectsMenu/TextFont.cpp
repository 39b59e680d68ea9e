/*
 * Fills a text format with the display font's name and the caller's values.
 */
#include "Engine/Levels/ObjectsMenu/TextFont.h"

namespace game {

rt::TextFormat TextFont::format(std::uint32_t color, double size, rt::TextAlign align) {
  rt::TextFormat f;
  f.font = FONT_NAME;
  f.color = color;
  f.size = size;
  f.align = align;
  return f;
}

}  // namespace game
