// Draws the program's window icon from the game's own art: the hero on a grass tile over the menu's
// sky, on a rounded square. Runs at build time: icon_maker OUT.png [SIZE].
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <exception>
#include <string>

#include "../common/ToolRuntime.h"
#include "art/Art.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/Shape.h"

namespace {

// The icon is designed on a 128-unit square and scaled to the size asked for.
constexpr double DESIGN = 128;

std::shared_ptr<rt::Container> composeIcon() {
  auto icon = rt::make<rt::Container>();
  auto back = rt::make<rt::Shape>();
  rt::Gradient sky;
  sky.stops = {{0, 0x7CC8F4, 1}, {170, 0xBFE6FA, 1}, {255, 0x8FD16A, 1}};
  sky.matrix = rt::Gradient::createBox(DESIGN, DESIGN, 3.14159265358979 / 2, 0, 0);
  back->graphics().lineStyle(4, 0x2F6FA8);
  back->graphics().beginGradientFill(sky);
  back->graphics().drawRoundRect(2, 2, DESIGN - 4, DESIGN - 4, 36);
  back->graphics().endFill();
  icon->addChild(back);

  // The tile and the hero, fitted into the lower middle of the square.
  auto scene = rt::make<rt::Container>();
  auto tile = game::art::makeSymbol("brickNew");
  scene->addChild(tile);
  auto hero = game::art::makeSymbol("Hero_jump_s");
  scene->addChild(hero);
  const rt::Rect tileBounds = tile->getBounds(scene.get());
  const rt::Rect heroBounds = hero->getBounds(scene.get());
  // The hero stands on the middle of the tile's top face.
  hero->setPosition(tileBounds.x + tileBounds.width / 2 - (heroBounds.x + heroBounds.width / 2),
                    tileBounds.y + tileBounds.height * 0.3 - (heroBounds.y + heroBounds.height));
  const rt::Rect all = scene->getBounds(scene.get());
  const double room = DESIGN * 0.78;
  const double scale = std::min(room / all.width, room / all.height);
  scene->setScale(scale);
  scene->setPosition(DESIGN / 2 - (all.x + all.width / 2) * scale, DESIGN * 0.54 - (all.y + all.height / 2) * scale);
  icon->addChild(scene);
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: icon_maker OUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc == 3 ? std::atoi(argv[2]) : 64;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "icon_maker: SIZE must be 16 to 1024\n");
    return 2;
  }
  try {
    tools::ToolRuntime toolRuntime("icon-maker", size, size);
    auto icon = composeIcon();
    rt::BitmapData picture(size, size, 0x00000000);
    picture.draw(*icon, rt::Matrix::scaling(size / DESIGN, size / DESIGN));
    if (!picture.savePng(argv[1])) {
      std::fprintf(stderr, "icon_maker: cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "icon_maker: %s\n", e.what());
    return 1;
  }
  return 0;
}
