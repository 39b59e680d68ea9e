#pragma once
// The level reader: turns one level document into the plain descriptions its level is built from (the
// cells of the grid, the walking objects, the element-menu entries, the tutorial steps). Every call reads
// the document afresh and returns new values; the reader keeps no state. The operations taking a level
// number read the built-in document of that level from LevelsList. A document that the game could not
// play (an unknown cell, object or element kind, a place outside the grid, no hero, a hero off the
// level's cells) is refused with rt::Error naming the document and the item. Any thread.
#include <optional>
#include <string_view>
#include <vector>

#include "Engine/Levels/XMLPar/LevelDescription.h"

namespace game {

class LevelDocument;

class XMLParser {
public:
  static constexpr int CELLS_X = 20;
  static constexpr int CELLS_Y = 14;

  // One entry per cell item in document order; a repeated place gives two entries.
  static std::vector<CellDescription> createCells(int level);
  // The walking objects in document order (one hero in every built-in level).
  static std::vector<ObjectDescription> createObjects(int level);
  // One record per element-menu entry, in button order.
  static std::vector<ElementEntry> getElems(int level);
  // The tutorial steps in the order they are shown; empty without a tutotial element.
  static std::vector<TutorialStepDescription> getTutor(int level);
  // All four, read in the order objects, cells, element entries, tutorial steps.
  static LevelDescription readLevel(int level);

  // The same operations on any document.
  static std::vector<CellDescription> createCells(const LevelDocument& document);
  static std::vector<ObjectDescription> createObjects(const LevelDocument& document);
  static std::vector<ElementEntry> getElems(const LevelDocument& document);
  static std::vector<TutorialStepDescription> getTutor(const LevelDocument& document);
  static LevelDescription readLevel(const LevelDocument& document, int number = 0);

  // The cell-element factory of createCells and getElems: the element a type text names with its
  // parameter, colour and id, or none for a type outside the ten. The parameter of a kind without one
  // is dropped, and so is the colour of anything but a teleport.
  static std::optional<PropertieDescription> createParametres(std::string_view type, int param, int color, int id);

  // A whole decimal number (optional sign, surrounding blanks allowed); 0 for a missing, empty or
  // unreadable text.
  static int readNumber(const char* text);
};

}  // namespace game
