// Draws the packaged advert art from the game's own art and writes the packaged advert lists: the
// banner of each of the maker's other games, the advert lists "ads/adverts-<platform>.xml" for the
// platforms that carry one (appworld, nook, kindle), and the local more-games pictures
// "moregamesL.jpg" and "moregamesP.jpg". Runs at build time: advert_art OUTDIR.
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/ToolRuntime.h"
#include "art/Art.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/Shape.h"
#include "rt/display/TextField.h"

namespace {

constexpr double PI = 3.14159265358979;
constexpr int BANNER_WIDTH = 320;
constexpr int BANNER_HEIGHT = 50;

// One of the maker's other games, as its banner and its more-games card show it.
struct OtherGame {
  // Also the key by which a packaged list names its game.
  std::string id;        // advert id and file stem
  std::string title;     // the game's name
  std::string tagline;   // one line under it
  // At least one is needed, because the figure is placed on the middle cell.
  std::vector<std::string> tiles;  // the cells of its little scene, left to right
  std::string hero;      // the figure on the middle cell
  // The sky runs from skyTop down to skyBottom; border colours both the panel's edge and the
  // title.
  std::uint32_t skyTop, skyBottom, border;
};

// The order here is the order of the cards on the more-games pictures, whose spacing is worked out
// for three games.
const std::vector<OtherGame>& otherGames() {
  static const std::vector<OtherGame> games{
      {"portalhop", "Portal Hop", "Jump through the portals!", {"brickNew", "portal_blue", "portal_orange"},
       "Hero_Teleport_s_blue", 0x6FB7F0, 0xC9ECFF, 0x2F6FA8},
      {"lavaleap", "Lava Leap", "Dodge the lava, reach the flag!", {"spikesOb", "brickNew", "Finish"}, "Hero_jump_s",
       0xF29A4A, 0xFFE3A6, 0xA9541E},
      {"beltbay", "Belt Bay", "Ride the belts to the exit!", {"TransportBelt_e", "brickNew", "TransportBelt_s"},
       "Hero_jump_s", 0x78C85A, 0xD6F5B8, 0x3F7F2A},
  };
  return games;
}

// The platforms whose packages carry an advert list, the game each promotes and its link there.
struct PackagedList {
  // Goes into both the list's file name and the advert's id.
  std::string platform;
  // Must be an id from otherGames(), since the list's picture path is built from it: "lavaleap"
  // gives "ads/lavaleap-banner.png", which main() draws from that table.
  std::string game;
  std::string link;
};

const std::vector<PackagedList>& packagedLists() {
  static const std::vector<PackagedList> lists{
      {"appworld", "portalhop", "http://appworld.blackberry.com/webstore/content/59941234"},
      {"nook", "lavaleap", "nookdetails://2940147123456"},
      {"kindle", "beltbay", "http://www.amazon.com/gp/mas/dl/android?p=com.quorvel.beltbay"},
  };
  return lists;
}

// A line of text; a width makes it a field of that width with the text centred in it.
std::shared_ptr<rt::TextField> text(const std::string& content, const std::string& font, double size,
                                    std::uint32_t colour, bool bold = false, double centredIn = 0) {
  auto field = rt::make<rt::TextField>();
  field->setSelectable(false);
  rt::TextFormat format;
  format.font = font;
  format.size = size;
  format.color = colour;
  format.bold = bold;
  format.align = centredIn > 0 ? rt::TextAlign::Center : rt::TextAlign::Left;
  field->setFormat(format);
  if (centredIn > 0) {
    // The field keeps this size whatever the text, so it must be wide enough for one line; at size
    // 32 it is 51.2 high.
    field->setFieldSize(centredIn, size * 1.6);
  } else {
    // Without a width the field grows to the right from its x, so callers place it by its left
    // edge.
    field->setAutoSize(rt::AutoSize::Left);
  }
  field->setText(content);
  return field;
}

// A rim around the lettering, as the game's labels have, so that it reads on any background.
void outline(rt::DisplayObject& object, std::uint32_t colour, double blur = 3) {
  rt::DropShadowFilter rim;
  // With no distance the shadow lies straight behind the letters and spreads evenly to all sides;
  // the high strength turns its soft blur into a solid rim.
  rim.distance = 0;
  rim.color = colour;
  rim.blurX = rim.blurY = blur;
  rim.strength = 5;
  object.setFilters({rim});
}

// The game's green round button with a play arrow, `size` across.
std::shared_ptr<rt::Shape> playButton(double size) {
  auto button = rt::make<rt::Shape>();
  rt::Graphics& g = button->graphics();
  rt::Gradient green;
  green.stops = {{0, 0x8EE05A, 1}, {255, 0x2E9B1C, 1}};
  green.matrix = rt::Gradient::createBox(size, size, PI / 2, 0, 0);
  g.lineStyle(size * 0.06, 0xFFFFFF);
  g.beginGradientFill(green);
  // The radius allows for the line's own width. At size 38 it is 17.48 and the line adds 1.14, so
  // the button reaches 18.62 from its centre and stays within its 19.
  g.drawCircle(size / 2, size / 2, size / 2 - size * 0.04);
  g.endFill();
  // The highlight and the arrow are filled shapes and must not take on the white rim line.
  g.noLine();
  g.beginFill(0xFFFFFF, 0.28);
  g.drawEllipse(size * 0.22, size * 0.12, size * 0.56, size * 0.3);
  g.endFill();
  g.beginFill(0xFFFFFF, 1);
  g.moveTo(size * 0.4, size * 0.3);
  g.lineTo(size * 0.72, size * 0.5);
  g.lineTo(size * 0.4, size * 0.7);
  g.lineTo(size * 0.4, size * 0.3);
  g.endFill();
  return button;
}

// The game's cells in a row with the figure on the middle one, fitted into width x height.
std::shared_ptr<rt::Container> scene(const OtherGame& game, double width, double height) {
  // The row is scaled and shifted inside the holder, so a caller can position the holder without
  // upsetting the fit.
  auto holder = rt::make<rt::Container>();
  auto row = rt::make<rt::Container>();
  double x = 0;
  std::shared_ptr<rt::DisplayObject> middle;
  for (std::size_t i = 0; i < game.tiles.size(); ++i) {
    // Each cell has a brick underneath, and any other symbol is laid over it at the same place.
    // Odd cells sit 22 lower: three cells stand at (0, 0), (92, 22) and (184, 0).
    auto base = game::art::makeSymbol("brickNew");
    base->setPosition(x, i % 2 ? 22 : 0);
    row->addChild(base);
    if (game.tiles[i] != "brickNew") {
      auto element = game::art::makeSymbol(game.tiles[i]);
      element->setPosition(x, i % 2 ? 22 : 0);
      row->addChild(element);
    }
    // Index 1 of three. The brick is taken rather than the element on it, so the figure's footing
    // does not depend on the symbol in that cell.
    if (i == game.tiles.size() / 2) middle = base;
    x += 92;
  }
  auto hero = game::art::makeSymbol(game.hero);
  row->addChild(hero);
  const rt::Rect cell = middle->getBounds(row.get());
  // Measured before the figure is moved, so these bounds show where its drawing lies relative to
  // its own origin.
  const rt::Rect figure = hero->getBounds(row.get());
  // Puts the bottom centre of the figure on the cell's centre line, 32% of the way down. For a
  // cell at x 92, 90 wide, and a figure spanning -20 to 20, x becomes 137.
  hero->setPosition(cell.x + cell.width / 2 - (figure.x + figure.width / 2),
                    cell.y + cell.height * 0.32 - (figure.y + figure.height));
  holder->addChild(row);
  const rt::Rect all = row->getBounds(holder.get());
  // The smaller ratio keeps the proportions and fits both ways: a row 276 by 130 going into 84 by
  // 44 takes 0.304, not 0.338.
  const double scale = std::min(width / all.width, height / all.height);
  row->setScale(scale);
  // The bounds were taken at full scale, so their centre is scaled before it is subtracted from
  // the middle of the target area.
  row->setPosition(width / 2 - (all.x + all.width / 2) * scale, height / 2 - (all.y + all.height / 2) * scale);
  return holder;
}

std::shared_ptr<rt::Shape> panel(double width, double height, double corner, std::uint32_t top, std::uint32_t bottom,
                                 std::uint32_t border, double line) {
  auto back = rt::make<rt::Shape>();
  rt::Gradient sky;
  sky.stops = {{0, top, 1}, {255, bottom, 1}};
  sky.matrix = rt::Gradient::createBox(width, height, PI / 2, 0, 0);
  back->graphics().lineStyle(line, border);
  back->graphics().beginGradientFill(sky);
  // A line is drawn half to each side of its path, so the path is inset by half the line. On the
  // banner, with a line of 3, it starts at 1.5 and measures 317 by 47, and the edge just fills 320
  // by 50.
  back->graphics().drawRoundRect(line / 2, line / 2, width - line, height - line, corner);
  back->graphics().endFill();
  return back;
}

std::shared_ptr<rt::Container> banner(const OtherGame& game) {
  auto root = rt::make<rt::Container>();
  root->addChild(panel(BANNER_WIDTH, BANNER_HEIGHT, 16, game.skyTop, game.skyBottom, game.border, 3));
  // The scene takes x 6 to 90, the lettering starts at 94 and the button covers 274 to 312. Longer
  // titles or taglines have to end before the button.
  auto art = scene(game, 84, 44);
  art->setPosition(6, 3);
  root->addChild(art);
  auto title = text(game.title, "MarioLuigi2Name", 21, game.border, true);
  outline(*title, 0xFFFFFF, 2.5);
  title->setPosition(94, 1);
  root->addChild(title);
  auto tagline = text(game.tagline, "Arial", 10.5, 0x1F3F5F, true);
  tagline->setPosition(96, 30);
  root->addChild(tagline);
  auto play = playButton(38);
  play->setPosition(BANNER_WIDTH - 46, 6);
  root->addChild(play);
  return root;
}

// One game's card on the more-games picture: art above its name on a tall card, beside it on a wide one.
std::shared_ptr<rt::Container> card(const OtherGame& game, double width, double height) {
  auto root = rt::make<rt::Container>();
  root->addChild(panel(width, height, 28, game.skyTop, game.skyBottom, game.border, 5));
  // The landscape picture uses tall cards, 290 by 380, and the portrait one wide cards, 500 by
  // 250.
  const bool wide = width > height;
  const double artWidth = wide ? width * 0.5 : width - 40;
  const double artHeight = wide ? height - 40 : height * 0.5;
  auto art = scene(game, artWidth, artHeight);
  art->setPosition(wide ? 14 : 20, wide ? 20 : 18);
  root->addChild(art);
  // On a wide card 500 across, the lettering has a column from x 260 to 490, to the right of the
  // art. On a tall card it has the full width, and starts 22 below the middle.
  const double columnX = wide ? width * 0.52 : 0;
  const double columnWidth = wide ? width * 0.46 : width;
  const double top = wide ? height * 0.14 : height * 0.5 + 22;
  auto title = text(game.title, "MarioLuigi2Name", 32, game.border, true, columnWidth);
  outline(*title, 0xFFFFFF, 3);
  title->setPosition(columnX, top);
  root->addChild(title);
  auto tagline = text(game.tagline, "Arial", 15, 0x1F3F5F, true, columnWidth);
  tagline->setPosition(columnX, top + 50);
  root->addChild(tagline);
  auto play = playButton(54);
  // Half the button's 54 is taken off to centre it in the column; its lower edge ends 20 above the
  // card's.
  play->setPosition(columnX + columnWidth / 2 - 27, height - 74);
  root->addChild(play);
  return root;
}

std::shared_ptr<rt::Container> moreGamesPicture(double width, double height, bool landscape) {
  auto root = rt::make<rt::Container>();
  auto back = rt::make<rt::Shape>();
  rt::Gradient sky;
  sky.stops = {{0, 0x5A3BB0, 1}, {150, 0x7A52D0, 1}, {255, 0x3A2580, 1}};
  sky.matrix = rt::Gradient::createBox(width, height, PI / 2, 0, 0);
  back->graphics().beginGradientFill(sky);
  back->graphics().drawRect(0, 0, width, height);
  back->graphics().endFill();
  // A few stars, as on the sponsor splash.
  back->graphics().beginFill(0xFFFFFF, 0.8);
  // Fractions of the width and height, so one table serves both shapes: the first star is at
  // (81.92, 42) on a 1024 by 600 picture.
  const double stars[][2] = {{0.08, 0.07}, {0.3, 0.05}, {0.7, 0.1}, {0.93, 0.06}, {0.05, 0.45},
                             {0.96, 0.5}, {0.15, 0.93}, {0.85, 0.95}, {0.55, 0.03}};
  for (const auto& s : stars) back->graphics().drawCircle(s[0] * width, s[1] * height, 2.5);
  back->graphics().endFill();
  root->addChild(back);

  auto title = text("More Games", "MarioLuigi2Name", landscape ? 58 : 64, 0xFFFFFF, true, width);
  outline(*title, 0xE07A1F, 4);
  title->setPosition(0, landscape ? 12 : 36);
  root->addChild(title);

  const auto& games = otherGames();
  const double cardWidth = landscape ? 290 : 500;
  const double cardHeight = landscape ? 380 : 250;
  for (std::size_t i = 0; i < games.size(); ++i) {
    auto c = card(games[i], cardWidth, cardHeight);
    if (landscape) {
      // Three cards and two gaps of 30 make 930, centred in 1024: the cards start at 47, 367 and
      // 687, and the last ends at 977. Another game would need a new starting point or narrower
      // cards.
      c->setPosition(width / 2 - 1.5 * cardWidth - 30 + i * (cardWidth + 30), 110);
    } else {
      // On 600 by 1024 the cards start at x 50 and at y 150, 424 and 698. The last ends at 948,
      // just above the hint at 962.
      c->setPosition(width / 2 - cardWidth / 2, 150 + i * (cardHeight + 24));
    }
    root->addChild(c);
  }
  auto hint = text("Tap anywhere to return to the game", "Arial", 18, 0xFFE3A6, true, width);
  hint->setPosition(0, height - (landscape ? 50 : 62));
  root->addChild(hint);
  return root;
}

bool savePicture(const rt::DisplayObject& object, int width, int height, const std::filesystem::path& path) {
  // Starts fully transparent, so whatever a banner leaves undrawn, such as its rounded corners,
  // stays clear in the PNG.
  rt::BitmapData picture(width, height, 0x00000000);
  picture.draw(object);
  if (path.extension() == ".png") return picture.savePng(path.string());
  // The pictures are opaque, so cairo's premultiplied pixels are the plain ones.
  auto* surface = static_cast<cairo_surface_t*>(picture.surface());
  // Cairo requires a flush before its pixels are read directly.
  cairo_surface_flush(surface);
  // SDL borrows these pixels and does not copy them, so picture must outlive the SDL surface. The
  // stride comes from cairo because its rows may be padded.
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(surface), width, height, 32,
                                                        cairo_image_surface_get_stride(surface),
                                                        SDL_PIXELFORMAT_ARGB8888);
  if (!sdl) return false;
  const bool saved = IMG_SaveJPG(sdl, path.c_str(), 90) == 0;
  // Frees only SDL's wrapper; the pixels still belong to picture.
  SDL_FreeSurface(sdl);
  return saved;
}

// The strings go into the XML unescaped, so those in the table must not contain ampersands, angle
// brackets or double quotes. The first list gets the advert id "portalhop-appworld".
bool writeList(const PackagedList& list, const std::filesystem::path& path) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      << "<!-- The packaged advert list of the " << list.platform << " package: one advert of the maker's. -->\n"
      << "<adverts>\n"
      << "  <advert id=\"" << list.game << "-" << list.platform << "\" imageUrl=\"ads/" << list.game
      << "-banner.png\" link=\"" << list.link << "\"/>\n"
      << "</adverts>\n";
  // A stream that failed to open stays failed through the writes, so one test at the end is enough
  // to report it.
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: advert_art OUTDIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  try {
    // Creates OUTDIR as well where it is missing; existing directories are left as they are.
    std::filesystem::create_directories(out / "ads");
    tools::ToolRuntime toolRuntime("advert-art");
    bool ok = true;
    // The &= does not short-circuit, so one failed file does not stop the others from being
    // written, and ok still remembers the failure.
    for (const OtherGame& game : otherGames())
      ok &= savePicture(*banner(game), BANNER_WIDTH, BANNER_HEIGHT, out / "ads" / (game.id + "-banner.png"));
    for (const PackagedList& list : packagedLists())
      ok &= writeList(list, out / "ads" / ("adverts-" + list.platform + ".xml"));
    // The size is given twice, once for the layout and once for the bitmap, and the two must agree
    // or the picture is cropped or left partly empty.
    ok &= savePicture(*moreGamesPicture(1024, 600, true), 1024, 600, out / "moregamesL.jpg");
    ok &= savePicture(*moreGamesPicture(600, 1024, false), 600, 1024, out / "moregamesP.jpg");
    if (!ok) {
      std::fprintf(stderr, "advert_art: cannot write every file into %s\n", out.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    // Exceptions, such as a directory that cannot be created, end with the same status as a failed
    // write.
    std::fprintf(stderr, "advert_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
