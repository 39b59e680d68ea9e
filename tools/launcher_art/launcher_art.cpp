// Draws the pictures of the hub launcher bundle "combopicker" from the game's own art: the sky and
// hills behind the launcher, its title, a game card with the hero on a tile, the slot frames and the
// glossy buttons; and the two pictures of the daily-level screen. Runs at build time:
// launcher_art OUT_FOLDER [DAILY_LEVELS_FOLDER] (the first folder then also needs the bundle's
// manifest.xml and scene.xml before it is packed; the second gets the screen's pictures).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "../common/ToolRuntime.h"
#include "art/Art.h"
#include "art/ScreenArt.h"
#include "art/ScreenArtKit.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/Shape.h"
#include "rt/display/TextField.h"

namespace fs = std::filesystem;
namespace art = game::art;

namespace {

// The game's screens scale its 640 by 480 design space by these to fill 1024 by 600.
constexpr double SX = 1.6;
constexpr double SY = 1.25;

struct DrawError {
  std::string message;
};

// Draws the object at the scale into a picture just big enough for its bounds (plus a margin for
// shadows) and writes it.
void save(const rt::DisplayObject& object, double sx, double sy, const fs::path& file, double margin = 6) {
  const rt::Rect bounds = object.getBounds(&object);
  const int width = static_cast<int>(std::ceil(bounds.width * sx + 2 * margin));
  const int height = static_cast<int>(std::ceil(bounds.height * sy + 2 * margin));
  rt::BitmapData picture(width, height, 0x00000000);
  picture.draw(object, rt::Matrix::translation(margin - bounds.x * sx, margin - bounds.y * sy) *
                           rt::Matrix::scaling(sx, sy));
  if (!picture.savePng(file.string())) throw DrawError{"cannot write " + file.string()};
}

void saveExact(const rt::DisplayObject& object, int width, int height, double sx, double sy, const fs::path& file) {
  rt::BitmapData picture(width, height, 0x00000000);
  picture.draw(object, rt::Matrix::scaling(sx, sy));
  if (!picture.savePng(file.string())) throw DrawError{"cannot write " + file.string()};
}

// A rounded panel in stage units: a soft shadow, a white face and a coloured rim.
std::shared_ptr<rt::Container> panel(double width, double height, std::uint32_t rim, double faceAlpha) {
  auto holder = art::newContainer("panel");
  auto shape = rt::make<rt::Shape>();
  rt::Graphics& g = shape->graphics();
  g.beginFill(0x1A3350, 0.25);
  g.drawRoundRect(4, 8, width - 8, height - 8, 36);
  g.endFill();
  g.lineStyle(4, rim);
  g.beginFill(0xFFFFFF, faceAlpha);
  g.drawRoundRect(2, 2, width - 8, height - 10, 36);
  g.endFill();
  holder->addChild(shape);
  return holder;
}

// The game's card: a panel with the hero standing on a tile of the game.
std::shared_ptr<rt::Container> gameCard() {
  auto card = panel(280, 330, 0x2F6FA8, 0.92);
  auto scene = art::newContainer("scene");
  auto tile = art::makeSymbol("brickNew");
  scene->addChild(tile);
  auto hero = art::makeSymbol("Hero_jump_s");
  scene->addChild(hero);
  const rt::Rect tileBounds = tile->getBounds(scene.get());
  const rt::Rect heroBounds = hero->getBounds(scene.get());
  hero->setPosition(tileBounds.x + tileBounds.width / 2 - (heroBounds.x + heroBounds.width / 2),
                    tileBounds.y + tileBounds.height * 0.3 - (heroBounds.y + heroBounds.height));
  const rt::Rect all = scene->getBounds(scene.get());
  const double scale = std::min(200 / all.width, 150 / all.height);
  scene->setScale(scale);
  scene->setPosition(138 - (all.x + all.width / 2) * scale, 112 - (all.y + all.height / 2) * scale);
  card->addChild(scene);
  return card;
}

// The daily-level screen's background on the 600x1024 portrait screen: the game's sky and hills
// (scaled to cover, cut at the sides), its title with the hero, a line saying what is going on and a
// plate under the progress bar and the skip button.
std::shared_ptr<rt::Container> dailyLevelsBackground() {
  auto picture = art::newContainer("dailyLevelsBackground");
  auto sky = art::makeBackground();
  const double cover = 1024.0 / 480.0;
  sky->setScale(cover);
  sky->setPosition(300 - 320 * cover, 0);
  picture->addChild(sky);
  auto title = art::makeTitle();
  title->setScaleX(SX * 0.92);
  title->setScaleY(SY * 0.92);
  title->setPosition(300, 300);
  picture->addChild(title);
  auto line = art::label("Fetching today's levels", 30, 0x2F4F7F, 300, 440, art::DISPLAY_FONT, 1);
  picture->addChild(line);
  // A short walk of tiles down to the exit, as the levels on their way have.
  auto walk = art::newContainer("walk");
  const char* tops[] = {"", "", "Finish"};
  for (int i = 0; i < 3; ++i) {
    auto tile = art::makeSymbol("brickNew");
    const rt::Rect b = tile->getBounds(tile.get());
    const double scale = 150 / b.width;
    tile->setScale(scale);
    const double x = 150 + i * 150 - (b.x + b.width / 2) * scale;
    const double y = 600 + (i % 2) * 44 - (b.y + b.height / 2) * scale;
    tile->setPosition(x, y);
    walk->addChild(tile);
    if (*tops[i]) {
      auto top = art::makeSymbol(tops[i]);
      top->setScale(scale);
      top->setPosition(x, y);
      walk->addChild(top);
    }
  }
  picture->addChild(walk);
  auto plate = rt::make<rt::Shape>();
  plate->graphics().beginFill(0x1A3350, 0.35);
  plate->graphics().drawRoundRect(92, 724, 436, 92, 40);
  plate->graphics().endFill();
  picture->addChild(plate);
  picture->addChild(art::label("New puzzles arrive every day. Tap Skip to play now.", 17, 0x1A3350, 300, 850,
                               art::BODY_FONT, 1));
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: launcher_art OUT_FOLDER [DAILY_LEVELS_FOLDER]\n");
    return 2;
  }
  const fs::path out = argv[1];
  try {
    fs::create_directories(out);
    tools::ToolRuntime toolRuntime("launcher-art");

    saveExact(*art::makeBackground(), 1024, 600, SX, SY, out / "background.png");
    save(*art::makeTitle(), SX * 0.8, SY * 0.8, out / "title.png");
    save(*gameCard(), 1, 1, out / "card.png", 0);
    save(*panel(300, 330, 0xF08A24, 0.55), 1, 1, out / "panel.png", 0);
    save(*panel(420, 54, 0x2F6FA8, 0.85), 1, 1, out / "nameplate.png", 0);
    struct Button {
      const char* file;
      const char* caption;
      art::ButtonColor color;
      double width;
    } buttons[] = {
        {"btn_play.png", "Play", art::ButtonColor::Orange, 150},
        {"btn_more.png", "More games", art::ButtonColor::Blue, 150},
        {"btn_about.png", "About", art::ButtonColor::Green, 110},
        {"btn_quit.png", "Quit", art::ButtonColor::Pink, 110},
        {"btn_back.png", "Back", art::ButtonColor::Purple, 110},
    };
    for (const Button& b : buttons) save(*art::makeCaptionButton(b.caption, b.color, b.width, 38), SX, SY, out / b.file);
    if (argc == 3) {
      const fs::path daily = argv[2];
      fs::create_directories(daily);
      saveExact(*dailyLevelsBackground(), 600, 1024, 1, 1, daily / "dailylevels-background.png");
      // 92 by 43 on screen, as the skip button's place beside the bar asks.
      auto skip = art::newContainer("skip");
      auto face = art::makeCaptionButton("Skip", art::ButtonColor::Orange, 88 / SX, 40 / SY);
      face->setPosition(46 / SX, 21.5 / SY);
      skip->addChild(face);
      saveExact(*skip, 92, 43, SX, SY, daily / "dailylevels-skip.png");
    }
  } catch (const DrawError& e) {
    std::fprintf(stderr, "launcher_art: %s\n", e.message.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "launcher_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
