/*
 * Builds an item's content from its XML node: the medium picks text, a bitmap or a rectangle, and
 * scale, filters and alpha then apply to the item as a whole. An unknown medium adds no child but
 * still gets those settings. The node is kept and filtersFor reads it again on each call, which
 * lets CustomButton switch between plain and rollover looks. A pugixml node is only a handle, so
 * its document must outlive the item.
 */
#include "qvgamewrapper/menu/MenuItemBase.h"

#include "assets/AssetLibrary.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/menu/MenuScreen.h"
#include "qvgamewrapper/menu/MenuXml.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Shape.h"
#include "rt/display/TextField.h"

namespace shell {

namespace {

// Every backslash followed by "n" becomes a line break.
std::string withLineBreaks(std::string text) {
  // The search resumes just past the inserted break, so replaced text is not scanned again.
  for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
    text.replace(at, 2, "\n");
  return text;
}

rt::TextAlign alignOf(const std::string& align) {
  if (align == "center") return rt::TextAlign::Center;
  if (align == "right") return rt::TextAlign::Right;
  return rt::TextAlign::Left;
}

// Attributes missing from the node keep the value in base, which lets one set of settings be
// layered over another.
rt::DropShadowFilter shadowOf(const pugi::xml_node& node, rt::DropShadowFilter base) {
  using namespace menuxml;
  base.distance = number(node, "distance", base.distance);
  base.angle = number(node, "angle", base.angle);
  base.color = color(node, "color", base.color);
  base.alpha = number(node, "alpha", base.alpha);
  base.blurX = number(node, "blurX", base.blurX);
  base.blurY = number(node, "blurY", base.blurY);
  base.strength = number(node, "strength", base.strength);
  base.quality = static_cast<int>(number(node, "quality", base.quality));
  // Always an outer shadow that neither knocks out nor hides the item.
  base.inner = base.knockout = base.hideObject = false;
  return base;
}

}  // namespace

MenuItemBase::MenuItemBase(MenuScreen& screen, pugi::xml_node item)
    : data_(item), ownerName_(screen.parentMenuName) {
  using namespace menuxml;
  // Without an action attribute the text is "undefined", which a CustomButton runs as an ordinary
  // verb.
  action_ = text(item, "action", "undefined");
  const std::string medium = text(item, "medium", "");
  const double width = number(item, "width", 0);
  const double height = number(item, "height", 0);
  bool inputToText = false;
  if (medium == "text") {
    buildText();
    inputToText = text(item, "selectable", "") == "true";
  } else if (medium == "bitmap") {
    // When no bitmap is found, the item simply stays without a child.
    if (auto bitmap = AssetLibrary::getBitmap(text(item, "source", ""))) addChild(bitmap);
  } else if (medium == "rect" || medium == "rectFilled") {
    auto shape = rt::make<rt::Shape>();
    // An invisible rectangle still takes pointer input: it is a hit area.
    if (medium == "rect")
      shape->graphics().beginFill(0x000000, 0);
    else
      shape->graphics().beginFill(color(item, "color", 0x000000), 1);
    shape->graphics().drawRect(0, 0, width, height);
    shape->graphics().endFill();
    addChild(shape);
  }
  // With children off, the pointer hits the item itself, where CustomButton listens; selectable
  // text needs the input for itself.
  if (!inputToText) setMouseChildren(false);
  if (has(item, "scaleX")) setScaleX(number(item, "scaleX", 1));
  if (has(item, "scaleY")) setScaleY(number(item, "scaleY", 1));
  setFilters(filtersFor(false));
  setAlpha(number(item, "alpha", 1));
}

MenuItemBase::~MenuItemBase() = default;

// Uses data_, which the constructor has set before calling this.
void MenuItemBase::buildText() {
  using namespace menuxml;
  const double width = number(data_, "width", 0);
  const double height = number(data_, "height", 0);
  text_ = rt::make<rt::TextField>();
  text_->setFieldSize(width, height);
  text_->setMultiline(true);
  text_->setWordWrap(true);
  rt::TextFormat format;
  format.font = MENU_FONT;
  format.size = number(data_, "fontsize", 10);
  format.color = color(data_, "color", 0x000000);
  format.align = alignOf(text(data_, "align", "left"));
  format.bold = text(data_, "bold", "") == "true";
  format.leading = number(data_, "leading", 0);
  text_->setFormat(format);
  const bool selectable = text(data_, "selectable", "") == "true";
  text_->setSelectable(selectable);
  text_->setMouseEnabled(selectable);
  // Variables are substituted first, so a backslash and "n" inside a substituted value also become
  // a line break.
  text_->setText(withLineBreaks(GameConfig::replaceText(text(data_, "text", "default text"))));
  // Centres the text vertically, one pixel high: height 40 and text height 20 give y 9. It must
  // follow setFormat and setText, which determine the measured height; text taller than the field
  // gets a negative y.
  text_->setY((height - text_->textHeight()) / 2 - 1);
  addChildAt(text_, 0);
}

// Returns a new list in document order, skipping filters of other types; an empty list clears the
// filters when passed to setFilters.
std::vector<rt::DropShadowFilter> MenuItemBase::filtersFor(bool rollover) const {
  std::vector<rt::DropShadowFilter> filters;
  for (pugi::xml_node filter : data_.children("filter")) {
    if (std::string(filter.attribute("type").value()) != "dropShadow") continue;
    rt::DropShadowFilter defaults;
    defaults.distance = 0;
    defaults.angle = 45;
    defaults.color = 0;
    defaults.alpha = 1;
    defaults.blurX = 5;
    defaults.blurY = 5;
    defaults.strength = 2;
    defaults.quality = 3;
    rt::DropShadowFilter shadow = shadowOf(filter, defaults);
    // The rollover child overrides only what it names: with blurX 8 on the filter and just alpha
    // 0.5 on the child, the rollover shadow has blurX 8 and alpha 0.5. A filter without that child
    // looks the same in both states.
    if (pugi::xml_node over = filter.child("rollover"); rollover && over) shadow = shadowOf(over, shadow);
    filters.push_back(shadow);
  }
  return filters;
}

}  // namespace shell
