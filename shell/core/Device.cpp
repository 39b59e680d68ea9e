/*
 * Carries out device requests on the desktop through SDL and the current runtime's window. A size
 * request is completed from the stage, checked, fitted to the screen and only then applied.
 */
#include "core/Device.h"

#include <SDL.h>

#include <algorithm>

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/sdl/Window.h"

namespace shell {

void DesktopDevice::keepAwake() {
  // The screen saver switch belongs to SDL's video subsystem, so a run without video skips it.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_DisableScreenSaver();
}

void DesktopDevice::allowSleep() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_EnableScreenSaver();
}

void DesktopDevice::setWindowSize(std::optional<int> width, std::optional<int> height) {
  rt::Runtime* runtime = rt::Runtime::currentOrNull();
  if (!runtime || !runtime->window() || (!width && !height)) return;
  rt::Stage& stage = runtime->stage();
  // A missing dimension keeps the stage's present one: width 800 alone on a 1024x600 viewport asks
  // for 800x600.
  int w = width.value_or(stage.viewportWidth());
  int h = height.value_or(stage.viewportHeight());
  if (w <= 0 || h <= 0) {
    rt::logWarning("device", "ignored window size " + std::to_string(w) + "x" + std::to_string(h));
    return;
  }
  auto [fittedW, fittedH] = fitWindowSize(w, h, runtime->window()->usableSize());
  if (fittedW != w || fittedH != h) {
    rt::logWarning("device", "window size " + std::to_string(w) + "x" + std::to_string(h) +
                                 " does not fit the screen; using " + std::to_string(fittedW) + "x" +
                                 std::to_string(fittedH));
  }
  runtime->window()->setSize(fittedW, fittedH);
}

std::pair<int, int> DesktopDevice::fitWindowSize(int width, int height, std::optional<std::pair<int, int>> usable) {
  int maxW = MAX_WINDOW_SIDE, maxH = MAX_WINDOW_SIDE;
  // A usable size with a side of 0 or less counts as unknown. This also keeps the upper bounds at
  // 1 or more, which std::clamp needs.
  if (usable && usable->first > 0 && usable->second > 0) {
    maxW = std::min(maxW, usable->first);
    maxH = std::min(maxH, usable->second);
  }
  // Sides are cut separately, so proportions may change: 3000x500 on a usable 1920x1040 becomes
  // 1920x500.
  return {std::clamp(width, 1, maxW), std::clamp(height, 1, maxH)};
}

void DesktopDevice::showShopProductDetails(const std::string& productId) {
  rt::logInfo("device", "no device shop on the desktop for product " + productId);
}

}  // namespace shell
