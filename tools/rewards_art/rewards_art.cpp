// Draws the shell's rewards pictures from the game's own art: the PocketChange shop and daily-reward
// popups in both orientations, the Gramble button and the three Giftiz button states. Runs at build
// time: rewards_art OUTDIR (the pictures go to OUTDIR/assets/).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "../common/ToolRuntime.h"
#include "art/Art.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/Shape.h"
#include "rt/display/TextField.h"

namespace {

constexpr double PI = 3.14159265358979;
constexpr std::uint32_t INK = 0x2F6FA8;
constexpr std::uint32_t GOLD = 0xF5C242;
constexpr std::uint32_t GOLD_DARK = 0xB7831B;

// The box is turned a quarter circle, so the colours run from top to bottom instead of left to
// right. Stops are placed on a 0 to 255 scale: 170 puts the middle colour two thirds down, at y
// 400 of a 600 high popup. The box starts at 0, 0, so the shape has to be drawn from its own
// origin to line up with it.
rt::Gradient verticalGradient(double w, double h, std::uint32_t top, std::uint32_t middle, std::uint32_t bottom) {
  rt::Gradient g;
  g.stops = {{0, top, 1}, {170, middle, 1}, {255, bottom, 1}};
  g.matrix = rt::Gradient::createBox(w, h, PI / 2, 0, 0);
  return g;
}

// Builds a centred, wrapping text field whose shadow grows with the type size. The size it ends up
// with depends on the text, so callers read fieldWidth() and fieldHeight() afterwards and set the
// position themselves.
std::shared_ptr<rt::TextField> label(const std::string& text, double size, std::uint32_t colour, double width,
                                     const char* font = "Cooper Black") {
  auto field = rt::make<rt::TextField>();
  rt::TextFormat format;
  format.font = font;
  format.size = size;
  format.color = colour;
  format.bold = true;
  format.align = rt::TextAlign::Center;
  field->setFormat(format);
  field->setMultiline(true);
  field->setWordWrap(true);
  field->setFieldSize(width, size * 3);
  field->setAutoSize(rt::AutoSize::Center);
  field->setText(text);
  rt::DropShadowFilter shadow;
  shadow.distance = size / 12;
  shadow.alpha = 0.45;
  shadow.blurX = shadow.blurY = size / 10;
  field->setFilters({shadow});
  return field;
}

// Drawn around its own origin, gradient box included, so setPosition() places the coin's centre.
std::shared_ptr<rt::Shape> coin(double r) {
  auto shape = rt::make<rt::Shape>();
  rt::Gradient face;
  face.stops = {{0, 0xFFF1B0, 1}, {120, GOLD, 1}, {255, GOLD_DARK, 1}};
  face.matrix = rt::Gradient::createBox(2 * r, 2 * r, PI / 3, -r, -r);
  shape->graphics().lineStyle(r / 7, GOLD_DARK);
  shape->graphics().beginGradientFill(face);
  shape->graphics().drawCircle(0, 0, r);
  shape->graphics().endFill();
  // The fill has already ended, so this second circle adds only a thin pale ring inside the rim.
  shape->graphics().lineStyle(r / 12, 0xFFF6CF, 0.9);
  shape->graphics().drawCircle(0, 0, r * 0.68);
  return shape;
}

// A game symbol fitted into a box centred at (cx, cy).
std::shared_ptr<rt::DisplayObject> fitted(const std::string& symbol, double cx, double cy, double box) {
  auto holder = rt::make<rt::Container>();
  auto clip = game::art::makeSymbol(symbol);
  holder->addChild(clip);
  // Measured before scaling, because the position below multiplies these unscaled bounds by the
  // scale. Both sides must be non-zero. With bounds x -20, y -60, 40 by 60 and a box of 30, the
  // scale is min(0.75, 0.5) = 0.5 and the clip goes to (cx, cy + 15), which centres it wherever
  // its origin lies.
  const rt::Rect b = clip->getBounds(holder.get());
  const double scale = std::min(box / b.width, box / b.height);
  clip->setScale(scale);
  clip->setPosition(cx - (b.x + b.width / 2) * scale, cy - (b.y + b.height / 2) * scale);
  return holder;
}

// A full-screen popup: the menu's sky, a card with the title, the hero on a tile among coins, the
// offer's lines and the way out.
std::shared_ptr<rt::Container> popup(double w, double h, const std::string& title, const std::string& body,
                                     const std::string& badge) {
  // Children are added from back to front, so the order of the addChild calls decides what covers
  // what.
  auto root = rt::make<rt::Container>();
  auto sky = rt::make<rt::Shape>();
  sky->graphics().beginGradientFill(verticalGradient(w, h, 0x7CC8F4, 0xBFE6FA, 0x8FD16A));
  sky->graphics().drawRect(0, 0, w, h);
  sky->graphics().endFill();
  root->addChild(sky);

  const double margin = std::min(w, h) * 0.06;
  auto card = rt::make<rt::Shape>();
  card->graphics().lineStyle(6, INK);
  card->graphics().beginFill(0xFFFFFF, 0.82);
  card->graphics().drawRoundRect(margin, margin, w - 2 * margin, h - 2 * margin, 48);
  card->graphics().endFill();
  root->addChild(card);

  const double unit = std::min(w, h);
  // The heading is made before the ribbon because the ribbon takes its height from it, and a title
  // that wraps gets a taller ribbon. It is added after the ribbon to stay on top. With a margin of
  // 36 the ribbon reaches 9 above and 9 below the field.
  auto heading = label(title, unit * 0.085, 0xFFFFFF, w - 4 * margin);
  heading->setPosition(w / 2 - heading->fieldWidth() / 2, margin * 1.6);
  auto ribbon = rt::make<rt::Shape>();
  ribbon->graphics().beginFill(INK);
  ribbon->graphics().drawRoundRect(w * 0.12, margin * 1.35, w * 0.76, heading->fieldHeight() + margin * 0.5, 30);
  ribbon->graphics().endFill();
  root->addChild(ribbon);
  root->addChild(heading);

  // Landscape puts the scene on the left and the text in a column beside it, from x 532 at 1024
  // wide; portrait stacks the text under the scene.
  const bool landscape = w > h;
  const double sceneY = landscape ? h * 0.5 : h * 0.42;
  const double sceneX = landscape ? w * 0.3 : w * 0.5;
  const double box = unit * 0.36;
  // The tile goes in first and sits lower, so the hero appears in front of it. For a box of 216
  // the tile's centre is 69 below sceneY and the hero's 26 above.
  root->addChild(fitted("brickNew", sceneX, sceneY + box * 0.32, box * 0.9));
  root->addChild(fitted("Hero_jump_s", sceneX, sceneY - box * 0.12, box * 0.62));
  const double coinR = unit * 0.045;
  // Offsets from the scene's centre in fractions of the box, so the coins keep their arrangement
  // in both orientations.
  const double coins[][2] = {{-0.62, -0.45}, {0.6, -0.5}, {-0.78, 0.15}, {0.74, 0.08}, {0.05, -0.62}};
  for (const auto& at : coins) {
    auto c = coin(coinR);
    c->setPosition(sceneX + at[0] * box, sceneY + at[1] * box);
    root->addChild(c);
  }

  const double textX = landscape ? w * 0.52 : margin * 2;
  const double textW = landscape ? w * 0.4 : w - 4 * margin;
  const double textY = landscape ? h * 0.34 : h * 0.62;
  auto big = label(badge, unit * 0.11, GOLD, textW);
  big->setPosition(textX + textW / 2 - big->fieldWidth() / 2, textY);
  root->addChild(big);
  auto lines = label(body, unit * 0.045, INK, textW, "Arial");
  // Removes the shadow that label() sets, leaving the small text plain.
  lines->setFilters({});
  // Placed from the badge's measured height, so a badge that wraps pushes these lines down instead
  // of running into them.
  lines->setPosition(textX + textW / 2 - lines->fieldWidth() / 2, textY + big->fieldHeight() + unit * 0.02);
  root->addChild(lines);

  auto close = label("Tap anywhere to close", unit * 0.04, 0x5A6B7A, w - 4 * margin, "Arial");
  close->setFilters({});
  // Anchored by its lower edge, 1.2 margins above the picture's bottom and so just inside the
  // card, which ends at one margin.
  close->setPosition(w / 2 - close->fieldWidth() / 2, h - margin * 1.2 - close->fieldHeight());
  root->addChild(close);
  return root;
}

// A round button face with a symbol and an optional corner mark.
std::shared_ptr<rt::Container> button(double size, std::uint32_t top, std::uint32_t bottom, const std::string& text,
                                      std::uint32_t markColour, const std::string& mark) {
  auto root = rt::make<rt::Container>();
  auto face = rt::make<rt::Shape>();
  face->graphics().lineStyle(size / 18, INK);
  // The top colour is passed twice, so the face stays flat for two thirds of its height and shades
  // only below that.
  face->graphics().beginGradientFill(verticalGradient(size, size, top, top, bottom));
  face->graphics().drawRoundRect(size * 0.06, size * 0.06, size * 0.88, size * 0.88, size * 0.3);
  face->graphics().endFill();
  root->addChild(face);
  auto gift = coin(size * 0.22);
  gift->setPosition(size / 2, size * 0.42);
  root->addChild(gift);
  auto caption = label(text, size * 0.17, 0xFFFFFF, size);
  // The caption starts where the coin's circle ends: 0.42 + 0.22 = 0.64 of the size.
  caption->setPosition(size / 2 - caption->fieldWidth() / 2, size * 0.64);
  root->addChild(caption);
  // An empty mark leaves out both dot and sign, and markColour is then ignored.
  if (!mark.empty()) {
    auto dot = rt::make<rt::Shape>();
    dot->graphics().lineStyle(size / 30, 0xFFFFFF);
    dot->graphics().beginFill(markColour);
    // With its outline the dot still ends inside the square: at size 80 the circle reaches x 76.8
    // and the line adds about 1.3.
    dot->graphics().drawCircle(size * 0.8, size * 0.2, size * 0.16);
    dot->graphics().endFill();
    root->addChild(dot);
    auto sign = label(mark, size * 0.2, 0xFFFFFF, size * 0.32, "Arial");
    sign->setFilters({});
    sign->setPosition(size * 0.8 - sign->fieldWidth() / 2, size * 0.2 - sign->fieldHeight() / 2);
    root->addChild(sign);
  }
  return root;
}

// A wide pill with the hero and a word.
std::shared_ptr<rt::Container> pill(double w, double h, const std::string& text) {
  auto root = rt::make<rt::Container>();
  auto face = rt::make<rt::Shape>();
  face->graphics().lineStyle(h / 14, INK);
  face->graphics().beginGradientFill(verticalGradient(w, h, 0xA77BE0, 0x8A5CC9, 0x6A3FA8));
  face->graphics().drawRoundRect(h * 0.06, h * 0.06, w - h * 0.12, h * 0.88, h * 0.8);
  face->graphics().endFill();
  root->addChild(face);
  root->addChild(fitted("Hero_jump_s", h * 0.55, h * 0.5, h * 0.72));
  auto caption = label(text, h * 0.4, 0xFFFFFF, w - h * 1.1);
  // Centres the caption in the space right of the hero. For 180 by 60 the hero's box ends at 54.6,
  // and the 114 wide caption is centred on 114, starting at 57.
  caption->setPosition(h * 1.0 + (w - h * 1.2) / 2 - caption->fieldWidth() / 2, h / 2 - caption->fieldHeight() / 2);
  root->addChild(caption);
  return root;
}

// Draws without scaling, so w and h must be the size the object was laid out for; anything beyond
// them is cut off. Pixels nothing covers stay transparent. A failed write is reported and
// returned, not thrown, so the caller can go on.
bool save(const std::shared_ptr<rt::DisplayObject>& object, int w, int h, const std::filesystem::path& path) {
  rt::BitmapData picture(w, h, 0x00000000);
  picture.draw(*object, rt::Matrix());
  if (picture.savePng(path.string())) return true;
  std::fprintf(stderr, "rewards_art: cannot write %s\n", path.string().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rewards_art OUTDIR\n");
    return 2;
  }
  try {
    // Lives for the whole try block, so its scratch folder is removed on a normal return and also
    // when an exception leaves the block.
    tools::ToolRuntime toolRuntime("rewards-art");
    const std::filesystem::path out = std::filesystem::path(argv[1]) / "assets";
    std::filesystem::create_directories(out);

    const std::string shopBody = "Spend the coins you earn in your games on real rewards.";
    const std::string rewardBody = "Come back every day: your coins grow with each visit.";
    // The &= operator does not short-circuit: after a failed write the remaining pictures are
    // still drawn, each failure is printed, and the exit code becomes 1.
    bool ok = true;
    ok &= save(popup(1024, 600, "PocketChange Shop", shopBody, "Rewards!"), 1024, 600, out / "pocketLandscape.png");
    ok &= save(popup(600, 1024, "PocketChange Shop", shopBody, "Rewards!"), 600, 1024, out / "pocketPortrait.png");
    ok &= save(popup(1024, 600, "Daily Reward", rewardBody, "+25 coins"), 1024, 600, out / "dailyRewardLandscape.png");
    ok &= save(popup(600, 1024, "Daily Reward", rewardBody, "+25 coins"), 600, 1024, out / "dailyRewardPortrait.png");
    ok &= save(pill(180, 60, "Gramble"), 180, 60, out / "grambleButton.png");
    ok &= save(button(80, 0x7CC8F4, 0x2F8FD0, "Giftiz", 0, ""), 80, 80, out / "giftiz_logo.png");
    ok &= save(button(80, 0x7CC8F4, 0x2F8FD0, "Giftiz", 0xE8443A, "1"), 80, 80, out / "giftiz_logo_badge.png");
    ok &= save(button(80, 0x7CC8F4, 0x2F8FD0, "Giftiz", 0xF08C1A, "!"), 80, 80, out / "giftiz_logo_warning.png");
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rewards_art: %s\n", e.what());
    return 1;
  }
}
