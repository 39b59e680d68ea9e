// The pictures of the screens: the title, the level tile frames, the credits panel and the
// congratulations picture.
#include "art/ScreenArt.h"

#include <cmath>

#include "art/Art.h"
#include "art/ScreenArtKit.h"

namespace game::art {

namespace {

// Builds the larger still pictures of the screens by stacking shapes, labels and game symbols in
// new containers, where a later child covers an earlier one, so the order of the addChild calls is
// part of each picture. The hero and the grass tiles are the game's own symbols, scaled down and
// squeezed like the round shapes. Horizontal sizes that must match vertical ones on screen carry
// the factor SQ. The title's word and size are shared by makeTitle and prepareTitleAndCaptionText,
// which is of use only when it runs before the title is built.
constexpr std::uint32_t INK = 0x23457A;
constexpr const char* TITLE_WORD = "Lumvar";
constexpr double TITLE_SIZE = 96;

// The hero standing on a grass tile, at (x, y) (the tile's registration point), scaled by s.
void heroOnTile(rt::Container& into, double x, double y, double s, const char* pose = "Hero_jump_s") {
  auto tile = makeSymbol("brickNew");
  tile->setPosition(x, y);
  tile->setScaleX(s * SQ);
  tile->setScaleY(s);
  into.addChild(tile);
  auto hero = makeSymbol(pose);
  // Holds the hero on the first frame, so the picture stays still.
  hero->gotoAndStop(1);
  hero->setPosition(x, y);
  hero->setScaleX(s * SQ);
  hero->setScaleY(s);
  into.addChild(hero);
}

void sparkle(rt::Graphics& g, double cx, double cy, double r, std::uint32_t color, double alpha = 1) {
  fillPolygon(g, starPoints(cx, cy, r, r * 0.32, 4, -90), color, alpha);
}

std::shared_ptr<rt::Shape> tileFace(std::uint32_t base) {
  auto face = newShape();
  // Both frames of the level tile use this one size, so a tile keeps its outline when it is
  // unlocked.
  glossyBody(face->graphics(), 55, 55, 12, base);
  return face;
}

}  // namespace

std::shared_ptr<rt::Container> makeTitle() {
  auto title = newContainer();
  title->setMouseChildren(false);
  // A soft halo behind the word.
  auto halo = newShape();
  // The gradient has the same radii as the ellipse, 164 by 95, and reaches alpha 0 at its rim, so
  // the halo shows no edge.
  halo->graphics().beginGradientFill(
      radialGradient(0, 0, 210 * SQ, 95, {{0, 0xFFFFFF, 0.55}, {150, 0xFFFFFF, 0.22}, {255, 0xFFFFFF, 0}}));
  halo->graphics().drawEllipse(-210 * SQ, -95, 420 * SQ, 190);
  halo->graphics().endFill();
  title->addChild(halo);

  auto word = newContainer();
  // The dark copy lies 6 lower and has the thicker outline, so it shows below the yellow word as
  // its depth. The word is centred at -18 to leave room for the hero on the right.
  word->addChild(outlinedLabel(TITLE_WORD, TITLE_SIZE, 0x17396B, 0x17396B, 7, -18, 6));
  word->addChild(outlinedLabel(TITLE_WORD, TITLE_SIZE, 0xFFD23F, 0xFFFFFF, 4, -18, 0));
  // A second pass of the fill, slightly lighter at the top: the word's highlight.
  auto shine = label(TITLE_WORD, TITLE_SIZE, 0xFFE98A, -18, -2);
  shine->setAlpha(0.55);
  word->addChild(shine);
  // Set on the container, the shadow is cast by the three layers together and not by each on the
  // next.
  word->setFilters({softShadow(5, 0.35, 6, 0x17396B)});
  title->addChild(word);

  auto stars = newShape();
  sparkle(stars->graphics(), -150, -48, 11, 0xFFFFFF);
  sparkle(stars->graphics(), 96, -56, 8, 0xFFFFFF, 0.9);
  sparkle(stars->graphics(), -124, 50, 6, 0xFFF6C0, 0.9);
  title->addChild(stars);

  heroOnTile(*title, 140, 34, 0.74);
  return title;
}

void prepareTitleAndCaptionText(const std::string& captions) {
  // The labels are dropped at once; laying them out is the whole effect. The sizes must stay the
  // ones the real pictures use, 96 for the title and 42 * 0.6 = 25.2 for captions, and a button of
  // another height is not covered.
  label(TITLE_WORD, TITLE_SIZE, 0, 0, 0);
  label(captions, captionSize(CAPTION_BUTTON_HEIGHT), 0, 0, 0);
}

std::shared_ptr<rt::MovieClip> makeLevelTileArt() {
  auto open = tileFace(0x3C63D2);
  // A faint inner ring that frames the number.
  open->graphics().endFill();
  open->graphics().lineStyle(1.5, 0x9EC4FF, 0.45);
  roundRect(open->graphics(), 0, 1, 45, 45, 9);
  open->graphics().noLine();

  auto locked = tileFace(0x8492AA);
  rt::Graphics& g = locked->graphics();
  // The padlock: shackle, then body with its keyhole.
  g.endFill();
  g.lineStyle(4, 0xE9EEF6);
  // The shackle's legs end at y 0, while the lock's body spans -2 to 16 and is painted afterwards,
  // hiding their ends. The curve's control points at -16 bring its top to -13.5.
  g.moveTo(-7 * SQ, 0);
  g.lineTo(-7 * SQ, -6);
  g.cubicCurveTo(-7 * SQ, -16, 7 * SQ, -16, 7 * SQ, -6);
  g.lineTo(7 * SQ, 0);
  g.noLine();
  g.beginFill(0xE9EEF6);
  roundRect(g, 0, 7, 24 * SQ, 18, 3);
  g.endFill();
  roundDot(g, 0, 5, 2.6, 0x6B7891);
  fillPolygon(g, {{-1.4 * SQ, 5}, {1.4 * SQ, 5}, {2 * SQ, 11}, {-2 * SQ, 11}}, 0x6B7891);

  // The order of the frames is what callers rely on: 1 open, 2 locked. The shadow is set on the
  // clip and so serves both.
  auto art = clipOf("levelTile", {{at(open)}, {at(locked)}});
  art->setFilters({softShadow(3, 0.35, 3)});
  return art;
}

// Registration point 95 below the panel's top edge; at y 119 the panel spans 24 to 234, and the
// mail button at y 200 sits in its lower part.
std::shared_ptr<rt::Container> makeCreditsPicture() {
  constexpr double TOP = -95, BOTTOM = 115, W = 420;
  auto picture = newContainer();
  picture->setMouseChildren(false);
  auto panel = newShape();
  rt::Graphics& g = panel->graphics();
  g.noLine();
  g.beginFill(0x2D5BA8);
  roundRect(g, 0, (TOP + BOTTOM) / 2, W, BOTTOM - TOP, 22);
  g.endFill();
  g.beginGradientFill(verticalStops(TOP + 4, BOTTOM - 4, {0xFFFFFF, 0xEAF6FF}, -W / 2, W));
  // The face leaves a rim of 3.125 at the sides and 4 above and below, which the screen scale
  // turns into an even 5.
  roundRect(g, 0, (TOP + BOTTOM) / 2, W - 8 * SQ, BOTTOM - TOP - 8, 18);
  g.endFill();
  // The ribbon that carries the heading over the top edge.
  const double ry = TOP + 4, rw = 200, rh = 38;
  // The tails reach 4 units under the ribbon, so they must be drawn before it; their outer ends
  // are notched at half height.
  fillPolygon(g, {{-rw / 2 - 22 * SQ, ry - 8}, {-rw / 2 + 4, ry - 8}, {-rw / 2 + 4, ry + 18}, {-rw / 2 - 22 * SQ, ry + 18},
                  {-rw / 2 - 12 * SQ, ry + 5}},
              0xD9731C);
  fillPolygon(g, {{rw / 2 + 22 * SQ, ry - 8}, {rw / 2 - 4, ry - 8}, {rw / 2 - 4, ry + 18}, {rw / 2 + 22 * SQ, ry + 18},
                  {rw / 2 + 12 * SQ, ry + 5}},
              0xD9731C);
  g.beginGradientFill(verticalStops(ry - rh / 2, ry + rh / 2, {0xFFB347, 0xFF8A1F}, -rw / 2, rw));
  roundRect(g, 0, ry, rw, rh, 8);
  g.endFill();
  sparkle(g, -W / 2 + 30 * SQ, BOTTOM - 26, 7, 0xFFC94A);
  sparkle(g, W / 2 - 30 * SQ, BOTTOM - 26, 7, 0xFFC94A);
  picture->addChild(panel);
  panel->setFilters({softShadow(4, 0.3, 6)});

  picture->addChild(outlinedLabel("Credits", 28, 0xFFFFFF, 0xA84E0B, 2, 0, ry - 1));
  struct Line {
    const char* role;
    const char* name;
  };
  const Line lines[] = {{"Design & programming", "Quorvel Studio"},
                        {"Art & sound", "Quorvel Studio"},
                        {"Sponsored by", "Pellmoor"}};
  // The roles stand at -53, -19 and 15 with each name 17 lower, so the last name is at 32. A mail
  // button placed at 81 begins at 66, where the name of a fourth line would fall.
  double y = TOP + 42;
  for (const Line& line : lines) {
    picture->addChild(label(line.role, 12, 0x6A7FA8, 0, y, BODY_FONT, SQ, true));
    picture->addChild(label(line.name, 19, INK, 0, y + 17));
    y += 34;
  }

  // Below the panel, the hero on a little island of four tiles, drawn from the back to the front.
  constexpr double S = 0.72, IY = 180;
  const double island[][2] = {{0, 0}, {-1, 1}, {1, 1}, {0, 2}};
  for (const auto& spot : island) {
    auto tile = makeSymbol("brickNew");
    tile->setPosition(spot[0] * TILE_HALF_W * S * SQ, IY + spot[1] * FACE_HALF_H * S);
    // The steps carry the same factors as the tile's scale, so the tiles keep meeting edge to edge
    // if S changes.
    tile->setScaleX(S * SQ);
    tile->setScaleY(S);
    picture->addChild(tile);
  }
  auto hero = makeSymbol("Hero_jump_s");
  hero->gotoAndStop(1);
  // The hero stands on the rearmost tile but is added last, so no nearer tile covers it.
  hero->setPosition(0, IY);
  hero->setScaleX(S * SQ);
  hero->setScaleY(S);
  picture->addChild(hero);
  return picture;
}

std::shared_ptr<rt::Container> makeCongratulationsPicture() {
  auto picture = newContainer();
  picture->setMouseChildren(false);

  // Rays of light behind the star.
  auto rays = newShape();
  rt::Graphics& g = rays->graphics();
  constexpr int RAYS = 18;
  constexpr double CY = -38, R = 150;
  g.noLine();
  // One fill serves all the rays, and it fades to nothing at radius R, which hides their straight
  // outer edges.
  g.beginGradientFill(radialGradient(0, CY, R * SQ, R, {{0, 0xFFF6B8, 0.9}, {160, 0xFFE27A, 0.45}, {255, 0xFFE27A, 0}}));
  for (int i = 0; i < RAYS; ++i) {
    // Rays start every 20 degrees and are 10 wide, so lit and empty wedges alternate evenly.
    const double a0 = 2 * M_PI * i / RAYS, a1 = a0 + M_PI / RAYS;
    g.moveTo(0, CY);
    g.lineTo(std::cos(a0) * R * SQ, CY + std::sin(a0) * R);
    g.lineTo(std::cos(a1) * R * SQ, CY + std::sin(a1) * R);
    g.lineTo(0, CY);
  }
  g.endFill();
  picture->addChild(rays);

  auto star = newShape();
  rt::Graphics& s = star->graphics();
  // The larger brown star stays visible around the gradient one as its rim.
  fillPolygon(s, starPoints(0, CY, 78, 36), 0xE59A12);
  s.noLine();
  s.beginGradientFill(verticalStops(CY - 72, CY + 60, {0xFFF08A, 0xFFD23F, 0xFFB21F}, -80, 160));
  s.drawPolygon(starPoints(0, CY, 71, 32));
  s.endFill();
  fillPolygon(s, starPoints(-6 * SQ, CY - 14, 30, 13), 0xFFFBD6, 0.45);
  star->setFilters({softShadow(4, 0.3, 6, 0x8A5A00)});
  picture->addChild(star);

  // Confetti.
  auto confetti = newShape();
  const std::uint32_t colors[] = {0xFF6B8E, 0x3A9CF0, 0x56C23A, 0x9D68E6, 0xFF9A1F};
  // Each piece is x, y and a turn in degrees; x is still unsqueezed here and is multiplied by SQ
  // when the corners are placed.
  const double bits[][3] = {{-150, -120, 20}, {-110, -60, -35}, {-165, 10, 60}, {-120, 70, 15}, {120, -125, -25},
                            {160, -50, 40},   {118, 20, -60},   {165, 75, 10},  {-60, -150, 70}, {70, -150, -10}};
  int i = 0;
  for (const auto& b : bits) {
    const double a = b[2] * M_PI / 180, hw = 6 * SQ, hh = 3;
    const double c = std::cos(a), sn = std::sin(a);
    std::vector<rt::Point> quad;
    for (auto [px, py] : {std::pair{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}})
      quad.push_back({b[0] * SQ + px * c - py * sn, b[1] + px * sn + py * c});
    // The five colours repeat in order, so the ten pieces use each of them twice.
    fillPolygon(confetti->graphics(), quad, colors[i++ % 5]);
  }
  picture->addChild(confetti);

  // Added after the star and the confetti, so the hero stands in front of them.
  heroOnTile(*picture, 0, 60, 0.8);

  picture->addChild(outlinedLabel("Congratulations!", 44, 0xFFE066, 0x8A3B12, 3.5, 0, -150));
  // The 24 is fixed text and does not follow the number of levels.
  picture->addChild(outlinedLabel("You solved all 24 puzzles!", 22, 0xFFFFFF, INK, 2.5, 0, 116));
  return picture;
}

}  // namespace game::art
