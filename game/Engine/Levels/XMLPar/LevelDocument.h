#pragma once
// One parsed level document: its name (for messages, "Level_5") and its XML tree. Built once from text
// and never changed; copies share the tree. Any thread once built.
#include <memory>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

namespace game {

class LevelDocument {
public:
  // Parses text; rt::Error naming the document and the place of the fault when it is not well-formed.
  static LevelDocument parse(std::string name, std::string_view text);

  const std::string& name() const { return name_; }
  const pugi::xml_document& xml() const { return *xml_; }

private:
  LevelDocument(std::string name, std::shared_ptr<const pugi::xml_document> xml);

  std::string name_;
  std::shared_ptr<const pugi::xml_document> xml_;
};

}  // namespace game
