// Draws the pictures of the promotion bundles (overlays and the house ad) in the game's style: the
// hero's round face, smoke puffs, sky panels, glossy buttons. Runs at build time:
//   promo_art <bundle folder>
// reads the folder's manifest.xml and draws every image asset it lists into the file it names. A
// listed picture this tool cannot draw fails the build.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "../common/ToolRuntime.h"
#include "art/Art.h"
#include "art/ScreenArt.h"
#include "art/ScreenArtKit.h"
#include "rt/bundle/BundleFormat.h"
#include "rt/core/Error.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/Shape.h"

namespace {

namespace fs = std::filesystem;
namespace art = game::art;

constexpr double PI = 3.14159265358979;

struct Picture {
  int width;
  int height;
  std::function<std::shared_ptr<rt::DisplayObject>()> draw;
};

rt::Gradient radial(double cx, double cy, double r, std::vector<rt::GradientStop> stops) {
  rt::Gradient g;
  g.type = rt::GradientType::Radial;
  g.stops = std::move(stops);
  g.matrix = rt::Gradient::createBox(r * 2, r * 2, 0, cx - r, cy - r);
  return g;
}

rt::Gradient vertical(double top, double bottom, std::vector<rt::GradientStop> stops) {
  rt::Gradient g;
  g.stops = std::move(stops);
  g.matrix = rt::Gradient::createBox(1600, bottom - top, PI / 2, -800, top);
  return g;
}

// The hero's round blue face with its sprout, smiling or sad, on a 100 by 100 square.
std::shared_ptr<rt::DisplayObject> face(bool happy) {
  auto holder = rt::make<rt::Container>();
  auto s = rt::make<rt::Shape>();
  rt::Graphics& g = s->graphics();
  // Sprout: a stem and two leaves.
  g.lineStyle(3, 0x2E7D32);
  g.moveTo(50, 22);
  g.curveTo(49, 14, 52, 8);
  g.noLine();
  g.lineStyle(2, 0x2E7D32);
  g.beginFill(happy ? 0x7ED957 : 0x9CB86A);
  g.moveTo(51, 10);
  g.curveTo(58, 0, 70, 4);
  g.curveTo(64, 14, 51, 10);
  g.endFill();
  g.beginFill(happy ? 0x66C23F : 0x8AA65A);
  g.moveTo(50, 12);
  g.curveTo(42, 3, 32, 8);
  g.curveTo(39, 17, 50, 12);
  g.endFill();
  g.noLine();
  // Head.
  g.lineStyle(3.5, 0x1F5A94);
  g.beginGradientFill(radial(40, 40, 52, {{0, happy ? 0x9ED8FFu : 0xA9C6DEu, 1}, {150, happy ? 0x4FA8ECu : 0x6E9CC4u, 1},
                                           {255, happy ? 0x2F7FD0u : 0x4E79A3u, 1}}));
  g.drawCircle(50, 58, 38);
  g.endFill();
  g.noLine();
  // Sheen.
  g.beginFill(0xFFFFFF, 0.35);
  g.drawEllipse(28, 28, 26, 14);
  g.endFill();
  // Cheeks.
  if (happy) {
    g.beginFill(0xFF8FA3, 0.55);
    g.drawEllipse(22, 66, 14, 8);
    g.drawEllipse(64, 66, 14, 8);
    g.endFill();
  }
  // Eyes.
  for (double ex : {37.0, 63.0}) {
    g.beginFill(0xFFFFFF);
    g.drawEllipse(ex - 8, 42, 16, 19);
    g.endFill();
    g.beginFill(0x17324F);
    g.drawCircle(ex + (happy ? 1 : 0), happy ? 52 : 55, 5);
    g.endFill();
    g.beginFill(0xFFFFFF);
    g.drawCircle(ex + 2.5, happy ? 49.5 : 52.5, 1.8);
    g.endFill();
  }
  if (!happy) {
    // Drooping brows and a tear.
    g.lineStyle(3, 0x17324F);
    g.moveTo(27, 39);
    g.lineTo(43, 35);
    g.moveTo(73, 39);
    g.lineTo(57, 35);
    g.noLine();
    g.lineStyle(1.5, 0x2F7FD0);
    g.beginFill(0xCFEFFF);
    g.moveTo(30, 64);
    g.curveTo(25, 73, 30, 76);
    g.curveTo(35, 73, 30, 64);
    g.endFill();
    g.noLine();
  }
  // Mouth.
  if (happy) {
    g.lineStyle(2.5, 0x17324F);
    g.beginFill(0xB3303F);
    g.moveTo(38, 70);
    g.curveTo(50, 86, 62, 70);
    g.curveTo(50, 74, 38, 70);
    g.endFill();
    g.noLine();
  } else {
    g.lineStyle(3, 0x17324F);
    g.moveTo(40, 80);
    g.curveTo(50, 70, 60, 80);
    g.noLine();
  }
  holder->addChild(s);
  s->setFilters({art::softShadow(2, 0.4, 4)});
  return holder;
}

// A puff of soft grey smoke rising to the right, on a 100 by 100 square.
std::shared_ptr<rt::DisplayObject> smoke() {
  auto s = rt::make<rt::Shape>();
  rt::Graphics& g = s->graphics();
  struct Puff { double x, y, r, a; };
  const Puff puffs[] = {{30, 78, 17, 0.95}, {50, 72, 20, 0.95}, {40, 58, 16, 0.9}, {62, 52, 15, 0.85},
                        {52, 36, 12, 0.75}, {70, 30, 10, 0.65}, {62, 17, 7, 0.55}, {76, 12, 5, 0.45}};
  for (const Puff& p : puffs) {
    g.beginGradientFill(radial(p.x - p.r * 0.35, p.y - p.r * 0.35, p.r * 1.5,
                               {{0, 0xFFFFFF, p.a}, {140, 0xE3E8EE, p.a}, {255, 0x9AA7B5, p.a * 0.9}}));
    g.drawCircle(p.x, p.y, p.r);
    g.endFill();
  }
  s->setFilters({art::softShadow(2, 0.3, 5)});
  return s;
}

// A rounded sky panel with a dark blue rim, a sheen and two small clouds. Each layer is a shape of its
// own: fills within one shape are even-odd, so overlapping parts would cut holes in each other.
std::shared_ptr<rt::DisplayObject> panel(double w, double h) {
  auto holder = rt::make<rt::Container>();
  auto layer = [&holder] {
    auto s = rt::make<rt::Shape>();
    holder->addChild(s);
    return s;
  };
  rt::Graphics& edge = layer()->graphics();
  edge.beginFill(0x2F6FA8);
  edge.drawRoundRect(3, 3, w - 6, h - 6, 54);
  edge.endFill();
  rt::Graphics& body = layer()->graphics();
  body.beginGradientFill(vertical(9, h - 9, {{0, 0xE4F5FF, 1}, {120, 0xBFE6FA, 1}, {255, 0x7CC8F4, 1}}));
  body.drawRoundRect(9, 9, w - 18, h - 18, 44);
  body.endFill();
  rt::Graphics& rim = layer()->graphics();
  rim.lineStyle(2, 0xFFFFFF, 0.8);
  rim.drawRoundRect(13, 13, w - 26, h - 26, 36);
  rt::Graphics& sheen = layer()->graphics();
  sheen.beginFill(0xFFFFFF, 0.3);
  sheen.drawRoundRect(18, 16, w - 36, h * 0.22, 30);
  sheen.endFill();
  for (auto [cx, cy, k] : {std::tuple{w - 90, h - 46, 1.0}, std::tuple{70.0, h - 36, 0.7}}) {
    auto cloud = rt::make<rt::Container>();
    cloud->setAlpha(0.75);
    for (auto [dx, dy, r] : {std::tuple{0.0, 0.0, 18.0}, std::tuple{-22.0, 6.0, 13.0}, std::tuple{22.0, 6.0, 14.0},
                             std::tuple{-10.0, 10.0, 12.0}, std::tuple{10.0, 10.0, 12.0}}) {
      auto puff = rt::make<rt::Shape>();
      puff->graphics().beginFill(0xFFFFFF);
      puff->graphics().drawCircle(cx + dx * k, cy + dy * k, r * k);
      puff->graphics().endFill();
      cloud->addChild(puff);
    }
    holder->addChild(cloud);
  }
  holder->setFilters({art::softShadow(4, 0.45, 8)});
  return holder;
}

// A glossy pill of the game's buttons, without a caption (the menu's text goes over it).
std::shared_ptr<rt::DisplayObject> pill(art::ButtonColor color, double w, double h) {
  // The game's bodies are squeezed for its 1.6 by 1.25 screen scale; unsqueeze for the shell's space.
  auto body = art::makeCaptionButton("", color, w * art::SQ, h);
  auto holder = rt::make<rt::Container>();
  body->setScaleX(1 / art::SQ);
  body->setPosition(w / 2 + 4, h / 2 + 3);
  holder->addChild(body);
  return holder;
}

std::shared_ptr<rt::DisplayObject> closeButton(double size) {
  auto icon = art::makeIconButton(art::Icon::Close);
  auto holder = rt::make<rt::Container>();
  const double k = (size - 8) / 30;
  icon->setScaleX(k / art::SQ);
  icon->setScaleY(k);
  icon->setPosition(size / 2, size / 2 - 1);
  holder->addChild(icon);
  return holder;
}

// The hero on its grass tile, fitted into the square.
std::shared_ptr<rt::DisplayObject> heroOnTile(double size) {
  auto scene = rt::make<rt::Container>();
  auto tile = art::makeSymbol("brickNew");
  auto hero = art::makeSymbol("Hero_jump_s");
  scene->addChild(tile);
  scene->addChild(hero);
  const rt::Rect tb = tile->getBounds(scene.get());
  const rt::Rect hb = hero->getBounds(scene.get());
  hero->setPosition(tb.x + tb.width / 2 - (hb.x + hb.width / 2), tb.y + tb.height * 0.3 - (hb.y + hb.height));
  const rt::Rect all = scene->getBounds(scene.get());
  const double k = std::min(size * 0.9 / (all.width / art::SQ), size * 0.9 / all.height);
  scene->setScaleX(k / art::SQ);
  scene->setScaleY(k);
  scene->setPosition(size / 2 - (all.x + all.width / 2) * k / art::SQ, size / 2 - (all.y + all.height / 2) * k);
  auto holder = rt::make<rt::Container>();
  holder->addChild(scene);
  return holder;
}

const std::map<std::string, Picture>& pictures() {
  static const std::map<std::string, Picture> table{
      {"smallHappy.png", {100, 100, [] { return face(true); }}},
      {"smallSad.png", {100, 100, [] { return face(false); }}},
      {"smallSmoke.png", {100, 100, [] { return smoke(); }}},
      {"messagePanel.png", {620, 300, [] { return panel(620, 300); }}},
      {"conversationPanel.png", {640, 400, [] { return panel(640, 400); }}},
      {"buttonGreen.png", {228, 64, [] { return pill(art::ButtonColor::Green, 220, 56); }}},
      {"buttonOrange.png", {228, 64, [] { return pill(art::ButtonColor::Orange, 220, 56); }}},
      {"buttonBlue.png", {228, 64, [] { return pill(art::ButtonColor::Blue, 220, 56); }}},
      {"buttonPurple.png", {228, 64, [] { return pill(art::ButtonColor::Purple, 220, 56); }}},
      {"closeButton.png", {48, 48, [] { return closeButton(48); }}},
      {"lumo.png", {170, 170, [] { return heroOnTile(170); }}},
  };
  return table;
}

void drawBundle(const fs::path& folder) {
  std::ifstream in(folder / rt::bundlefiles::MANIFEST, std::ios::binary);
  if (!in) throw rt::Error("no " + (folder / rt::bundlefiles::MANIFEST).string());
  std::stringstream text;
  text << in.rdbuf();
  for (const rt::ManifestEntry& entry : rt::parseManifest(text.str())) {
    if (entry.kind != rt::AssetKind::Image || !entry.name) continue;
    auto found = pictures().find(*entry.name);
    if (found == pictures().end()) throw rt::Error("no drawing for the picture \"" + *entry.name + "\"");
    const Picture& picture = found->second;
    auto object = picture.draw();
    rt::BitmapData pixels(picture.width, picture.height, 0x00000000);
    pixels.draw(*object);
    const fs::path out = folder / entry.file;
    fs::create_directories(out.parent_path());
    if (!pixels.savePng(out.string())) throw rt::Error("cannot write " + out.string());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: promo_art <bundle folder>\n");
    return 2;
  }
  try {
    tools::ToolRuntime toolRuntime("promo-art");
    drawBundle(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "promo_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
