/*
 * Builds the download screen in fixed 600x1024 coordinates and scales it as a whole, so the bar
 * and button keep their places on different stages. The constructor stacks background, skip button
 * and bar, taking pictures from packaged files or, failing that, from shapes drawn here. fitTo
 * sizes and centres the screen and may be repeated, since it rebuilds the side strips on each
 * call; setProgress redraws the bar. A tap on the button leaves as a skip event dispatched by the
 * screen itself. destroy takes the screen apart and can't be undone.
 */
#include "qvgamewrapper/dailylevels/DailyLevelUpdaterUI.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/AppFiles.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Graphics.h"
#include "rt/display/TextField.h"
#include "rt/events/Event.h"

namespace shell {

namespace {

// The game's palette: its menu sky, grass, tile blues and the hero's yellow.
constexpr std::uint32_t SKY_TOP = 0x7CC8F4;
constexpr std::uint32_t SKY_LOW = 0xBFE6FA;
constexpr std::uint32_t GRASS = 0x8FD16A;
constexpr std::uint32_t TILE = 0x2F4F7F;
constexpr std::uint32_t TILE_LIT = 0x5FE0A0;
constexpr std::uint32_t HERO = 0xFFD24A;
constexpr std::uint32_t INK = 0x2F4F7F;

std::shared_ptr<rt::TextField> label(const std::string& text, const char* font, double size, std::uint32_t color,
                                     double x, double y, double width, double height, bool bold = false) {
  auto field = rt::make<rt::TextField>();
  rt::TextFormat format;
  format.font = font;
  format.size = size;
  format.color = color;
  format.bold = bold;
  format.align = rt::TextAlign::Center;
  field->setFormat(format);
  // Selection and mouse are off so that the Skip caption doesn't take the tap from the button it
  // lies on.
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setFieldSize(width, height);
  field->setPosition(x, y);
  field->setText(text);
  return field;
}

// A flattened tile centred on (cx, cy): half is the half width, and the half height is 0.6 of it,
// so 46 gives a tile 92 wide and 55.2 high.
void diamond(rt::Graphics& g, double cx, double cy, double half, std::uint32_t color) {
  g.beginFill(color, 1);
  g.drawPolygon({{cx, cy - half * 0.6}, {cx + half, cy}, {cx, cy + half * 0.6}, {cx - half, cy}});
  g.endFill();
}

// The packaged picture of that name, or null when it is missing or unreadable.
std::shared_ptr<rt::Bitmap> packagedPicture(const char* file) {
  std::error_code ec;
  const std::filesystem::path path = AppFiles::resolve(file);
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  auto data = rt::BitmapData::load(path.string());
  if (!data || data->width() == 0) return nullptr;
  auto bitmap = rt::make<rt::Bitmap>(data);
  bitmap->setSmoothing(true);
  return bitmap;
}

// The drawn screen's sky and grass over [x, x + width].
std::shared_ptr<rt::Shape> drawnSky(double x, double width) {
  auto sky = rt::make<rt::Shape>();
  rt::Gradient gradient;
  // Stops run from 0 to 255 over the full height. The single step from 215 to 216 makes a hard
  // horizon instead of a blend, at about y 865 of 1024.
  gradient.stops = {{0, SKY_TOP, 1}, {150, SKY_LOW, 1}, {215, SKY_LOW, 1}, {216, GRASS, 1}, {255, 0x6FB64C, 1}};
  // The quarter turn makes the gradient run downwards, so side strips drawn with another x and
  // width meet the middle at the same heights.
  gradient.matrix = rt::Gradient::createBox(width, DailyLevelUpdaterUI::DESIGN_HEIGHT, 3.14159265358979 / 2, x);
  sky->graphics().beginGradientFill(gradient);
  sky->graphics().drawRect(x, 0, width, DailyLevelUpdaterUI::DESIGN_HEIGHT);
  sky->graphics().endFill();
  return sky;
}

// Drawn here when the packaged picture is missing: the same layout in plain shapes.
std::shared_ptr<rt::Container> drawnBackground() {
  auto picture = rt::make<rt::Container>();
  auto sky = drawnSky(0, DailyLevelUpdaterUI::DESIGN_WIDTH);
  // Clouds.
  sky->graphics().beginFill(0xFFFFFF, 0.85);
  // Each triple is centre x, centre y and radius; three overlapping circles make one cloud.
  for (auto [x, y, r] : {std::array{110.0, 150.0, 34.0}, {150.0, 140.0, 44.0}, {195.0, 152.0, 30.0},
                         {430.0, 250.0, 28.0}, {465.0, 240.0, 38.0}, {503.0, 252.0, 26.0}})
    sky->graphics().drawCircle(x, y, r);
  sky->graphics().endFill();
  picture->addChild(sky);

  // A staggered field of tiles with a path of lit ones and the hero standing on the last.
  auto tiles = rt::make<rt::Shape>();
  rt::Graphics& g = tiles->graphics();
  const double half = 46;
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 6; ++col) {
      // Columns are 93.84 apart and odd rows shift right by half a tile. Row 0 ends at x 539.2,
      // while row 1 would reach 585.2 and loses its sixth tile to the limit below.
      const double cx = 70 + col * 2 * half * 1.02 + (row % 2 ? half : 0);
      const double cy = 470 + row * half * 0.62;
      if (cx > 560) continue;
      // The lit path starts at row 3, column 0, runs along row 2 and ends at row 1, column 3. That
      // last tile is centred near (397, 499), under the hero's fixed coordinates, so moving the
      // grid means moving the hero too.
      const bool lit = (row == 2 && col <= 3) || (row == 1 && col == 3) || (row == 3 && col == 0);
      // The dark copy 8 lower gives the tile its thickness; the face is 3 smaller so that a gap
      // stays between neighbours.
      diamond(g, cx, cy + 8, half, 0x1C3354);
      diamond(g, cx, cy, half - 3, lit ? TILE_LIT : TILE);
    }
  picture->addChild(tiles);
  auto hero = rt::make<rt::Shape>();
  hero->graphics().beginFill(0x000000, 0.2);
  hero->graphics().drawEllipse(372, 520, 44, 14);
  hero->graphics().endFill();
  hero->graphics().lineStyle(3, 0x8A5A00);
  hero->graphics().beginFill(HERO, 1);
  hero->graphics().drawRoundRect(376, 462, 36, 58, 26);
  hero->graphics().endFill();
  hero->graphics().noLine();
  hero->graphics().beginFill(0xFFFFFF, 1);
  hero->graphics().drawCircle(387, 482, 7);
  hero->graphics().drawCircle(402, 482, 7);
  hero->graphics().endFill();
  hero->graphics().beginFill(0x1C3354, 1);
  hero->graphics().drawCircle(389, 483, 3.5);
  hero->graphics().drawCircle(404, 483, 3.5);
  hero->graphics().endFill();
  picture->addChild(hero);

  picture->addChild(label("Lumvar", "Cooper Black", 84, HERO, 0, 290, DailyLevelUpdaterUI::DESIGN_WIDTH, 110));
  picture->addChild(label("Fetching today's levels", "Arial", 26, INK, 0, 392, DailyLevelUpdaterUI::DESIGN_WIDTH, 40,
                          true));
  // The plate under the bar and the skip button.
  auto plate = rt::make<rt::Shape>();
  // Spans x 92 to 528 and y 724 to 816, enclosing the bar (117 to 405) and the button (from 415).
  // It has to follow the BAR and SKIP constants if they change.
  plate->graphics().beginFill(0x1C3354, 0.35);
  plate->graphics().drawRoundRect(92, 724, 436, 92, 40);
  plate->graphics().endFill();
  picture->addChild(plate);
  picture->addChild(label("New puzzles arrive every day. Tap Skip to play now.", "Arial", 17, 0x1C3354, 40, 836, 520,
                          28));
  return picture;
}

std::shared_ptr<rt::Container> makeBackground() {
  auto holder = rt::make<rt::Container>();
  holder->setName("background");
  // fitTo looks at this holder's first child to tell the cases apart: a bitmap is the packaged
  // picture, a container the drawn one.
  if (auto picture = packagedPicture(DailyLevelUpdaterUI::BACKGROUND_FILE))
    holder->addChild(picture);
  else
    holder->addChild(drawnBackground());
  return holder;
}

// One column of the picture, so that a wider stage continues the picture's own edge.
std::shared_ptr<rt::BitmapData> columnOf(const rt::BitmapData& picture, int x) {
  auto column = std::make_shared<rt::BitmapData>(1, picture.height());
  for (int y = 0; y < picture.height(); ++y) column->setPixel32(0, y, picture.getPixel32(x, y));
  return column;
}

std::shared_ptr<rt::Container> makeSkipButton() {
  auto holder = rt::make<rt::Container>();
  holder->setName("skipButton");
  holder->setButtonMode(true);
  if (auto face = packagedPicture(DailyLevelUpdaterUI::SKIP_FILE)) {
    holder->addChild(face);
    return holder;
  }
  auto picture = rt::make<rt::Shape>();
  picture->graphics().beginFill(0x8A5A00, 1);
  picture->graphics().drawRoundRect(0, 4, 92, 43, 22);
  picture->graphics().endFill();
  picture->graphics().lineStyle(2, 0xFFF4C2);
  picture->graphics().beginFill(HERO, 1);
  picture->graphics().drawRoundRect(0, 0, 92, 43, 22);
  picture->graphics().endFill();
  holder->addChild(picture);
  holder->addChild(label("Skip", "Cooper Black", 22, 0x5A3A00, 0, 7, 92, 32));
  holder->setButtonMode(true);
  return holder;
}

}  // namespace

DailyLevelUpdaterUI::DailyLevelUpdaterUI() {
  setName("dailyLevelUpdaterUI");
  // Later children lie on top, so the background goes in first.
  background_ = makeBackground();
  addChild(background_);
  skipButton_ = makeSkipButton();
  skipButton_->setPosition(SKIP_X, SKIP_Y);
  addChild(skipButton_);
  skipButton_->addEventListener(rt::events::CLICK, [this](rt::Event&) {
    rt::Event skip(EVENT_SKIP);
    dispatchEvent(skip);
  });
  bar_ = rt::make<rt::Shape>();
  bar_->setName("progressBar");
  bar_->setPosition(BAR_X, BAR_Y);
  addChild(bar_);
  // Draws the empty track, so the bar is visible before any progress arrives.
  setProgress(0);
}

void DailyLevelUpdaterUI::fitTo(double stageWidth, double stageHeight) {
  // The smaller ratio keeps the whole screen in sight. A 1024x768 stage gives min(1.71, 0.75) =
  // 0.75, a screen 450 wide with x at 287.
  const double scale = std::min(stageWidth / DESIGN_WIDTH, stageHeight / DESIGN_HEIGHT);
  setScale(scale);
  const double x = std::round((stageWidth - DESIGN_WIDTH * scale) / 2);
  setPosition(x, std::round((stageHeight - DESIGN_HEIGHT * scale) / 2));
  // Strips from an earlier size must go first, or repeated calls would pile them up.
  for (auto& side : sides_) removeChild(side);
  sides_.clear();
  // A stage wider than the screen: the picture's edges go on to the stage's sides.
  if (x < 1) return;
  // The strips are children and get scaled too, so the stage margin is converted to design units:
  // 287 / 0.75 + 1 = 383.7. The extra unit overlaps the picture and hides a seam.
  const double margin = x / scale + 1;
  auto picture = background_->numChildren() ? std::dynamic_pointer_cast<rt::Bitmap>(background_->getChildAt(0)) : nullptr;
  if (!picture || !picture->bitmapData() || picture->bitmapData()->empty()) {
    for (double from : {-margin, DESIGN_WIDTH - 0.5}) {
      auto side = drawnSky(from, margin);
      // Index 0 puts the strip beneath the background, so the overlap is covered by the picture.
      addChildAt(side, 0);
      sides_.push_back(side);
    }
    return;
  }
  const rt::BitmapData& data = *picture->bitmapData();
  for (bool left : {true, false}) {
    auto side = rt::make<rt::Bitmap>(columnOf(data, left ? 1 : data.width() - 2));
    side->setName(left ? "leftEdge" : "rightEdge");
    // The column is one pixel wide, so its horizontal scale is also its width in design units.
    side->setScaleX(margin);
    side->setScaleY(DESIGN_HEIGHT / data.height());
    side->setPosition(left ? 1 - margin : DESIGN_WIDTH - 1, 0);
    addChildAt(side, 0);
    sides_.push_back(side);
  }
}

void DailyLevelUpdaterUI::setProgress(double fraction) {
  // The finite test comes first because clamp would let NaN through. Infinity also becomes 0, not
  // 1; a fraction of 0.25 fills 72 of the 288 units.
  progress_ = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
  rt::Graphics& g = bar_->graphics();
  g.clear();
  g.beginFill(0x000000, 0.8);
  g.drawRect(0, 0, BAR_WIDTH, BAR_HEIGHT);
  g.endFill();
  if (progress_ > 0) {
    g.beginFill(0xFFFFFF, 1);
    g.drawRect(0, 0, BAR_WIDTH * progress_, BAR_HEIGHT);
    g.endFill();
  }
}

void DailyLevelUpdaterUI::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // The click listener holds a bare pointer to this screen, and the button is shared through
  // skipButton(), so it could outlive the screen; the listener has to go.
  skipButton_->removeAllListeners();
  skipButton_->setMouseEnabled(false);
  removeChild(bar_);
  removeChild(skipButton_);
  removeChild(background_);
  for (auto& side : sides_) removeChild(side);
  sides_.clear();
  // Leaving the parent comes last, once the members are no longer needed. They stay set, so a late
  // setProgress draws on a detached bar.
  removeFromParent();
}

}  // namespace shell
