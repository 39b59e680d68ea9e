/*
 * Maps the plain values of a level description to game objects, one function for each part of a
 * level. The grid's table and the element menu both get their elements from the same kind switch,
 * so a kind added there serves both, though the menu also keeps its own list of placeable kinds.
 * Nothing is stored between calls.
 */
#include "Engine/Levels/LevelBuilder.h"

#include "Engine/Levels/CellsMap/CellProperties/ArrowCellProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/ColoredWallProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/EmptyPropertie.h"
#include "Engine/Levels/CellsMap/CellProperties/ExitProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/KeyProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/LavaProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/PropNotChange.h"
#include "Engine/Levels/CellsMap/CellProperties/TeleportProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/TransporterProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/WallPropertie.h"
#include "Objects/Hero.h"

namespace game {

// The argument order differs between the constructors: Arrow, Transporter and Teleport take the
// parameter first, while Exit, ColoredWall and Key take the id first. Only Teleport uses the
// colour.
std::shared_ptr<CellPropertie> LevelBuilder::propertie(const PropertieDescription& d) {
  switch (d.kind) {
    case CellKind::Empty: return rt::make<EmptyPropertie>(d.id);
    case CellKind::Wall: return rt::make<WallPropertie>(d.id);
    case CellKind::Locked: return rt::make<PropNotChange>(d.id);
    case CellKind::Lava: return rt::make<LavaProperties>(d.id);
    case CellKind::Arrow: return rt::make<ArrowCellProperties>(d.param, d.id);
    case CellKind::Transporter: return rt::make<TransporterProperties>(d.param, d.id);
    case CellKind::Exit: return rt::make<ExitProperties>(d.id, d.param);
    case CellKind::ColoredWall: return rt::make<ColoredWallProperties>(d.id, d.param);
    case CellKind::Key: return rt::make<KeyProperties>(d.id, d.param);
    case CellKind::Teleport: return rt::make<TeleportProperties>(d.param, d.color, d.id);
  }
  // Reached only when the kind matches no case; the caller still gets an element, not null.
  return rt::make<EmptyPropertie>(d.id);
}

// Keeps the order and any duplicates: of two entries for (3, 4) both go into the table, and the
// grid lets the later one win.
CellTable LevelBuilder::cells(const std::vector<CellDescription>& cells) {
  CellTable table;
  table.reserve(cells.size());
  for (const auto& c : cells) table.push_back({{c.x, c.y}, propertie(c.propertie)});
  return table;
}

std::vector<std::shared_ptr<Hero>> LevelBuilder::objects(const std::vector<ObjectDescription>& objects) {
  std::vector<std::shared_ptr<Hero>> heroes;
  for (const auto& o : objects)
    if (o.type == "hero") heroes.push_back(Hero::create(o.x, o.y, o.direction, o.color));
  return heroes;
}

std::vector<MenuEntry> LevelBuilder::menu(const std::vector<ElementEntry>& elems) {
  std::vector<MenuEntry> entries;
  entries.reserve(elems.size());
  for (const auto& e : elems) {
    // Only the five placeable kinds have buttons of their own; any other entry gives walls, so its
    // template need not carry art of its own kind (a teleport template's colour is its position).
    const bool placeable = e.param.kind == CellKind::Wall || e.param.kind == CellKind::Arrow ||
                           e.param.kind == CellKind::Transporter || e.param.kind == CellKind::ColoredWall ||
                           e.param.kind == CellKind::Key;
    // The id and count survive the replacement: a Teleport entry with count 2 becomes an empty
    // element with the same id and count 2.
    entries.push_back({placeable ? propertie(e.param) : rt::make<EmptyPropertie>(e.param.id), e.count});
  }
  return entries;
}

}  // namespace game
