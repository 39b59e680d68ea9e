#pragma once
// Turns a level reader's plain descriptions into the objects a level is built from: the cell table of
// the grid, the heroes, and the element-menu entries. Values in, new objects out; loop thread only
// (the elements carry art).
#include <memory>
#include <vector>

#include "Engine/Levels/CellsMap/Map.h"
#include "Engine/Levels/ObjectsMenu/ObMenu.h"
#include "Engine/Levels/XMLPar/LevelDescription.h"

namespace game {

class CellPropertie;
class Hero;

class LevelBuilder {
public:
  // A new element of the described kind and parameter, with the description's id.
  static std::shared_ptr<CellPropertie> propertie(const PropertieDescription& d);
  static CellTable cells(const std::vector<CellDescription>& cells);
  // The heroes, in document order; objects of any other type are left out.
  static std::vector<std::shared_ptr<Hero>> objects(const std::vector<ObjectDescription>& objects);
  static std::vector<MenuEntry> menu(const std::vector<ElementEntry>& elems);
};

}  // namespace game
