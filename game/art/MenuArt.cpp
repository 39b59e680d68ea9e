// Control art: element icons made from the cell elements' own art inside a childCLip container, glossy
// round buttons for start, pause and back, and an arrow-shaped cursor.
#include "art/MenuArt.h"

#include <algorithm>
#include <cmath>

#include "art/Art.h"
#include "rt/display/Container.h"

namespace game::art {

namespace {

// The box the door and key icons are drawn to fit: the menu shows them at their own size enlarged by
// 1 / 0.9, and so enlarged they come out no bigger than the wall icon (75 by 75 / 1.32), which fits a
// 70 by 70 button at the top of the design space. Drawn at the cells' full size they would not: a
// door would stand 130 wide and reach above the top edge.
constexpr double MENU_ENLARGE = 1 / 0.9;
constexpr double FIT_WIDTH = 75 / MENU_ENLARGE;
constexpr double FIT_HEIGHT = 75 / 1.32 / MENU_ENLARGE;

// An icon: the element's art, lifted so its centre sits on the icon's origin, inside childCLip. With
// fit, the art is scaled down (never up) to fit the icon box.
ClipPtr iconOf(const std::string& name, const std::string& elementArt, double lift = 0, bool fit = false) {
  auto child = rt::make<rt::Container>();
  child->setName("childCLip");
  auto element = makeSymbol(elementArt);
  element->gotoAndStop(1);
  element->setY(lift);
  if (fit) {
    const rt::Rect drawn = element->getBounds(element.get());
    if (drawn.width > 0 && drawn.height > 0) {
      const double scale = std::min({1.0, FIT_WIDTH / drawn.width, FIT_HEIGHT / drawn.height});
      element->setScaleX(scale);
      element->setScaleY(scale);
      element->setY(lift * scale);
    }
  }
  child->addChild(element);
  Frame frame{at(child)};
  std::vector<Frame> frames;
  frames.push_back(std::move(frame));
  return clipOf(name, std::move(frames));
}

// A round button of radius r: a drop shadow, a dark rim and a gradient body (gloss goes on last).
void glossyDisc(rt::Graphics& g, double r, std::uint32_t top, std::uint32_t bottom) {
  fillEllipse(g, 0, 2.5, r + 1.5, r + 1.5, 0x000000, 0.3);
  fillEllipse(g, 0, 0, r + 1.5, r + 1.5, darken(bottom, 0.45));
  g.beginGradientFill(verticalGradient(-r, r, top, bottom, -r, 2 * r));
  g.drawCircle(0, 0, r);
  g.endFill();
}

// The highlight drawn as a soft white band over the upper half.
void gloss(rt::Graphics& g, double r) {
  fillEllipse(g, 0, -r * 0.45, r * 0.7, r * 0.42, 0xFFFFFF, 0.35);
}

void drawStartButton(rt::Graphics& g) {
  glossyDisc(g, 20, 0x8EEA5A, 0x2E9A1E);
  fillPolygon(g, {{-6, -10}, {11, 0}, {-6, 10}}, 0xFFFFFF);
  gloss(g, 20);
}

void drawPauseButton(rt::Graphics& g) {
  glossyDisc(g, 20, 0xFFC45A, 0xD0701A);
  g.beginFill(0xFFFFFF);
  g.drawRoundRect(-9, -10, 6, 20, 3);
  g.drawRoundRect(3, -10, 6, 20, 3);
  g.endFill();
  gloss(g, 20);
}

void drawBackButton(rt::Graphics& g) {
  glossyDisc(g, 17, 0x7CC8FF, 0x2A6FC8);
  // A curved arrow turning back to the left.
  std::vector<rt::Point> arc;
  for (int i = 0; i <= 12; ++i) {
    const double a = -M_PI * 0.15 + M_PI * 1.1 * i / 12.0;
    arc.push_back({7 * std::cos(a) + 1, -7 * std::sin(a) + 3});
  }
  strokeLine(g, arc, 3.5, 0xFFFFFF);
  fillPolygon(g, {{-12, 3}, {-2, 3}, {-7, 10}}, 0xFFFFFF);
  gloss(g, 17);
}

void drawCursor(rt::Graphics& g) {
  const std::vector<rt::Point> arrow{{0, 0}, {0, 26}, {7, 20}, {12, 31}, {17, 29}, {12, 18}, {21, 18}};
  std::vector<rt::Point> shadow;
  for (auto p : arrow) shadow.push_back({p.x + 2, p.y + 2});
  fillPolygon(g, shadow, 0x000000, 0.35);
  fillPolygon(g, arrow, 0xFFFFFF);
  outlinePolygon(g, arrow, 2, 0x1B2A44);
}

void drawButtonFace(rt::Graphics& g) {
  constexpr double H = 34;
  g.beginFill(0x000000, 0.3);
  g.drawRoundRect(-H + 1, -H + 3, 2 * H, 2 * H, 22);
  g.endFill();
  g.beginFill(0x0E3760);
  g.drawRoundRect(-H - 1.5, -H - 1.5, 2 * H + 3, 2 * H + 3, 24);
  g.endFill();
  g.beginGradientFill(verticalGradient(-H, H, 0x5BB4F0, 0x1A5C9E, -H, 2 * H));
  g.drawRoundRect(-H, -H, 2 * H, 2 * H, 20);
  g.endFill();
  g.beginFill(0xFFFFFF, 0.28);
  g.drawRoundRect(-H + 4, -H + 3, 2 * H - 8, H - 4, 16);
  g.endFill();
}

}  // namespace

ShapePtr makeMenuButtonFace() { return drawnShape("menu.buttonFace", drawButtonFace); }

ClipPtr makeMenuEmptyIcon() { return iconOf("emptyIcon", "empty"); }

ClipPtr makeMenuSymbol(const std::string& name) {
  if (name == "menuWall_Btn") return iconOf(name, "wall", 12);
  if (name == "arrowMenu_Btn") return iconOf(name, "arrow_s", 9);
  if (name == "transporterMenuBtn") return iconOf(name, "TransportBelt_s", 9);
  if (name == "blueDoor_Btn") return iconOf(name, "wall_purpul", 12, true);
  if (name == "yellowDoor_Btn") return iconOf(name, "wall_yellow", 12, true);
  if (name == "blueKey_Btn") return iconOf(name, "button_purple", 9, true);
  if (name == "yellowKey_Btn") return iconOf(name, "button_yellow", 9, true);
  if (name == "start_btn") return stillClip(name, drawnShape("menu.start", drawStartButton));
  if (name == "Pause_btn") return stillClip(name, drawnShape("menu.pause", drawPauseButton));
  if (name == "backBtn") return stillClip(name, drawnShape("menu.back", drawBackButton));
  if (name == "Cursor_mc") return stillClip(name, drawnShape("menu.cursor", drawCursor));
  return nullptr;
}

const std::vector<std::string>& menuSymbolNames() {
  static const std::vector<std::string> names{"menuWall_Btn", "arrowMenu_Btn", "transporterMenuBtn",
                                              "blueDoor_Btn", "yellowDoor_Btn", "blueKey_Btn",
                                              "yellowKey_Btn", "start_btn", "Pause_btn", "backBtn",
                                              "Cursor_mc"};
  return names;
}

}  // namespace game::art
