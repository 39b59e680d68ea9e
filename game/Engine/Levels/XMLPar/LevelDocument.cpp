/*
 * Turns XML text into a shared, read-only tree, or throws with the parser's reason and offset.
 */
#include "Engine/Levels/XMLPar/LevelDocument.h"

#include <utility>

#include "rt/core/Error.h"

// See XMLParser.cpp: pugixml's declarations must keep default visibility in this hidden-visibility build.
#pragma GCC visibility push(default)
#include <pugixml.hpp>
#pragma GCC visibility pop

namespace game {

LevelDocument LevelDocument::parse(std::string name, std::string_view text) {
  auto xml = std::make_shared<pugi::xml_document>();
  // load_buffer works on its own copy of the text, so the caller's buffer may go away after
  // parsing.
  const pugi::xml_parse_result result = xml->load_buffer(text.data(), text.size());
  if (!result)
    throw rt::Error(name + ": not a well-formed document (" + result.description() + " at offset " +
                    std::to_string(result.offset) + ")");
  return LevelDocument(std::move(name), std::move(xml));
}

// Private, so parse is the only way in and xml_ holds a successfully parsed tree.
LevelDocument::LevelDocument(std::string name, std::shared_ptr<const pugi::xml_document> xml)
    : name_(std::move(name)), xml_(std::move(xml)) {}

}  // namespace game
