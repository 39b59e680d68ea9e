// The symbol table: every art symbol's name and how to make it.
#include "art/Art.h"

#include <string_view>

#include "art/Families.h"
#include "art/MenuArt.h"
#include "art/TutorialArt.h"
#include "rt/core/Error.h"

namespace game::art {

namespace {

// Selects the builder in makeSymbol; names that differ only in direction, tint or arrival share
// one family.
enum class Family { Tile, Empty, Wall, ColoredWall, Locked, Lava, Arrow, Belt, Portal, Finish, Key, HeroWalk, HeroDeath,
                    HeroTeleport };

// One row of the table. Direction, tint and arriving are read only for families whose builder
// takes them; elsewhere 0, Plain and false are fillers.
struct Symbol {
  std::string_view name;
  Family family;
  int direction;
  Tint tint;
  bool arriving;
};

// Eight rows for one direction, with D joined to its neighbours as adjacent string literals, so D
// has to be a literal: "s" gives "Hero_jump_s" and "Hero_Teleport_s_blue". The last row has no
// comma because the place of use supplies it.
#define HERO_SYMBOLS(D, N)                                                          \
  {"Hero_jump_" D, Family::HeroWalk, N, Tint::Plain, false},                        \
  {"Hero_death_" D, Family::HeroDeath, N, Tint::Plain, false},                      \
  {"Hero_teleportBack_" D, Family::HeroTeleport, N, Tint::Plain, true},             \
  {"Hero_Teleport_" D, Family::HeroTeleport, N, Tint::Plain, false},                \
  {"Hero_Teleport_" D "_blue", Family::HeroTeleport, N, Tint::Blue, false},         \
  {"Hero_teleportBack_" D "_blue", Family::HeroTeleport, N, Tint::Blue, true},      \
  {"Hero_Teleport_" D "_orange", Family::HeroTeleport, N, Tint::Orange, false},     \
  {"Hero_teleportBack_" D "_orange", Family::HeroTeleport, N, Tint::Orange, true}

// Directions follow the suffixes: s is 0, w is 1, n is 2 and e is 3. The names are lookup keys, so
// their spelling and capitals have to match what callers ask for.
constexpr Symbol SYMBOLS[] = {
    {"brickNew", Family::Tile, 0, Tint::Plain, false},
    {"empty", Family::Empty, 0, Tint::Plain, false},
    {"wall", Family::Wall, 0, Tint::Plain, false},
    {"wall_purpul", Family::ColoredWall, 0, Tint::Purple, false},
    {"wall_yellow", Family::ColoredWall, 0, Tint::Yellow, false},
    {"notchange", Family::Locked, 0, Tint::Plain, false},
    {"spikesOb", Family::Lava, 0, Tint::Plain, false},
    {"arrow_s", Family::Arrow, 0, Tint::Plain, false},
    {"arrow_w", Family::Arrow, 1, Tint::Plain, false},
    {"arrow_n", Family::Arrow, 2, Tint::Plain, false},
    {"arrow_e", Family::Arrow, 3, Tint::Plain, false},
    {"TransportBelt_s", Family::Belt, 0, Tint::Plain, false},
    {"TransportBelt_w", Family::Belt, 1, Tint::Plain, false},
    {"TransportBelt_n", Family::Belt, 2, Tint::Plain, false},
    {"TransportBelt_e", Family::Belt, 3, Tint::Plain, false},
    {"portal_blue", Family::Portal, 0, Tint::Blue, false},
    {"portal_orange", Family::Portal, 0, Tint::Orange, false},
    {"Finish", Family::Finish, 0, Tint::Plain, false},
    {"button_purple", Family::Key, 0, Tint::Purple, false},
    {"button_yellow", Family::Key, 0, Tint::Yellow, false},
    HERO_SYMBOLS("s", 0),
    HERO_SYMBOLS("w", 1),
    HERO_SYMBOLS("n", 2),
    HERO_SYMBOLS("e", 3),
};

#undef HERO_SYMBOLS

// Exact, case-sensitive search from the top, so the first of two equal names would win. The result
// points into the static table and stays valid; an unknown name gives null.
const Symbol* find(std::string_view name) {
  for (const Symbol& s : SYMBOLS)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace

// The table is asked first, then the menu builder, then the tutorial builder, so a table name
// hides an equal one in the other two. A null from either builder means the name is not theirs,
// and a name nobody knows throws.
std::shared_ptr<rt::MovieClip> makeSymbol(const std::string& name) {
  const Symbol* s = find(name);
  if (!s)
    if (auto control = makeMenuSymbol(name)) return control;
  if (!s)
    if (auto tutorial = makeTutorialSymbol(name)) return tutorial;
  if (!s) throw rt::Error("art: no symbol named '" + name + "'");
  // There is no default, so a family added without a case ends at the throw below the switch.
  switch (s->family) {
    case Family::Tile: return makeTile(name);
    case Family::Empty: return makeEmpty(name);
    case Family::Wall: return makeWall(name);
    case Family::ColoredWall: return makeColoredWall(name, s->tint);
    case Family::Locked: return makeLocked(name);
    case Family::Lava: return makeLava(name);
    case Family::Arrow: return makeArrow(name, s->direction);
    case Family::Belt: return makeBelt(name, s->direction);
    case Family::Portal: return makePortal(name, s->tint);
    case Family::Finish: return makeFinish(name);
    case Family::Key: return makeKey(name, s->tint);
    case Family::HeroWalk: return makeHeroWalk(name, s->direction);
    case Family::HeroDeath: return makeHeroDeath(name, s->direction);
    // For example, "Hero_teleportBack_n_orange" arrives here with direction 2, Tint::Orange and
    // arriving true.
    case Family::HeroTeleport: return makeHeroTeleport(name, s->direction, s->tint, s->arriving);
  }
  throw rt::Error("art: no symbol named '" + name + "'");
}

// Answers without building any art. It reads the menu and tutorial name lists where makeSymbol
// calls their builders, so a new symbol there has to be in both for the two to agree.
bool hasSymbol(const std::string& name) {
  if (find(name)) return true;
  for (const auto& control : menuSymbolNames())
    if (control == name) return true;
  for (const auto& tutorial : tutorialSymbolNames())
    if (tutorial == name) return true;
  return false;
}

// Table names come first in table order, then menu names, then tutorial names; duplicates between
// the sources are kept.
std::vector<std::string> symbolNames() {
  std::vector<std::string> names;
  for (const Symbol& s : SYMBOLS) names.emplace_back(s.name);
  for (const auto& control : menuSymbolNames()) names.push_back(control);
  for (const auto& tutorial : tutorialSymbolNames()) names.push_back(tutorial);
  return names;
}

}  // namespace game::art
