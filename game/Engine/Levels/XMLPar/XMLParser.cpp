/*
 * Reads level documents into plain descriptions and refuses those that break the rules of the
 * grid, the hero or the element menu. Each reader collects its item elements through items,
 * converts attributes with number and createParametres, and reports a bad item through refuse,
 * which throws, so no partial result is returned. The overloads taking a level number fetch the
 * document from LevelsList and pass it to the overload that does the work. Numbers are read
 * leniently, with 0 for anything unreadable, while unknown type names are errors.
 */
#include "Engine/Levels/XMLPar/XMLParser.h"

#include <array>
#include <charconv>
#include <set>
#include <string>
#include <utility>

#include "Engine/Levels/LevelsPack/LevelsList.h"
#include "Engine/Levels/XMLPar/LevelDocument.h"
#include "rt/core/Error.h"

// pugixml declares its API without visibility attributes; the game is built with hidden visibility, so
// its declarations must be seen as default or the calls would bind to symbols the module does not have.
#pragma GCC visibility push(default)
#include <pugixml.hpp>
#pragma GCC visibility pop

namespace game {

namespace {

struct KindName {
  CellKind kind;
  const char* name;
};

// Serves both directions of the name lookup, so each kind needs exactly one row here. A kind
// without a row would get an empty name and could not be read from a document.
constexpr std::array<KindName, 10> KIND_NAMES{{
    {CellKind::Empty, "empty"},
    {CellKind::Wall, "wall"},
    {CellKind::Locked, "locked"},
    {CellKind::Lava, "lava"},
    {CellKind::Arrow, "arrow"},
    {CellKind::Transporter, "transporter"},
    {CellKind::Exit, "exit"},
    {CellKind::ColoredWall, "coloredWall"},
    {CellKind::Key, "key"},
    {CellKind::Teleport, "teleport"},
}};

// Decides whether param survives in createParametres; for the kinds under default it is replaced
// by 0.
bool hasParameter(CellKind kind) {
  switch (kind) {
    case CellKind::Arrow:
    case CellKind::Transporter:
    case CellKind::Exit:
    case CellKind::ColoredWall:
    case CellKind::Key:
    case CellKind::Teleport:
      return true;
    default:
      return false;
  }
}

// These five kinds are the ones objectBtn can hand out as elements, so a kind added here needs a
// case there too, or its button would give walls.
bool offeredByMenu(CellKind kind) {
  return kind == CellKind::Wall || kind == CellKind::Arrow || kind == CellKind::Transporter ||
         kind == CellKind::ColoredWall || kind == CellKind::Key;
}

// A missing child comes back from pugixml as an empty node, not as an error, so it is tested here
// before the readers search below it.
pugi::xml_node root(const LevelDocument& document) {
  pugi::xml_node level = document.xml().child("level");
  if (!level) throw rt::Error(document.name() + ": the document has no level element");
  return level;
}

// The items of a container: every child element of every element of that name under the root, in
// document order.
std::vector<pugi::xml_node> items(const LevelDocument& document, const char* container) {
  std::vector<pugi::xml_node> out;
  const pugi::xml_node level = root(document);
  // Several containers of the same name are read as one list, and none at all gives an empty list.
  // Comments and text between the items are skipped, so they do not shift the item numbers in
  // messages.
  for (pugi::xml_node c = level.child(container); c; c = c.next_sibling(container))
    for (pugi::xml_node item : c.children())
      if (item.type() == pugi::node_element) out.push_back(item);
  return out;
}

// "cell 3 <ob row="2" column="20" type="empty">", for messages.
std::string describe(const pugi::xml_node& item, const char* role, size_t index) {
  // The index counts from 0 in the code and from 1 in messages, so index 2 is shown as "cell 3".
  std::string text = std::string(role) + " " + std::to_string(index + 1) + " <" + item.name();
  for (pugi::xml_attribute a : item.attributes()) text += std::string(" ") + a.name() + "=\"" + a.value() + "\"";
  return text + ">";
}

[[noreturn]] void refuse(const LevelDocument& document, const pugi::xml_node& item, const char* role, size_t index,
                         const std::string& what) {
  throw rt::Error(document.name() + ": " + describe(item, role, index) + ": " + what);
}

int number(const pugi::xml_node& item, const char* attribute) {
  // For a missing attribute pugixml gives an empty text, which readNumber turns into 0. An item
  // without a row therefore lands at x = 0.
  return XMLParser::readNumber(item.attribute(attribute).value());
}

// Coordinates count from 0, so the last valid x is CELLS_X - 1 and the last valid y is CELLS_Y -
// 1.
bool inGrid(int x, int y) { return x >= 0 && x < XMLParser::CELLS_X && y >= 0 && y < XMLParser::CELLS_Y; }

std::string placeText(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

std::string_view cellKindName(CellKind kind) {
  for (const KindName& k : KIND_NAMES)
    if (k.kind == kind) return k.name;
  return {};
}

std::optional<CellKind> cellKindFromName(std::string_view name) {
  for (const KindName& k : KIND_NAMES)
    if (name == k.name) return k.kind;
  return std::nullopt;
}

// Reads a whole decimal number, allowing blanks around it and a leading plus. " +12 " gives 12 and
// "-3" gives -3, while "12a", an empty text and a value too large for int all give 0.
int XMLParser::readNumber(const char* text) {
  if (text == nullptr) return 0;
  std::string_view s(text);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  // std::from_chars accepts a minus sign but not a plus, so the plus has to be taken off first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return 0;
  int value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Checking end as well refuses texts that only begin with a number, such as "12a", where
  // from_chars itself reports success after the 12.
  if (error != std::errc() || end != s.data() + s.size()) return 0;
  return value;
}

// Returns none for an unknown type and leaves the error to the caller, which knows the item to
// name in the message.
std::optional<PropertieDescription> XMLParser::createParametres(std::string_view type, int param, int color, int id) {
  const std::optional<CellKind> kind = cellKindFromName(type);
  if (!kind) return std::nullopt;
  PropertieDescription p;
  p.kind = *kind;
  // Values a kind does not use are set to 0, so equal elements compare equal whatever stray
  // attributes they carry. A "wall" with param 3 gets param 0, and an "arrow" with param 2 and
  // color 5 keeps 2 but gets color 0.
  p.param = hasParameter(*kind) ? param : 0;
  p.color = *kind == CellKind::Teleport ? color : 0;
  p.id = id;
  return p;
}

std::vector<CellDescription> XMLParser::createCells(const LevelDocument& document) {
  std::vector<CellDescription> cells;
  const std::vector<pugi::xml_node> list = items(document, "cells");
  for (size_t i = 0; i < list.size(); ++i) {
    const pugi::xml_node& item = list[i];
    const int x = number(item, "row");
    const int y = number(item, "column");
    const char* type = item.attribute("type").value();
    const std::optional<PropertieDescription> p =
        createParametres(type, number(item, "param"), number(item, "color"), 0);
    // The type is checked before the place, so an item wrong in both is reported for its type. Two
    // items on the same place are not refused; both are kept in document order.
    if (!p) refuse(document, item, "cell", i, std::string("unknown cell type \"") + type + "\"");
    if (!inGrid(x, y))
      refuse(document, item, "cell", i, "the place " + placeText(x, y) + " is outside the 20 by 14 grid");
    cells.push_back({x, y, *p});
  }
  return cells;
}

std::vector<ObjectDescription> XMLParser::createObjects(const LevelDocument& document) {
  std::set<std::pair<int, int>> places;
  // The cells are read again here so that each start can be checked against them. An invalid cell
  // therefore makes this method throw too, even when the objects are fine.
  for (const CellDescription& c : createCells(document)) places.insert({c.x, c.y});
  std::vector<ObjectDescription> objects;
  const std::vector<pugi::xml_node> list = items(document, "objects");
  for (size_t i = 0; i < list.size(); ++i) {
    const pugi::xml_node& item = list[i];
    ObjectDescription o;
    o.type = item.attribute("type").value();
    o.x = number(item, "row");
    o.y = number(item, "column");
    o.direction = number(item, "direction");
    o.color = number(item, "color");
    if (o.type != "hero") refuse(document, item, "object", i, "unknown object type \"" + o.type + "\"");
    if (!inGrid(o.x, o.y))
      refuse(document, item, "object", i, "the start " + placeText(o.x, o.y) + " is outside the 20 by 14 grid");
    // Being inside the grid is not enough: the document must also list a cell at the start place.
    // The kind of that cell is not looked at.
    if (!places.count({o.x, o.y}))
      refuse(document, item, "object", i, "the start " + placeText(o.x, o.y) + " is not a cell of the level");
    objects.push_back(std::move(o));
  }
  // One hero is the minimum; more than one is accepted.
  if (objects.empty()) throw rt::Error(document.name() + ": the level has no hero");
  return objects;
}

std::vector<ElementEntry> XMLParser::getElems(const LevelDocument& document) {
  std::vector<ElementEntry> entries;
  const std::vector<pugi::xml_node> list = items(document, "elems");
  for (size_t i = 0; i < list.size(); ++i) {
    const pugi::xml_node& item = list[i];
    const char* type = item.attribute("type").value();
    // The entry's position stands in for the colour, which only a teleport template would read.
    const std::optional<PropertieDescription> p =
        createParametres(type, number(item, "param"), static_cast<int>(i) + 1, 0);
    // A name that is no cell type and a real type the menu does not offer, such as "lava", get the
    // same message.
    if (!p || !offeredByMenu(p->kind))
      refuse(document, item, "element", i, std::string("the element menu offers no \"") + type + "\"");
    // A missing or unreadable count becomes 0, which still makes an entry, so the entries keep the
    // positions they have in the document.
    entries.push_back({*p, number(item, "count")});
  }
  return entries;
}

std::vector<TutorialStepDescription> XMLParser::getTutor(const LevelDocument& document) {
  std::vector<TutorialStepDescription> steps;
  // The container name must match the spelling used in the documents exactly. With another
  // spelling items would find nothing and the level would silently have no tutorial steps. Missing
  // attributes become empty texts and are not refused.
  for (const pugi::xml_node& item : items(document, "tutotial"))
    steps.push_back({item.attribute("type").value(), item.attribute("clip").value(), item.attribute("target").value()});
  return steps;
}

LevelDescription XMLParser::readLevel(const LevelDocument& document, int number) {
  LevelDescription level;
  // The number comes from the caller and is not compared with anything in the document.
  level.number = number;
  // createObjects reads the cells itself before the objects, so a bad cell is reported ahead of a
  // bad object although the objects are asked for first.
  level.objects = createObjects(document);
  level.cells = createCells(document);
  level.elems = getElems(document);
  level.tutor = getTutor(document);
  return level;
}

// The document is looked up on each call, and the numbered overloads below do the same; a caller
// that needs several parts can fetch it once and use the document overloads.
std::vector<CellDescription> XMLParser::createCells(int level) {
  return createCells(LevelsList::levels().GetXMLLevel(level));
}

std::vector<ObjectDescription> XMLParser::createObjects(int level) {
  return createObjects(LevelsList::levels().GetXMLLevel(level));
}

std::vector<ElementEntry> XMLParser::getElems(int level) { return getElems(LevelsList::levels().GetXMLLevel(level)); }

std::vector<TutorialStepDescription> XMLParser::getTutor(int level) {
  return getTutor(LevelsList::levels().GetXMLLevel(level));
}

LevelDescription XMLParser::readLevel(int level) { return readLevel(LevelsList::levels().GetXMLLevel(level), level); }

}  // namespace game
