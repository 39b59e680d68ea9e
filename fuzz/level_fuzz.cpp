// Level documents: any text is refused with rt::Error or read into a level description.
#include <cstdint>
#include <string_view>

#include "Engine/Levels/XMLPar/LevelDocument.h"
#include "Engine/Levels/XMLPar/XMLParser.h"
#include "rt/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    game::LevelDocument document = game::LevelDocument::parse("Level_fuzz", text);
    game::XMLParser::readLevel(document, 1);
  } catch (const rt::Error&) {
  }
  return 0;
}
