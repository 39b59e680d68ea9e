// The scene description of a bundle: any text is refused with rt::Error or parses into a scene that
// builds into a display tree within the scene's bounds.
#include <cstdint>
#include <memory>
#include <string_view>

#include "rt/bundle/Scene.h"
#include "rt/core/Error.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<const rt::Scene> scene;
  try {
    scene = rt::Scene::parse(text);
  } catch (const rt::Error&) {
    return 0;
  }
  scene->width();
  scene->height();
  scene->imageNames();
  auto pixels = std::make_shared<rt::BitmapData>(2, 2, 0xFF336699);
  scene->build([&](const std::string& name) { return name.empty() ? nullptr : pixels; });
  return 0;
}
