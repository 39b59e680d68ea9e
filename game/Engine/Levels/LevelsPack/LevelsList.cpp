/*
 * Finds each numbered document among the embedded files by name, so their order in the build does
 * not matter, and parses them all on first use.
 */
#include "Engine/Levels/LevelsPack/LevelsList.h"

#include <memory>
#include <string>

#include "Constants.h"
#include "Engine/Levels/LevelsPack/EmbeddedLevels.h"
#include "rt/core/Error.h"

namespace game {

namespace {

// Created on first use; one per load of the module, like every static of the game.
std::unique_ptr<LevelsList> theList;

}  // namespace

const LevelsList& LevelsList::levels() {
  // If the constructor throws, theList stays empty and the next call tries again.
  if (!theList) theList.reset(new LevelsList());
  return *theList;
}

LevelsList::LevelsList() {
  const std::span<const EmbeddedFile> files = embeddedLevels();
  for (int n = 1; n <= Constants::LEVELS_COUNT; ++n) {
    const std::string name = "Level_" + std::to_string(n);
    const EmbeddedFile* found = nullptr;
    for (const EmbeddedFile& f : files)
      if (f.name == name) found = &f;
    if (!found) throw rt::Error("the built-in level document " + name + " is missing");
    documents_.push_back(LevelDocument::parse(name, found->text));
  }
}

const LevelDocument& LevelsList::GetXMLLevel(int n) const {
  if (n < 1 || n > count()) throw rt::Error("there is no level " + std::to_string(n));
  // The constructor adds documents in number order from 1, so level 1 is at index 0.
  return documents_[static_cast<size_t>(n - 1)];
}

}  // namespace game
