// A promotion overlay's document as its bundle carries it: any text is refused or read with its config,
// laid out at a finite place, and started at every location it names (and at a few it does not), each
// starting menu rendered; a location it does not name closes it. Never a fault.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/menu/MenuScreenManager.h"
#include "qvgamewrapper/overlays/XMLOverlay.h"

namespace {

// Bounds the work one input may ask for.
constexpr std::size_t MAX_LOCATIONS = 32;

// Where the system would pass a location to this document: the ones it lists, the ones it has a menu
// for, and some of the host's own.
std::vector<std::string> locationsOf(const pugi::xml_node& config) {
  std::vector<std::string> locations = {"main_menu", "playing", "showQuickLaunchSettingsOverlay", "notSetYet", ""};
  for (const std::string& place : shell::splitText(config.attribute("visibleOn").value(), ',')) locations.push_back(place);
  for (const pugi::xml_attribute& attribute : config.attributes()) locations.push_back(attribute.name());
  if (locations.size() > MAX_LOCATIONS) locations.resize(MAX_LOCATIONS);
  return locations;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    shell::XMLOverlay overlay("fuzz");
    overlay.readDocument(text);
    if (const auto& menus = overlay.menuManager()) {
      if (!std::isfinite(menus->x()) || !std::isfinite(menus->y())) std::abort();
      for (const std::string& location : locationsOf(overlay.config())) {
        if (overlay.listsLocation(location)) {
          if (std::string(overlay.config().attribute("visibleOn").value()).find(location) == std::string::npos)
            std::abort();
          // What showing does, short of putting the overlay on a stage.
          overlay.currentGameLocation = location;
          menus->renderMenu(overlay.startingMenu());
        } else {
          overlay.checkOverlay(location);
          if (overlay.showing()) std::abort();
        }
      }
    } else if (overlay.assetsLoaded()) {
      std::abort();
    }
  }
  shell::ActionManager::reset();
  return 0;
}
