#pragma once
// The list of the game's built-in level documents, Level_1 to Level_<LEVELS_COUNT>, parsed once when the
// list is first used and kept unchanged for the run. The single list is created on first use and
// lives until the module is unloaded. Loop thread only.
#include <vector>

#include "Engine/Levels/XMLPar/LevelDocument.h"

namespace game {

class LevelsList {
public:
  // The single list; rt::Error when a built-in document is missing or not well-formed.
  static const LevelsList& levels();

  // The parsed document of level n, counted from 1; rt::Error for a number outside the list.
  const LevelDocument& GetXMLLevel(int n) const;
  int count() const { return static_cast<int>(documents_.size()); }

private:
  LevelsList();

  std::vector<LevelDocument> documents_;
};

}  // namespace game
