#pragma once
// Plain descriptions of what a level document holds: its cells, its walking objects, the entries of its
// element menu and its tutorial steps. The level reader (XMLParser) produces them; the builders of the
// grid, the hero, the element menu and the tutorial turn them into objects. Values only, no display
// state, usable anywhere.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The kinds of cell element a document can name, one per cell type text.
enum class CellKind { Empty, Wall, Locked, Lava, Arrow, Transporter, Exit, ColoredWall, Key, Teleport };

// The cell type text of a kind ("empty", "wall", "locked", "lava", "arrow", "transporter", "exit",
// "coloredWall", "key", "teleport").
std::string_view cellKindName(CellKind kind);
// The kind a cell type text names, or none for a text outside the ten (compared exactly).
std::optional<CellKind> cellKindFromName(std::string_view name);

// One cell element to build. param is the direction of an arrow or belt, the colour of an exit, coloured
// wall or key, the pair number of a teleport, and 0 for the other kinds. color is the portal colour of
// a teleport; for an element-menu template it carries the entry's 1-based position instead, which only a
// teleport would read. id is the element id: 0 for everything read from a document.
struct PropertieDescription {
  CellKind kind = CellKind::Empty;
  int param = 0;
  int color = 0;
  int id = 0;

  bool operator==(const PropertieDescription&) const = default;
};

// A cell item: the place (x from the attribute row, y from column) and its element.
struct CellDescription {
  int x = 0;
  int y = 0;
  PropertieDescription propertie;

  bool operator==(const CellDescription&) const = default;
};

// A walking object: its type ("hero"), start cell, start direction (0 to 3) and colour (0: no goal).
struct ObjectDescription {
  std::string type;
  int x = 0;
  int y = 0;
  int direction = 0;
  int color = 0;

  bool operator==(const ObjectDescription&) const = default;
};

// An element-menu entry, one per button in button order: the template of kind and parameter, and how
// many of these elements the player may place.
struct ElementEntry {
  PropertieDescription param;
  int count = 0;

  bool operator==(const ElementEntry&) const = default;
};

// A tutorial step: the event type that advances it ("CLICK"), the name of the tutorial clip class it
// shows, and the text form of the click it waits for ("[object Cell]", "null", ...).
struct TutorialStepDescription {
  std::string type;
  std::string clip;
  std::string target;

  bool operator==(const TutorialStepDescription&) const = default;
};

// Everything one level document describes, in document order.
struct LevelDescription {
  int number = 0;
  std::vector<CellDescription> cells;
  std::vector<ObjectDescription> objects;
  std::vector<ElementEntry> elems;
  std::vector<TutorialStepDescription> tutor;
};

}  // namespace game
