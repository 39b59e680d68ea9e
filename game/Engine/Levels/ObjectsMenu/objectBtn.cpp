#include "Engine/Levels/ObjectsMenu/objectBtn.h"

#include <algorithm>
#include <string>

#include "Engine/Levels/CellsMap/CellProperties/ArrowCellProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/ColoredWallProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/KeyProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/TransporterProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/WallPropertie.h"
#include "Engine/Levels/ObjectsMenu/TextFont.h"
#include "art/Art.h"
#include "art/MenuArt.h"

namespace game {

namespace {

constexpr double ICON_WIDTH = 75;
// Where an icon's middle sits above the button's centre, and the highest its top may reach.
constexpr double ICON_LIFT = -9;
constexpr double ICON_TOP = -objectBtn::SIZE / 2 + 1;

// The arrow and belt art is drawn for direction 0; the others are mirrors of it.
void mirrorByDirection(rt::DisplayObject& icon, int direction) {
  const double sx = (direction == 1 || direction == 2) ? -1 : 1;
  const double sy = (direction == 2 || direction == 3) ? -1 : 1;
  icon.setScaleX(icon.scaleX() * sx);
  icon.setScaleY(icon.scaleY() * sy);
}

void sizeIcon(rt::DisplayObject& icon, double width, double height) {
  icon.setWidth(width);
  icon.setHeight(height);
}

}  // namespace

objectBtn::objectBtn(std::shared_ptr<CellPropertie> propertieTemplate, int count, int id)
    : template_(std::move(propertieTemplate)), id_(id) {
  setName("objectBtn" + std::to_string(id));
  setMouseChildren(false);
  setButtonMode(true);
  addChild(art::makeMenuButtonFace());
  icon_ = template_ ? makeIcon(*template_) : makeIcon(WallPropertie(0));
  addChild(icon_);
  // The element art has its registration point on the tile face, not at its middle: centre what is
  // drawn in the upper part of the face, above the count, but never higher than the face's top edge,
  // which in the menu's row is the top edge of the design space.
  const rt::Rect drawn = icon_->getBounds(this);
  const double centreY = std::max(ICON_LIFT, ICON_TOP + drawn.height / 2);
  icon_->setX(icon_->x() - (drawn.x + drawn.width / 2));
  icon_->setY(icon_->y() - (drawn.y + drawn.height / 2) + centreY);
  label_ = rt::make<rt::TextField>();
  label_->setName("label");
  label_->setSelectable(false);
  label_->setFormat(TextFont::format(LABEL_COLOR, LABEL_SIZE, rt::TextAlign::Justify));
  // The count goes in before the field sizes itself, so the text is laid out once, not twice.
  if (count >= 1) label_->setText("x" + std::to_string(count));
  label_->setAutoSize(rt::AutoSize::Left);
  // A dark rim keeps the pale count readable over the bright icons.
  rt::DropShadowFilter rim;
  rim.distance = 0;
  rim.color = 0x0B2A4A;
  rim.blurX = rim.blurY = 3;
  rim.strength = 4;
  label_->setFilters({rim});
  addChild(label_);
  setCount(count);
}

objectBtn::~objectBtn() = default;

std::shared_ptr<CellPropertie> objectBtn::properties() const {
  if (auto* arrow = dynamic_cast<ArrowCellProperties*>(template_.get()))
    return rt::make<ArrowCellProperties>(arrow->direction(), id_);
  if (auto* belt = dynamic_cast<TransporterProperties*>(template_.get()))
    return rt::make<TransporterProperties>(belt->direction(), id_);
  if (auto* door = dynamic_cast<ColoredWallProperties*>(template_.get()))
    return rt::make<ColoredWallProperties>(id_, door->color());
  if (auto* key = dynamic_cast<KeyProperties*>(template_.get()))
    return rt::make<KeyProperties>(id_, key->getColor());
  return rt::make<WallPropertie>(id_);
}

std::shared_ptr<rt::MovieClip> objectBtn::makeIcon(const CellPropertie& propertie) {
  std::shared_ptr<rt::MovieClip> icon;
  if (auto* arrow = dynamic_cast<const ArrowCellProperties*>(&propertie)) {
    icon = art::makeSymbol("arrowMenu_Btn");
    sizeIcon(*icon, ICON_WIDTH, ICON_WIDTH / 1.59);
    mirrorByDirection(*icon, arrow->direction());
  } else if (auto* belt = dynamic_cast<const TransporterProperties*>(&propertie)) {
    icon = art::makeSymbol("transporterMenuBtn");
    sizeIcon(*icon, ICON_WIDTH, ICON_WIDTH / 1.65);
    mirrorByDirection(*icon, belt->direction());
  } else if (auto* door = dynamic_cast<const ColoredWallProperties*>(&propertie)) {
    icon = art::makeSymbol(door->color() == 2 ? "yellowDoor_Btn" : "blueDoor_Btn");
    sizeIcon(*icon, icon->width() / 0.9, icon->height() / 0.9);
  } else if (auto* key = dynamic_cast<const KeyProperties*>(&propertie)) {
    icon = art::makeSymbol(key->getColor() == 2 ? "yellowKey_Btn" : "blueKey_Btn");
    sizeIcon(*icon, icon->width() / 0.9, icon->height() / 0.9);
  } else if (dynamic_cast<const WallPropertie*>(&propertie)) {
    icon = art::makeSymbol("menuWall_Btn");
    sizeIcon(*icon, ICON_WIDTH, ICON_WIDTH / 1.32);
  } else {
    icon = art::makeMenuEmptyIcon();
  }
  icon->gotoAndStop(1);
  return icon;
}

void objectBtn::setCount(int n) {
  count_ = n;
  if (n >= 1) {
    setAlpha(1);
    label_->setAlpha(1);
    label_->setText("x" + std::to_string(n));
    // Centred across the face, low enough that the icon shows above it.
    label_->setX(-label_->width() / 2);
    label_->setY(SIZE / 2 - label_->height() + 10);
  } else {
    setAlpha(FADED_ALPHA);
    label_->setAlpha(FADED_ALPHA);
  }
}

}  // namespace game
