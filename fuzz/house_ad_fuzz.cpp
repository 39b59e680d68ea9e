// The house ad's document as its bundle carries it: any text is refused or read, laid out on stages of
// the usual sizes at a finite, positive scale and a finite place, and started at every location its
// config names, each first menu rendered into the conversation path. Never a fault.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "qvgamewrapper/adservices/HouseXMLAd.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/menu/MenuScreenManager.h"
#include "rt/display/DisplayObject.h"

namespace {

// Bounds the work one input may ask for.
constexpr std::size_t MAX_LOCATIONS = 32;

constexpr double STAGES[][2] = {{1024, 600}, {600, 1024}, {1920, 1080}, {1, 1}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto document = shell::HouseXMLAd::readDocument(text);
  if (!document) return 0;
  const pugi::xml_node config = document->document_element().child("config");
  for (const auto& stage : STAGES) {
    const auto placed = shell::HouseXMLAd::layout(config, stage[0], stage[1]);
    if (!std::isfinite(placed.scale) || placed.scale <= 0 || !std::isfinite(placed.x) || !std::isfinite(placed.y) ||
        !std::isfinite(placed.backdropAlpha))
      std::abort();
  }
  shell::HouseXMLAd::active = true;
  {
    auto menus = rt::make<shell::MenuScreenManager>(document, shell::HouseXMLAd::OWNER_NAME);
    std::vector<std::string> locations = {"gameWin", "", "level_end"};
    for (const pugi::xml_attribute& attribute : config.attributes()) locations.push_back(attribute.name());
    if (locations.size() > MAX_LOCATIONS) locations.resize(MAX_LOCATIONS);
    for (const std::string& location : locations) {
      const std::string menu = shell::HouseXMLAd::firstMenu(config, location);
      const std::size_t steps = shell::HouseXMLAd::userPath.size();
      menus->renderMenu(menu);
      if (shell::HouseXMLAd::userPath.size() != steps + 1 || shell::HouseXMLAd::userPath.back() != menu) std::abort();
    }
  }
  shell::HouseXMLAd::userPath.clear();
  shell::HouseXMLAd::active = false;
  shell::ActionManager::reset();
  return 0;
}
