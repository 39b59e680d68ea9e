/*
 * Exercises the overlay manager and its XML overlays from registration to the click on a button.
 * Bundles are packed by packOverlay or taken ready-made by the fixture, registered by name and
 * loaded while settle() runs; after that the location given to checkOverlaysWithGameLocation
 * decides what shows. Results are read back through overlayNamed and shownMenu, and through the
 * debug lines and store traces the fixture collects. Bundles, GameConfig values and stored
 * variables are put in place before settle(), because loading and the first showing depend on
 * them.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PromoFixture.h"
#include "art/ScreenArt.h"
#include "qvgamewrapper/GameConfig.h"
#include "qvgamewrapper/menu/MenuScreen.h"
#include "qvgamewrapper/menu/MenuScreenManager.h"
#include "qvgamewrapper/overlays/OverlayManager.h"
#include "qvgamewrapper/overlays/XMLOverlay.h"

using shell::ActionManager;
using shell::GameConfig;
using shell::OverlayManager;
using shell::QVGameWrapper;
using shell::XMLOverlay;
using shell::testing::FakeDeviceStore;
using shell::testing::PromoFixture;
using Lines = std::vector<std::string>;

namespace {

// An overlay bundle of that name: the config's attributes and children as given, and menus "root",
// "7", "101", "102", "d" and "t"/"f" that each hold one rectangle named after the menu.
void packOverlay(PromoFixture& f, const std::string& name, const std::string& configAttributes,
                 const std::string& configChildren = "") {
  // Both arguments are pasted in as raw XML, so callers write their own quotes, as in
  // visibleOn="main_menu", and configChildren may hold whole elements such as initialMenu.
  std::string xml = "<promotion><config type=\"overlay\" " + configAttributes + ">" + configChildren + "</config>";
  // Every bundle gets the same menu ids, so a case picks its starting menu purely through the
  // config. The item names carry the bundle's name, for example promo_root, which keeps two
  // bundles on one stage apart.
  for (const char* id : {"root", "7", "101", "102", "d", "t", "f"})
    xml += std::string("<menu id=\"") + id + "\"><item type=\"static\" medium=\"rectFilled\" name=\"" + name + "_" + id +
           "\" width=\"40\" height=\"20\"/></menu>";
  xml += "</promotion>";
  // In a manifest pair the first text is the name the document is looked up by and the second is
  // the file inside the bundle. They are equal here; the wrongDoc test below makes the first
  // differ from what the overlay asks for.
  f.pack(name, {{"manifest.xml", PromoFixture::manifest({{name + ".xml", name + ".xml"}})}, {name + ".xml", xml}});
}

// Walks the list in registration order and returns the first match, or null for a name that was
// never registered. Several tests dereference the result directly, which holds only after
// registerOverlay was called with that name.
std::shared_ptr<XMLOverlay> overlayNamed(const std::string& name) {
  for (const auto& overlay : OverlayManager::getInstance().overlayList())
    if (overlay->overlayName == name) return overlay;
  return nullptr;
}

// Folds three conditions into "<hidden>": no such overlay, an overlay that is not showing, and one
// without a current menu. A test that must tell a closed overlay from an unregistered one has to
// use overlayNamed and showing() instead.
std::string shownMenu(const std::string& name) {
  auto overlay = overlayNamed(name);
  if (!overlay || !overlay->showing() || !overlay->menuManager()->currentMenu) return "<hidden>";
  return overlay->menuManager()->currentMenu->renderData.attribute("id").value();
}

// An entry is the name, then a vertical word, then a horizontal word. With the name alone the
// document's own top right applies: x is 1024 - 450 = 574. Once an alignment is given it replaces
// the document's as a whole: "center" alone gives y (600 - 135) / 2 = 232.5 and x 0, not 574. An
// unknown word such as "middle" falls back to 0. The positions compare exactly because halves have
// exact double values.
TEST(OverlayManagerTest, registrationEntriesOverrideTheDocumentsAlignment) {
  struct Case {
    std::string entry;
    double x, y;
  };
  // The packaged notifyDynamic is 450 by 135 at the top right of 1024 by 600.
  const Case cases[] = {
      {"notifyDynamic", 574, 0},
      {"notifyDynamic,bottom,center", 287, 465},
      {"notifyDynamic,center", 0, 232.5},
      {"notifyDynamic,,right", 574, 0},
      {"notifyDynamic,middle,left", 0, 0},
  };
  // Each entry gets its own fixture, so an overlay registered for one case cannot be found by
  // overlayNamed in the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    PromoFixture f;
    f.usePackagedBundle("notifyDynamic");
    OverlayManager::registerOverlay(c.entry);
    // The menu's position can be read only once the bundle is loaded, hence the wait and the
    // assetsLoaded check first. A failed ASSERT leaves the whole test, so later entries then go
    // unchecked.
    ASSERT_TRUE(f.settle());
    auto overlay = overlayNamed("notifyDynamic");
    ASSERT_TRUE(overlay && overlay->assetsLoaded());
    EXPECT_EQ(overlay->menuManager()->x(), c.x);
    EXPECT_EQ(overlay->menuManager()->y(), c.y);
  }
}

TEST(OverlayManagerTest, overlaysRegisterInOrderAndAPortraitAppAlignsInPortraitUnits) {
  PromoFixture f;
  f.usePackagedBundle("notifyDynamic");
  f.usePackagedBundle("quickLaunch");
  // Set before the entries are registered and loaded, so that the alignment read below is worked
  // out for the turned screen.
  QVGameWrapper::ORIENTATION = "portrait";
  for (const char* entry : {"notifyDynamic", "quickLaunch,bottom,right"}) OverlayManager::registerOverlay(entry);
  ASSERT_TRUE(f.settle());
  const auto& list = OverlayManager::getInstance().overlayList();
  // Stops the test before the indexing below could run past the end of a shorter list.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->overlayName, "notifyDynamic");
  EXPECT_EQ(list[1]->overlayName, "quickLaunch");
  // In portrait the units are 600 wide and 1024 high. Bottom right at 150, 889 therefore leaves
  // 600 - 150 = 450 by 1024 - 889 = 135 for the menu.
  EXPECT_EQ(list[1]->menuManager()->x(), 150);
  EXPECT_EQ(list[1]->menuManager()->y(), 889);
  EXPECT_EQ(f.debugOf("Loading:"), (Lines{"Loading:notifyDynamic.dat", "Loading:quickLaunch.dat"}));
}

// Both locations are given before settle(), while the bundle is still loading. Only the last is
// kept: "playing" then "main_menu" shows the overlay once loaded, while the reverse order leaves
// it hidden although an earlier location matched.
TEST(XMLOverlayTest, onlyTheLastLocationBeforeTheBundleArrivesIsChecked) {
  for (const bool lastListed : {true, false}) {
    SCOPED_TRACE(lastListed);
    PromoFixture f;
    packOverlay(f, "promo", "visibleOn=\"main_menu\"");
    OverlayManager::registerOverlay("promo");
    OverlayManager::checkOverlaysWithGameLocation(lastListed ? "playing" : "main_menu");
    OverlayManager::checkOverlaysWithGameLocation(lastListed ? "main_menu" : "playing");
    // A matching location cannot show an overlay whose bundle has not arrived yet.
    EXPECT_FALSE(overlayNamed("promo")->showing());
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(shownMenu("promo"), lastListed ? "root" : "<hidden>");
    // One line, not two: the kept location is applied a single time when loading ends. The check
    // itself is still logged per call, which the next expectation counts.
    EXPECT_EQ(f.debugOf("promo Showing Menu").size(), lastListed ? 1u : 0u);
    EXPECT_EQ(f.debugOf("Check overlay with location of:").size(), 2u);
  }
}

// Each case sends its locations one after another to a loaded overlay and looks at the final menu
// only.
TEST(XMLOverlayTest, visibleOnShowsAndAutoHideDecidesWhetherOtherLocationsClose) {
  struct Case {
    std::string config;
    Lines locations;
    std::string shown;
  };
  // After "main_menu" the unlisted "playing" closes the overlay, unless autoHide is exactly
  // "false"; "no" still closes it. List entries are split at the comma without trimming, so
  // "main_menu, game_end" holds " game_end" with its space and does not match. Nor does a longer
  // name that merely begins with a listed one.
  const Case cases[] = {
      {"visibleOn=\"main_menu,game_end\"", {"main_menu"}, "root"},
      {"visibleOn=\"main_menu,game_end\"", {"game_end"}, "root"},
      {"visibleOn=\"main_menu,game_end\"", {"main_menu", "playing"}, "<hidden>"},
      {"visibleOn=\"main_menu,game_end\" autoHide=\"false\"", {"main_menu", "playing"}, "root"},
      {"visibleOn=\"main_menu,game_end\" autoHide=\"no\"", {"main_menu", "playing"}, "<hidden>"},
      {"visibleOn=\"main_menu, game_end\"", {"game_end"}, "<hidden>"},  // compared exactly
      {"visibleOn=\"main_menu\"", {"main_menu", "main_menu_extra"}, "<hidden>"},
      {"autoHide=\"false\"", {"main_menu", ""}, "<hidden>"},
      {"visibleOn=\"\"", {""}, "root"},
  };
  for (const Case& c : cases) {
    // Uses the last location as the label, so a case needs at least one location.
    SCOPED_TRACE(c.config + " at " + c.locations.back());
    PromoFixture f;
    packOverlay(f, "promo", c.config);
    OverlayManager::registerOverlay("promo");
    ASSERT_TRUE(f.settle());
    for (const std::string& location : c.locations) OverlayManager::checkOverlaysWithGameLocation(location);
    EXPECT_EQ(shownMenu("promo"), c.shown);
  }
}

// Later sources win over earlier ones: "root", then defaultMenu, then the attribute named after
// the location, then an initialMenu of type determinedByVariable.
TEST(XMLOverlayTest, theStartingMenuTakesTheDefaultThenTheLocationThenTheStoredVariable) {
  struct Case {
    std::string config, children;
    std::map<std::string, nlohmann::json> store;
    bool withStore;
    std::string shown;
  };
  // The braces are filled from GameConfig. With notifyChannel set to "chan" below, the variable
  // looked up in the device store is "chan".
  const std::string byVariable =
      "<initialMenu type=\"determinedByVariable\" varName=\"{notifyChannel}\" ifTrue=\"t\" ifFalse=\"f\"/>";
  // Once the variable decides, its answer is final: with nothing stored the result is "f", not the
  // "7" of main_menu, and the same goes for a missing device store. A stored JSON boolean true
  // also gives "f", since the text is compared. In the last case the first initialMenu has another
  // type, so the second is never consulted and "7" stands.
  const Case cases[] = {
      {"", "", {}, true, "root"},
      {"defaultMenu=\"d\"", "", {}, true, "d"},
      {"defaultMenu=\"d\" main_menu=\"7\"", "", {}, true, "7"},
      {"main_menu=\"7\"", byVariable, {{"chan", "true"}}, true, "t"},
      {"main_menu=\"7\"", byVariable, {}, true, "f"},
      {"", byVariable, {{"chan", "false"}}, true, "f"},
      {"", byVariable, {{"chan", true}}, true, "f"},  // the text "true" only
      {"", byVariable, {{"chan", "true"}}, false, "f"},
      {"main_menu=\"7\"", "<initialMenu type=\"fixed\" ifTrue=\"t\" ifFalse=\"f\"/>" + byVariable, {{"chan", "true"}},
       true, "7"},  // the first initialMenu counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config + c.children);
    PromoFixture f;
    GameConfig::set("notifyChannel", "chan");
    // The device store exists only after startShell, so it has to be started before its data can
    // be filled. Cases with withStore false skip both.
    if (c.withStore) {
      f.startShell({{"ctx", "googleplay"}});
      for (const auto& [key, value] : c.store) f.deviceStore->store->data[key] = value;
    }
    packOverlay(f, "promo", "visibleOn=\"main_menu\" " + c.config, c.children);
    OverlayManager::registerOverlay("promo");
    ASSERT_TRUE(f.settle());
    OverlayManager::checkOverlaysWithGameLocation("main_menu");
    EXPECT_EQ(shownMenu("promo"), c.shown);
    // Comparing the whole list also proves that the choice is made before showing: no line for a
    // fallback menu comes first.
    EXPECT_EQ(f.debugOf("promo Showing Menu"), Lines{"promo Showing Menu " + c.shown});
  }
}

// The number is an index among the stage's children. Without a readable number it is 1, as for
// "top"; fractions are cut, so 2.7 gives 2; negative values become 0; and a value beyond the end
// is limited to the number of other children, so 50 over five objects gives 5.
TEST(XMLOverlayTest, layerPositionPlacesTheOverlayAmongTheStagesTopLevelObjects) {
  struct Case {
    std::string config;
    int others;
    int index;
    int indexAgain;  // with one more object below
  };
  const Case cases[] = {
      {"", 3, 1, 1},
      {"layerPosition=\"2\"", 3, 2, 2},
      {"layerPosition=\"50\"", 5, 5, 6},
      {"layerPosition=\"0\"", 3, 0, 0},
      {"layerPosition=\"-4\"", 3, 0, 0},
      {"layerPosition=\"top\"", 3, 1, 1},
      {"layerPosition=\"2.7\"", 3, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    PromoFixture f;
    f.addGameStandIn();
    for (int i = 1; i < c.others; ++i) f.harness.stage().addChild(rt::make<rt::Container>());
    packOverlay(f, "promo", "visibleOn=\"main_menu,game_end\" " + c.config);
    OverlayManager::registerOverlay("promo");
    ASSERT_TRUE(f.settle());
    OverlayManager::checkOverlaysWithGameLocation("main_menu");
    auto overlay = overlayNamed("promo");
    EXPECT_EQ(f.harness.stage().getChildIndex(overlay->container().get()), c.index);
    // Shown again, it moves back to its index instead of being added twice.
    f.harness.stage().addChildAt(rt::make<rt::Container>(), 0);
    // A second listed location shows the overlay again without closing it in between. With the
    // container just added at the bottom there are six others in the "50" case, so the limit moves
    // from 5 to 6, while a fixed index such as 2 stays.
    OverlayManager::checkOverlaysWithGameLocation("game_end");
    EXPECT_EQ(f.harness.stage().getChildIndex(overlay->container().get()), c.indexAgain);
    // The others, the extra container and the overlay once; a second copy of the overlay would
    // make it one more.
    EXPECT_EQ(f.harness.stage().numChildren(), static_cast<std::size_t>(c.others + 2));
  }
}

// "absent" was never packed, while "wrongDoc" has a bundle whose manifest lists only other.xml.
// The location is checked both while loading and afterwards, so neither the kept location nor a
// fresh one may show them.
TEST(XMLOverlayTest, aBundleThatFailsOrLacksItsDocumentNeverShows) {
  PromoFixture f;
  f.pack("wrongDoc", {{"manifest.xml", PromoFixture::manifest({{"other.xml", "o.xml"}})}, {"o.xml", "<promotion/>"}});
  OverlayManager::registerOverlay("absent");
  OverlayManager::registerOverlay("wrongDoc");
  OverlayManager::checkOverlaysWithGameLocation("main_menu");
  ASSERT_TRUE(f.settle());
  OverlayManager::checkOverlaysWithGameLocation("main_menu");
  EXPECT_FALSE(overlayNamed("absent")->showing());
  EXPECT_FALSE(overlayNamed("wrongDoc")->showing());
  // The failure is logged once, although the location is checked twice.
  EXPECT_EQ(f.debugOf("Failed to load overlay absent").size(), 1u);
  EXPECT_TRUE(f.harness.logged("\"wrongDoc\" has no readable wrongDoc.xml"));
}

TEST(OverlayManagerTest, theOverlayVerbsStoreVariablesCloseByNameAndOpenApps) {
  PromoFixture f;
  // Without a device store, setVar does nothing.
  OverlayManager::getInstance();
  ActionManager::doAction("setVar,k,v");
  f.startShell({{"ctx", "googleplay"}});
  packOverlay(f, "promo", "visibleOn=\"main_menu\"");
  packOverlay(f, "other", "visibleOn=\"main_menu\"");
  OverlayManager::registerOverlay("promo");
  OverlayManager::registerOverlay("other");
  ASSERT_TRUE(f.settle());
  OverlayManager::checkOverlaysWithGameLocation("main_menu");
  // Semicolons separate actions and commas their arguments. The second setVar has no value and
  // stores nothing, which the single flush below confirms.
  ActionManager::doAction("setVar,notify,true;setVar,short");
  // The value is stored as the text "true", the form that a determinedByVariable menu compares
  // with.
  EXPECT_EQ(f.traceOf("store.set notify"), Lines{"store.set notify=\"true\""});
  EXPECT_EQ(f.traceOf("store.flush").size(), 1u);
  ActionManager::doAction("closeOverlay,promo");
  EXPECT_FALSE(overlayNamed("promo")->showing());
  EXPECT_TRUE(overlayNamed("other")->showing());
  // "close" takes a name just as closeOverlay does. The two actions after it, one without a name
  // and one naming no overlay, must pass without effect.
  ActionManager::doAction("close,other;close;closeOverlay,nobody");
  EXPECT_FALSE(overlayNamed("other")->showing());
  ActionManager::doAction("openApp,com.quorvel.other");
  EXPECT_EQ(f.debugOf("Opening app:"), Lines{"Opening app:com.quorvel.other"});
}

// The game's main-menu art at the shell's size, as the bottom-most object.
void addGameArt(PromoFixture& f) {
  auto game = rt::make<rt::Container>();
  game->setName("game");
  auto background = game::art::makeBackground();
  background->setWidth(1024);
  background->setHeight(600);
  game->addChild(background);
  auto title = game::art::makeTitle();
  title->setScaleX(1.6);
  title->setScaleY(1.25);
  title->setPosition(512, 150);
  game->addChild(title);
  // Index 0 puts the art beneath whatever the stage already holds, including overlays added
  // earlier.
  f.harness.stage().addChildAt(game, 0);
}

// For the two notification overlays nothing is stored at first, so menu "102" opens; the toggle
// stores "true" and switches to "101". Opening the settings leaves quickLaunch on its menu, and
// closeMessage hides the message.
TEST(PackagedOverlaysTest, eachPackagedOverlayShowsAtItsLocationAndItsButtonWorks) {
  struct Case {
    std::string name, location, png;
    std::string storeKey;
    std::string button, menuAfter, storedAfter;
  };
  // notifyDynamic stores under the configured notifyChannel, puzzleNews, whereas
  // notifyHiddenObject uses its own name. The fields storeKey and storedAfter stay empty where the
  // button stores nothing, and the second half of the test is then skipped.
  const Case cases[] = {
      {"notifyDynamic", "main_menu", "overlay-notifyDynamic.png", "puzzleNews", "toggle", "101",
       "store.set puzzleNews=\"true\""},
      {"notifyHiddenObject", "game_end", "overlay-notifyHiddenObject.png", "notifyHiddenObject", "toggle", "101",
       "store.set notifyHiddenObject=\"true\""},
      {"quickLaunch", "showQuickLaunchSettingsOverlay", "overlay-quickLaunch.png", "", "openSettings", "root", ""},
      {"message", "message", "overlay-message.png", "", "closeMessage", "<hidden>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PromoFixture f;
    f.startShell({{"ctx", "googleplay"}});
    addGameArt(f);
    GameConfig::set("notifyChannel", "puzzleNews");
    GameConfig::set("channelName", "puzzle");
    GameConfig::set("testingMessage",
                    "Full screen ad called with location:\nplaying\n\nThe actual ad system used will change over "
                    "time. We monitor and adjust to run the best performing networks.");
    f.usePackagedBundle(c.name);
    OverlayManager::registerOverlay(c.name);
    ASSERT_TRUE(f.settle());
    OverlayManager::checkOverlaysWithGameLocation(c.location);
    // Read before the click, because the toggle changes the current menu.
    const std::string first = shownMenu(c.name);
    EXPECT_NE(first, "<hidden>");
    f.harness.advanceFrames(1);
    f.harness.writePng(c.png);
    ASSERT_TRUE(f.harness.click(c.button));
    EXPECT_EQ(shownMenu(c.name), c.menuAfter);
    if (!c.storedAfter.empty()) {
      EXPECT_EQ(first, "102");
      EXPECT_EQ(f.traceOf("store.set " + c.storeKey), Lines{c.storedAfter});
      // The next showing reads the variable back.
      OverlayManager::checkOverlaysWithGameLocation("playing");
      EXPECT_EQ(shownMenu(c.name), "<hidden>");
      OverlayManager::checkOverlaysWithGameLocation(c.location);
      // Opening on "101" rather than "102" shows that the stored value, not the menu left over
      // from before, or the default, picks the start.
      EXPECT_EQ(shownMenu(c.name), "101");
    }
  }
}

// All four overlays are registered together, so each location change is answered by every one of
// them: the same call that opens quickLaunch closes the two notifications.
TEST(PackagedOverlaysTest, quickLaunchTakesOverFromTheNotificationOverlaysAndPlayingClosesThemAll) {
  PromoFixture f;
  for (const char* name : {"notifyDynamic", "notifyHiddenObject", "quickLaunch", "message"}) {
    f.usePackagedBundle(name);
    OverlayManager::registerOverlay(name);
  }
  ASSERT_TRUE(f.settle());
  OverlayManager::checkOverlaysWithGameLocation("main_menu");
  // No channel or device store is set up here, so the test asks only whether a menu shows, not
  // which one.
  EXPECT_NE(shownMenu("notifyDynamic"), "<hidden>");
  EXPECT_NE(shownMenu("notifyHiddenObject"), "<hidden>");
  EXPECT_EQ(shownMenu("quickLaunch"), "<hidden>");
  OverlayManager::checkOverlaysWithGameLocation("showQuickLaunchSettingsOverlay");
  EXPECT_EQ(shownMenu("notifyDynamic"), "<hidden>");
  EXPECT_EQ(shownMenu("notifyHiddenObject"), "<hidden>");
  EXPECT_EQ(shownMenu("quickLaunch"), "root");
  OverlayManager::checkOverlaysWithGameLocation("message");
  OverlayManager::checkOverlaysWithGameLocation("playing");
  EXPECT_EQ(shownMenu("quickLaunch"), "<hidden>");
  // The message stays until it is tapped away.
  EXPECT_EQ(shownMenu("message"), "root");
}

}  // namespace
