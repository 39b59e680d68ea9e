#include "core/Device.h"

#include <SDL.h>

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/sdl/Window.h"

namespace shell {

void DesktopDevice::keepAwake() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_DisableScreenSaver();
}

void DesktopDevice::allowSleep() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_EnableScreenSaver();
}

void DesktopDevice::setWindowSize(std::optional<int> width, std::optional<int> height) {
  rt::Runtime* runtime = rt::Runtime::currentOrNull();
  if (!runtime || !runtime->window() || (!width && !height)) return;
  rt::Stage& stage = runtime->stage();
  int w = width.value_or(stage.viewportWidth());
  int h = height.value_or(stage.viewportHeight());
  if (w <= 0 || h <= 0) {
    rt::logWarning("device", "ignored window size " + std::to_string(w) + "x" + std::to_string(h));
    return;
  }
  runtime->window()->setSize(w, h);
}

void DesktopDevice::showShopProductDetails(const std::string& productId) {
  rt::logInfo("device", "no device shop on the desktop for product " + productId);
}

}  // namespace shell
