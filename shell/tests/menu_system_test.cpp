/*
 * Exercises the promotion menus from their XML to their clicks. A document is parsed, a manager
 * renders one menu of it as a screen of items, and a pressed button hands its action text to the
 * ActionManager, which may lead back to the manager to switch menus. The tests register recording
 * handlers for verbs and compare the calls they collect. Handlers, configuration values and the
 * house ad's path are reached through static calls, so each test makes its PromoFixture before it
 * touches them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "PromoFixture.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/menu/ActionManager.h"
#include "qvgamewrapper/menu/CustomButton.h"
#include "qvgamewrapper/menu/MenuItem.h"
#include "qvgamewrapper/menu/MenuItemBase.h"
#include "qvgamewrapper/menu/MenuScreen.h"
#include "qvgamewrapper/menu/MenuScreenManager.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Shape.h"
#include "rt/display/TextField.h"

using shell::ActionManager;
using shell::CustomButton;
using shell::GameConfig;
using shell::HouseXMLAd;
using shell::MenuItem;
using shell::MenuItemBase;
using shell::MenuScreen;
using shell::MenuScreenManager;
using shell::testing::PromoFixture;
using Lines = std::vector<std::string>;

namespace {

// Shared because pugixml nodes are only handles into their document, which must outlive them. A
// text that does not parse fails the test but still returns a document, so the test runs on.
std::shared_ptr<pugi::xml_document> parse(const std::string& text) {
  auto doc = std::make_shared<pugi::xml_document>();
  EXPECT_TRUE(doc->load_string(text.c_str())) << text;
  return doc;
}

// Registers a verb whose calls land in the lines as "verb(arg|arg)".
void record(Lines& lines, const std::string& verb, const std::string& as = "") {
  // The lines are captured by reference and must outlive every call of the verb. The name is
  // copied; giving another one through "as" tells two handlers of the same verb apart.
  ActionManager::registerAction(verb, [&lines, name = as.empty() ? verb : as](const std::vector<std::string>& args) {
    std::string joined;
    // The bar goes before each argument but the first, so empty ones stay visible: an empty text,
    // "x" and another empty text join to "|x|".
    for (std::size_t i = 0; i < args.size(); ++i) joined += (i ? "|" : "") + args[i];
    lines.push_back(name + "(" + joined + ")");
  });
}

// Semicolons part the actions and commas part the fields, the first field being the verb.
TEST(ActionManagerTest, doActionSplitsActionsAndFieldsAndCallsEveryHandlerOfTheVerbInOrder) {
  PromoFixture f;
  Lines calls;
  record(calls, "a");
  record(calls, "b");
  record(calls, "multi", "multi1");
  record(calls, "multi", "multi2");
  struct Case {
    std::string actions;
    Lines calls;
  };
  // Empty fields are kept as arguments, but an empty action or an empty verb calls nothing.
  // "a,,x," thus has three arguments, the first and last of them empty.
  const Case cases[] = {
      {"a", {"a()"}},
      {"a,1,2", {"a(1|2)"}},
      {"a,,x,", {"a(|x|)"}},
      {"a, b ,c", {"a( b |c)"}},  // no trimming
      {"a;b,1", {"a()", "b(1)"}},
      {"a;;b", {"a()", "b()"}},
      {"a;", {"a()"}},
      {"", {}},
      {",1", {}},
      {"nobody,1;a", {"a()"}},
      {"multi,x", {"multi1(x)", "multi2(x)"}},
      {"A", {}},  // verbs are compared exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions);
    calls.clear();
    ActionManager::doAction(c.actions);
    EXPECT_EQ(calls, c.calls);
  }
  // Once there is a DEFAULT handler, it takes the whole text of verbs without handlers.
  record(calls, ActionManager::DEFAULT_VERB);
  // The DEFAULT handler comes in only after the table, as it would otherwise catch the verbs there
  // that are meant to go unheard.
  calls.clear();
  // The unheard action arrives as one argument with its commas in it; two or more would have been
  // joined by bars.
  ActionManager::doAction("nobody,1,2;a,3");
  EXPECT_EQ(calls, (Lines{"DEFAULT(nobody,1,2)", "a(3)"}));
}

// Two menus share the id 102 to show which one is taken. Their actions use the plain verb
// "showMenu" and a variable both in a button and in enter actions, since the two are treated
// differently.
const char* const TOGGLE_DOCUMENT = R"(<promotion>
  <menu id="101">
    <item type="button" medium="rect" name="toggle" width="100" height="50" action="showMenu,102;setVar,{notifyChannel},false"/>
  </menu>
  <menu id="102" name="off">
    <item type="static" medium="rect" name="marker" width="10" height="10"/>
    <enterAction action="showMenu,7"/>
    <enterAction action="note,{notifyChannel}"/>
  </menu>
  <menu id="102"><item type="static" medium="rect" name="secondOf102" width="10" height="10"/></menu>
</promotion>)";

// A button's "showMenu" is turned into the verb of its own manager, so several managers can live
// side by side. Enter actions get no such treatment.
TEST(MenuScreenManagerTest, aButtonsShowMenuGoesToItsOwnManagerWhileEnterActionsRunUnchanged) {
  PromoFixture f;
  Lines calls;
  record(calls, "showMenu");
  record(calls, "setVar");
  record(calls, "note");
  GameConfig::set("notifyChannel", "abc");
  // The second argument is the owner name, which becomes part of the manager's own verb.
  auto manager = rt::make<MenuScreenManager>(parse(TOGGLE_DOCUMENT), "notifyDynamic");
  f.harness.stage().addChild(manager);
  manager->renderMenu("101");
  // Menu 101 has no enter actions, so showing it calls nothing.
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(f.harness.click("toggle"));
  // The first menu of that id wins; its enter actions ran before setVar, unrewritten and unsubstituted.
  ASSERT_TRUE(manager->currentMenu);
  EXPECT_EQ(std::string(manager->currentMenu->renderData.attribute("name").value()), "off");
  EXPECT_TRUE(manager->findByName("marker"));
  // The recorder of the plain "showMenu" hears only the 7 from the enter action; the button's 102
  // went to the manager's own verb. Switching runs inside the button's first action, which is why
  // "setVar" comes last, with its variable replaced by "abc".
  EXPECT_EQ(calls, (Lines{"showMenu(7)", "note({notifyChannel})", "setVar(abc|false)"}));
  // The old screen was taken off when the new one came in.
  EXPECT_EQ(manager->numChildren(), 1u);
}

TEST(MenuScreenManagerTest, aMenuIdWithoutAMenuGivesAnEmptyScreenAndTheHouseAdPathGetsEveryRenderedId) {
  PromoFixture f;
  auto manager = rt::make<MenuScreenManager>(parse(TOGGLE_DOCUMENT), "owner");
  manager->renderMenu("101");
  // Starts the path after the first rendering, so that showing 101 is not in it.
  HouseXMLAd::startPath();
  // A direct call replaces the shown menu even when the id is unknown. The showMenu verb behaves
  // differently once a menu is on display, as the next test shows.
  manager->renderMenu("nothing");
  ASSERT_TRUE(manager->currentMenu);
  EXPECT_FALSE(manager->currentMenu->renderData);
  EXPECT_EQ(manager->currentMenu->numChildren(), 0u);
  EXPECT_EQ(manager->numChildren(), 1u);
  // The manager listens to "showMenu" followed by its owner name, so a switch can also come from
  // outside its own buttons.
  ActionManager::doAction("showMenuowner,101");
  EXPECT_EQ(HouseXMLAd::userPath, (Lines{"nothing", "101"}));
}

// Protects a player from losing a working menu to a wrong id in the document.
TEST(MenuScreenManagerTest, aSwitchOntoAnIdWithoutAMenuKeepsTheMenuShownAndIsLoggedOnce) {
  PromoFixture f;
  const std::string document = R"(<promotion><menu id="101">
    <item type="button" medium="rect" name="nowhere" width="100" height="50" action="showMenu,gone"/>
  </menu></promotion>)";
  auto manager = rt::make<MenuScreenManager>(parse(document), "owner");
  f.harness.stage().addChild(manager);
  HouseXMLAd::startPath();
  // The first menu may be any id: there is nothing else to show.
  ActionManager::doAction("showMenuowner,first");
  EXPECT_FALSE(manager->currentMenu->renderData);
  ActionManager::doAction("showMenuowner,101");
  // The button's action and the direct one that follows both ask for the missing menu, giving two
  // chances to log it.
  ASSERT_TRUE(f.harness.click("nowhere"));
  ActionManager::doAction("showMenuowner,gone");
  EXPECT_EQ(std::string(manager->currentMenu->renderData.attribute("id").value()), "101");
  EXPECT_TRUE(manager->findByName("nowhere"));
  // "gone" is absent because a refused switch renders nothing, while "first" is there because its
  // empty screen was rendered.
  EXPECT_EQ(HouseXMLAd::userPath, (Lines{"first", "101"}));
  int told = 0;
  // Adds one for each log line that contains the text, the comparison counting as 0 or 1.
  for (const auto& line : f.harness.log()) told += line.text.find("no menu \"gone\"") != std::string::npos;
  EXPECT_EQ(told, 1);
}

// One item element built alone, inside a screen of owner "o".
struct Built {
  // Keeps the nodes alive that the screen and the item refer to.
  std::shared_ptr<pugi::xml_document> doc;
  std::shared_ptr<MenuScreen> screen;
  std::shared_ptr<MenuItem> item;
};

// Builds the screen without a manager or a stage, which is enough for everything read from
// attributes but not for clicks.
Built build(const std::string& itemXml) {
  Built b;
  b.doc = parse("<promotion><menu id=\"m\">" + itemXml + "</menu></promotion>");
  b.screen = rt::make<MenuScreen>(b.doc->document_element().child("menu"), "o");
  b.screen->renderMenu();
  // Null when the element gave no item; callers have to check before using it.
  b.item = b.screen->items().empty() ? nullptr : b.screen->items().front();
  return b;
}

// Fetches what the medium created, the first child of the item's holder. Null means no item, no
// holder, nothing created or another type than T.
template <class T>
std::shared_ptr<T> content(const Built& b) {
  if (!b.item || !b.item->myItem || b.item->myItem->numChildren() == 0) return nullptr;
  return std::dynamic_pointer_cast<T>(b.item->myItem->getChildAt(0));
}

std::uint32_t pixelOf(const Built& b, int x, int y) {
  // Starts fully transparent, so an alpha of 0 at a point means that nothing visible was drawn
  // there. Points must lie within 64 by 64.
  rt::BitmapData pixels(64, 64, 0x00000000);
  pixels.draw(*b.item);
  return pixels.getPixel32(x, y);
}

// Fixes the default of each attribute and what a value that cannot be read turns into.
TEST(MenuItemTest, itemAttributesBuildTheirTreeWithTheirDefaults) {
  PromoFixture f;
  struct Case {
    const char* xml;
    std::function<void(const Built&)> check;
  };
  // Position, name and visibility belong to the item, while scale, alpha and filters belong to the
  // holder inside it. An unreadable number falls back by attribute: 0 for x and width, 1 for
  // scaleY. Colours may be decimal or hexadecimal: 16777215 is 0xFFFFFF, which reads back as
  // 0xFFFFFFFF with full alpha.
  const Case cases[] = {
      {R"(<item type="menu" x="4" y="5" name="other" visible="false"/>)",
       [](const Built& b) {
         // An item of type "menu" builds no holder, and its position is not applied: x stays 0
         // although the attribute says 4.
         EXPECT_FALSE(b.item->myItem);
         EXPECT_EQ(b.item->x(), 0);
         EXPECT_EQ(b.item->name(), "other");
         EXPECT_FALSE(b.item->visible());
       }},
      {R"(<item type="static" medium="rect" x="4" y="5.5" width="30" height="20"/>)",
       [](const Built& b) {
         auto shape = content<rt::Shape>(b);
         ASSERT_TRUE(shape);
         EXPECT_EQ(shape->width(), 30);
         EXPECT_EQ(shape->height(), 20);
         EXPECT_EQ(b.item->x(), 4);
         EXPECT_EQ(b.item->y(), 5.5);
         EXPECT_TRUE(b.item->visible());
         EXPECT_TRUE(b.item->mouseEnabled());
         EXPECT_EQ(b.item->myItem->alpha(), 1);
         EXPECT_EQ(b.item->myItem->scaleX(), 1);
         EXPECT_EQ(pixelOf(b, 10, 10) >> 24, 0u);  // invisible
         EXPECT_TRUE(shape->hitsContent({10, 10}));  // yet hit
       }},
      {R"(<item type="static" medium="rectFilled" width="30" height="20" color="16777215"/>)",
       [](const Built& b) { EXPECT_EQ(pixelOf(b, 10, 10), 0xFFFFFFFFu); }},
      {R"(<item type="static" medium="rectFilled" width="30" height="20"/>)",
       [](const Built& b) { EXPECT_EQ(pixelOf(b, 10, 10), 0xFF000000u); }},
      {R"(<item type="static" medium="rectFilled" width="30" height="20" color="0x00FF00" alpha=".5" x="oops"/>)",
       [](const Built& b) {
         EXPECT_EQ(b.item->myItem->alpha(), 0.5);
         EXPECT_EQ(b.item->x(), 0);
       }},
      {R"(<item type="static" medium="rect" width="big" height="20" scaleX="2" scaleY="tall"/>)",
       [](const Built& b) {
         EXPECT_EQ(b.item->myItem->scaleX(), 2);
         EXPECT_EQ(b.item->myItem->scaleY(), 1);
         EXPECT_EQ(b.item->myItem->width(), 0);
       }},
      {R"(<item type="static" medium="rect" visible="true" name="n" mouseEnabled="false"/>)",
       [](const Built& b) {
         EXPECT_TRUE(b.item->visible());
         EXPECT_EQ(b.item->name(), "n");
         EXPECT_FALSE(b.item->mouseEnabled());
       }},
      {R"(<item type="static" medium="rect" visible="false"/>)", [](const Built& b) { EXPECT_FALSE(b.item->visible()); }},
      {R"(<item type="static" medium="rect" visible="yes"/>)", [](const Built& b) { EXPECT_FALSE(b.item->visible()); }},
      {R"(<item type="static" medium="circle" width="30" height="20"/>)",
       [](const Built& b) { EXPECT_EQ(b.item->myItem->numChildren(), 0u); }},
      {R"(<item type="static" medium="bitmap" source="noSuchPicture.png"/>)",
       [](const Built& b) { EXPECT_EQ(b.item->myItem->numChildren(), 0u); }},
      {R"(<item type="static" medium="text" width="200" height="40"/>)",
       [](const Built& b) {
         auto text = content<rt::TextField>(b);
         ASSERT_TRUE(text);
         EXPECT_EQ(text->text(), "default text");
         EXPECT_EQ(text->format().font, "Cooper Black");
         EXPECT_EQ(text->format().size, 10);
         EXPECT_EQ(text->format().color, 0x000000u);
         EXPECT_EQ(text->format().align, rt::TextAlign::Left);
         EXPECT_FALSE(text->format().bold);
         EXPECT_TRUE(text->multiline());
         EXPECT_TRUE(text->wordWrap());
         EXPECT_FALSE(text->selectable());
         EXPECT_FALSE(text->mouseEnabled());
         // With text that cannot be selected, the mouse is kept from the children as well. The
         // case with selectable="true" turns both back on.
         EXPECT_FALSE(b.item->myItem->mouseChildren());
         EXPECT_EQ(text->fieldWidth(), 200);
         // The text is centred in the item's height and then moved up by one: a text 12 high in 40
         // gives 28 / 2 - 1 = 13.
         EXPECT_DOUBLE_EQ(text->y(), (40 - text->textHeight()) / 2 - 1);
       }},
      {R"(<item type="static" medium="text" width="200" height="40" fontsize="20" color="0xFF8000" align="center"
               bold="true" leading="4" selectable="true" text="Hi"/>)",
       [](const Built& b) {
         auto text = content<rt::TextField>(b);
         ASSERT_TRUE(text);
         EXPECT_EQ(text->format().size, 20);
         EXPECT_EQ(text->format().color, 0xFF8000u);
         EXPECT_EQ(text->format().align, rt::TextAlign::Center);
         EXPECT_TRUE(text->format().bold);
         EXPECT_EQ(text->format().leading, 4);
         EXPECT_TRUE(text->selectable());
         EXPECT_TRUE(text->mouseEnabled());
         EXPECT_TRUE(b.item->myItem->mouseChildren());
       }},
      {R"(<item type="static" medium="rect"><filter type="dropShadow"/><filter type="glow"/></item>)",
       [](const Built& b) {
         // Of the two filter elements only the drop shadow is taken; the glow adds nothing.
         ASSERT_EQ(b.item->myItem->filters().size(), 1u);
         const rt::DropShadowFilter& s = b.item->myItem->filters()[0];
         EXPECT_EQ(s.distance, 0);
         EXPECT_EQ(s.angle, 45);
         EXPECT_EQ(s.color, 0u);
         EXPECT_EQ(s.alpha, 1);
         EXPECT_EQ(s.blurX, 5);
         EXPECT_EQ(s.blurY, 5);
         EXPECT_EQ(s.strength, 2);
         EXPECT_EQ(s.quality, 3);
       }},
      {R"(<item type="static" medium="rect"><filter type="dropShadow" distance="3" color="0x112233" inner="true" knockout="true"/></item>)",
       [](const Built& b) {
         ASSERT_EQ(b.item->myItem->filters().size(), 1u);
         const rt::DropShadowFilter& s = b.item->myItem->filters()[0];
         EXPECT_EQ(s.distance, 3);
         EXPECT_EQ(s.color, 0x112233u);
         // Both attributes say "true", yet the filter keeps false: these two are not read from the
         // document.
         EXPECT_FALSE(s.inner);
         EXPECT_FALSE(s.knockout);
       }},
      {R"(<item type="button" medium="rect" width="10" height="10"/>)",
       [](const Built& b) {
         auto button = std::dynamic_pointer_cast<CustomButton>(b.item->myItem);
         ASSERT_TRUE(button);
         // A missing action becomes this text, which is then run like any other verb.
         EXPECT_EQ(button->action(), "undefined");
         EXPECT_TRUE(button->buttonMode());
         EXPECT_EQ(button->ownerName(), "o");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    Built b = build(c.xml);
    // The checks use the item without looking, so a missing one has to end the test here.
    ASSERT_TRUE(b.item);
    // An ASSERT that fails inside a check leaves only that check; the remaining cases still run.
    c.check(b);
  }
}

TEST(MenuItemTest, textsTakeConfigurationVariablesAndBackslashNLineBreaks) {
  PromoFixture f;
  // Set before the item is built, since that is when the variable in its text is replaced.
  GameConfig::set("channelName", "puzzle");
  // In a raw string the backslash and the n stay two characters, just as a document would hold
  // them.
  Built b = build(R"(<item type="static" medium="text" width="400" height="60" fontsize="14"
                           text="Receive news\nabout {channelName} games"/>)");
  auto text = content<rt::TextField>(b);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "Receive news\nabout puzzle games");
  EXPECT_EQ(text->numLines(), 2);
}

TEST(CustomButtonTest, rolloverFiltersFollowThePointerAndAButtonWithoutActionDoesNothing) {
  PromoFixture f;
  Lines calls;
  // Records verbs that nobody handles, which makes the action of a button without one visible.
  record(calls, ActionManager::DEFAULT_VERB);
  auto doc = parse(R"(<promotion><menu id="m">
    <item type="button" medium="rectFilled" name="b" x="100" y="100" width="80" height="40">
      <filter type="dropShadow" distance="2" blurX="3"><rollover distance="6"/></filter>
    </item></menu></promotion>)");
  auto manager = rt::make<MenuScreenManager>(doc, "o");
  f.harness.stage().addChild(manager);
  manager->renderMenu("m");
  auto button = std::dynamic_pointer_cast<MenuItem>(manager->findByName("b"))->myItem;
  // Inside the button, which covers 100 to 180 across and 100 to 140 down.
  f.harness.moveTo(120, 120);
  ASSERT_EQ(button->filters().size(), 1u);
  EXPECT_EQ(button->filters()[0].distance, 6);
  // The rollover element names only the distance, so the blur comes from the filter around it.
  EXPECT_EQ(button->filters()[0].blurX, 3);
  f.harness.moveTo(500, 500);
  EXPECT_EQ(button->filters()[0].distance, 2);
  ASSERT_TRUE(f.harness.click("b"));
  // The default action names the verb "undefined", which only a DEFAULT handler would hear.
  EXPECT_EQ(calls, (Lines{"DEFAULT(undefined)"}));
}

// The list switches menus twice, so the button that is running it is taken off the display after
// the first action.
TEST(CustomButtonTest, aButtonThatReplacesItsOwnMenuFinishesItsActionList) {
  PromoFixture f;
  Lines calls;
  record(calls, "after");
  auto doc = parse(R"(<promotion>
    <menu id="1"><item type="button" medium="rect" name="go" width="100" height="100" action="showMenu,2;after,1;showMenu,1;after,2"/></menu>
    <menu id="2"><item type="static" medium="rect" name="two" width="10" height="10"/></menu>
  </promotion>)");
  auto manager = rt::make<MenuScreenManager>(doc, "self");
  f.harness.stage().addChild(manager);
  manager->renderMenu("1");
  // Watches the first screen without keeping it alive, so the test can tell when it is released.
  std::weak_ptr<rt::DisplayObject> firstScreen = manager->currentMenu;
  ASSERT_TRUE(f.harness.click("go"));
  EXPECT_EQ(calls, (Lines{"after(1)", "after(2)"}));
  // The screen that held the pressed button is gone once its handler has returned.
  EXPECT_TRUE(firstScreen.expired());
  // The id is that of the first menu, but this is a newly rendered screen.
  EXPECT_EQ(std::string(manager->currentMenu->renderData.attribute("id").value()), "1");
  EXPECT_EQ(manager->numChildren(), 1u);
  // The new button works like the old one, adding two more calls to the two already recorded.
  ASSERT_TRUE(f.harness.click("go"));
  EXPECT_EQ(calls.size(), 4u);
}

TEST(MenuScreenManagerTest, enterActionsThatReenterTheirOwnMenuAreCutOffAtABoundedDepth) {
  PromoFixture f;
  // The verb is written with the owner name because enter actions are not rewritten; a plain
  // "showMenu" would not come back to this manager.
  auto doc = parse(R"(<promotion><menu id="loop"><enterAction action="showMenuself,loop"/></menu></promotion>)");
  auto manager = rt::make<MenuScreenManager>(doc, "self");
  HouseXMLAd::startPath();
  manager->renderMenu("loop");
  // A rendering adds its id to the path before the next one is refused, so the length of the path
  // is the number of menus rendered.
  EXPECT_EQ(HouseXMLAd::userPath.size(), static_cast<std::size_t>(MenuScreenManager::MAX_RENDER_DEPTH));
  // However deep the nesting went, a single screen remains on display.
  EXPECT_EQ(manager->numChildren(), 1u);
  EXPECT_TRUE(f.harness.logged("keep opening each other"));
  // A later showing starts counting afresh.
  HouseXMLAd::startPath();
  manager->renderMenu("loop");
  EXPECT_EQ(HouseXMLAd::userPath.size(), static_cast<std::size_t>(MenuScreenManager::MAX_RENDER_DEPTH));
}

// The limit on depth alone does not hold back a menu that branches, so the renderings nested under
// one showing are counted as well.
TEST(MenuScreenManagerTest, menusWhoseSeveralEnterActionsReenterThemStopAfterABoundedNumberInAll) {
  PromoFixture f;
  // Three ways back in at every level would render 3^16 menus by depth alone.
  auto doc = parse(R"(<promotion><menu id="loop"><enterAction action="showMenuself,loop"/>
    <enterAction action="showMenuself,loop"/><enterAction action="showMenuself,loop"/></menu></promotion>)");
  auto manager = rt::make<MenuScreenManager>(doc, "self");
  HouseXMLAd::startPath();
  manager->renderMenu("loop");
  // Here the total runs out, and not the depth, so the path has exactly as many ids as nested
  // renderings are allowed.
  EXPECT_EQ(HouseXMLAd::userPath.size(), static_cast<std::size_t>(MenuScreenManager::MAX_NESTED_RENDERS));
  EXPECT_EQ(manager->numChildren(), 1u);
  EXPECT_TRUE(f.harness.logged("keep opening each other"));
}

}  // namespace
