/*
 * Loads small bundles through AssetLibrary's queue and checks what can be looked up afterwards,
 * then checks how FileStorage turns a path into the name of a stored file. The bundle tests pack
 * their own files, queue them with loadAssetSWF, turn the loop until nothing is loading, and only
 * then ask for assets. Loads finish during loop turns, so a lookup made right after queueing would
 * come too early. The library's state is static, so each test begins with its own PromoFixture,
 * whose constructor resets it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PromoFixture.h"
#include "assets/AssetLibrary.h"
#include "assets/FileStorage.h"
#include "rt/testing/StubServer.h"
#include "rt/text/Fonts.h"

using shell::AssetLibrary;
using shell::FileStorage;
using shell::testing::PromoFixture;

namespace {

// The tag becomes the root element, so getText can tell which bundle a text came from: "first"
// gives "<first/>".
std::string xmlText(const std::string& tag) { return "<" + tag + "/>"; }

TEST(AssetLibraryTest, loadsQueuedTogetherCompleteInQueueOrderEachAfterThePreviousCallback) {
  PromoFixture f;
  for (const char* name : {"one", "two", "three"})
    f.pack(name, {{"manifest.xml", PromoFixture::manifest({{std::string(name) + ".xml", "a.xml"}})},
                  {"a.xml", xmlText(name)}});
  std::vector<std::string> order;
  // A std::string copy, captured by value below, because the callback runs in settle(), after this
  // loop variable is gone.
  for (std::string name : {"one", "two", "three"}) {
    AssetLibrary::loadAssetSWF(AssetLibrary::bundleFileName(name), [&order, name] {
      // This bundle's assets are there; the next one's are not yet.
      order.push_back(name + (AssetLibrary::getInstance(name + ".xml") ? " registered" : " missing"));
      // The next bundle leaves the queue only after this callback returns, so "one" still sees two
      // waiting and "two" sees one.
      if (name != "three") order.push_back(std::string("queued ") + std::to_string(AssetLibrary::queuedCount()));
    });
  }
  EXPECT_TRUE(AssetLibrary::loading());
  // Three were queued but the count is 2: the bundle being loaded is not counted.
  EXPECT_EQ(AssetLibrary::queuedCount(), 2u);
  ASSERT_TRUE(f.settle());
  EXPECT_EQ(order, (std::vector<std::string>{"one registered", "queued 2", "two registered", "queued 1",
                                             "three registered"}));
  EXPECT_FALSE(AssetLibrary::getInstance("four.xml"));
}

TEST(AssetLibraryTest, aLaterBundleReplacesAnEarlierNameAndNullNamesKeepTheirPlaces) {
  PromoFixture f;
  // manifest() leaves out the name attribute for the empty name. The unnamed asset sits between
  // two named ones, so a name list that dropped it would give "only.xml" the wrong content.
  f.pack("first", {{"manifest.xml", PromoFixture::manifest({{"data.xml", "d.xml"}, {"", "spare.xml"}, {"only.xml", "o.xml"}})},
                   {"d.xml", xmlText("first")}, {"spare.xml", xmlText("spare")}, {"o.xml", xmlText("only")}});
  f.pack("second", {{"manifest.xml", PromoFixture::manifest({{"data.xml", "d.xml"}})}, {"d.xml", xmlText("second")}});
  AssetLibrary::loadAssetSWF("first.dat", nullptr);
  AssetLibrary::loadAssetSWF("second.dat", nullptr);
  ASSERT_TRUE(f.settle());
  EXPECT_EQ(AssetLibrary::getText("data.xml"), "<second/>");
  // Replacement goes name by name: the second bundle has no "only.xml", so the first bundle's
  // stays.
  EXPECT_EQ(AssetLibrary::getText("only.xml"), "<only/>");
  EXPECT_FALSE(AssetLibrary::getInstance(""));
}

TEST(AssetLibraryTest, onlyAFontThatAFontEntryNamesIsRegisteredAndTheRestOfTheBundleLoadsEitherWay) {
  PromoFixture f;
  std::ifstream fontFile("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", std::ios::binary);
  if (!fontFile) GTEST_SKIP() << "fonts-liberation is not installed";
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string font((std::istreambuf_iterator<char>(fontFile)), std::istreambuf_iterator<char>());
  // Menu has both a "fontdef" entry and a font, Lonely has only the entry, Loose only the font.
  // "after.xml" comes last to show that neither half pair stops the load.
  f.pack("fonts", {{"manifest.xml",
                    "<manifest><asset name=\"Menu.fontdef\" kind=\"xml\" file=\"def.xml\"/>"
                    "<asset name=\"Menu.swf\" kind=\"font\" file=\"menu.ttf\" family=\"Promo Menu Face\"/>"
                    "<asset name=\"Lonely.fontdef\" kind=\"xml\" file=\"def.xml\"/>"
                    "<asset name=\"Loose.swf\" kind=\"font\" file=\"menu.ttf\" family=\"Promo Loose Face\"/>"
                    "<asset name=\"after.xml\" kind=\"xml\" file=\"def.xml\"/></manifest>"},
                   {"def.xml", "<def/>"}, {"menu.ttf", font}});
  bool loaded = false;
  AssetLibrary::loadAssetSWF("fonts.dat", [&] { loaded = true; });
  ASSERT_TRUE(f.settle());
  EXPECT_TRUE(loaded);
  EXPECT_EQ(AssetLibrary::registeredFonts(), std::vector<std::string>{"Promo Menu Face"});
  EXPECT_TRUE(AssetLibrary::getInstance("after.xml"));
  EXPECT_TRUE(f.harness.runtime().fonts().known("Promo Menu Face"));
  // A font that no "fontdef" entry names stays an asset: text fields never get it.
  EXPECT_TRUE(AssetLibrary::getInstance("Loose.swf"));
  EXPECT_FALSE(f.harness.runtime().fonts().known("Promo Loose Face"));
}

TEST(AssetLibraryTest, aFailedBundleCallsItsFailureCallbackAndTheQueueGoesOn) {
  PromoFixture f;
  f.pack("good", {{"manifest.xml", PromoFixture::manifest({{"good.xml", "g.xml"}})}, {"g.xml", xmlText("good")}});
  std::vector<std::string> order;
  AssetLibrary::loadAssetSWF("missing.dat", [&] { order.push_back("missing loaded"); }, [&] { order.push_back("missing failed"); });
  // No failure callback here: the failure must pass silently and still let "good.dat" load.
  AssetLibrary::loadAssetSWF("alsoMissing.dat", [&] { order.push_back("also loaded"); });
  AssetLibrary::loadAssetSWF("good.dat", [&] { order.push_back("good loaded"); }, [&] { order.push_back("good failed"); });
  ASSERT_TRUE(f.settle());
  EXPECT_EQ(order, (std::vector<std::string>{"missing failed", "good loaded"}));
  EXPECT_TRUE(AssetLibrary::getInstance("good.xml"));
}

TEST(AssetLibraryTest, aStoredCopyWinsOverThePackagedBundle) {
  PromoFixture f;
  f.pack("promo", {{"manifest.xml", PromoFixture::manifest({{"data.xml", "d.xml"}})}, {"d.xml", xmlText("packaged")}});
  // The explicit output path puts this copy in storage, while the packaged promo.dat from the call
  // above stays, so both exist under one name.
  f.pack("promo", {{"manifest.xml", PromoFixture::manifest({{"data.xml", "d.xml"}})}, {"d.xml", xmlText("stored")}},
         FileStorage::getStorageDirectory() / "promo.dat");
  AssetLibrary::loadAssetSWF("promo.dat", nullptr);
  ASSERT_TRUE(f.settle());
  EXPECT_EQ(AssetLibrary::getText("data.xml"), "<stored/>");
}

TEST(AssetLibraryTest, aWebAddressIsDownloadedAsItStands) {
  PromoFixture f;
  const auto file = f.pack("remote", {{"manifest.xml", PromoFixture::manifest({{"data.xml", "d.xml"}})},
                                      {"d.xml", xmlText("remote")}});
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rt::testing::StubServer server;
  server.route("/files/generic/asset-bundles/remote.dat", rt::testing::StubReply{200, bytes});
  bool failed = false;
  AssetLibrary::loadAssetSWF(server.url("/files/generic/asset-bundles/remote.dat"), nullptr, [&] { failed = true; });
  // Allows 3000 frames instead of settle()'s 600, as the bundle comes from a server.
  ASSERT_TRUE(f.harness.advanceUntil([] { return !AssetLibrary::loading(); }, 3000));
  EXPECT_FALSE(failed);
  EXPECT_EQ(AssetLibrary::getText("data.xml"), "<remote/>");

  // The stub has no route for this path, so the download has to end in the failure callback.
  AssetLibrary::loadAssetSWF(server.url("/files/generic/asset-bundles/none.dat"), nullptr, [&] { failed = true; });
  ASSERT_TRUE(f.harness.advanceUntil([] { return !AssetLibrary::loading(); }, 3000));
  EXPECT_TRUE(failed);

  // A scheme in capitals is still a web address, not the name of a packaged file.
  std::string capitals = server.url("/files/generic/asset-bundles/remote.dat");
  capitals.replace(0, 4, "HTTP");
  // Still true from the load before, so it must be cleared for the last check to mean anything.
  failed = false;
  AssetLibrary::loadAssetSWF(capitals, nullptr, [&] { failed = true; });
  ASSERT_TRUE(f.harness.advanceUntil([] { return !AssetLibrary::loading(); }, 3000));
  EXPECT_FALSE(failed);
}

TEST(FileStorageTest, onlyTheFirstSlashAndBackslashAreFlattenedAndOnlyPlainNamesAreLookedUp) {
  PromoFixture f;
  const auto storage = FileStorage::getStorageDirectory();
  // An ofstream does not create missing folders, and its failure to open would go unnoticed below.
  std::filesystem::create_directories(storage);
  // "x_y_z" is stored so that "x/y/z" would be found if every slash were flattened.
  for (const char* stored : {"a_b", "levels_day1.xml", "x_y_z", "plain.dat"}) std::ofstream(storage / stored) << "x";
  struct Case {
    std::string path, flat;
    bool found;
  };
  const Case cases[] = {
      {"plain.dat", "plain.dat", true},
      {"a/b", "a_b", true},
      {"a\\b", "a_b", true},
      {"levels/day1.xml", "levels_day1.xml", true},
      {"x/y/z", "x_y/z", false},  // the second "/" stays, so the flat name is no plain name
      {"x/y\\z", "x_y_z", true},
      {"missing.dat", "missing.dat", false},
      {"..", "..", false},
      {"/..", "_..", false},
      {"", "", false},
      {"https://host.example/files/x.dat", "https:_/host.example/files/x.dat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileStorage::flatName(c.path), c.flat);
    // A miss returns the path as it was given, not its flat form: "x/y/z" comes back as "x/y/z",
    // not "x_y/z".
    EXPECT_EQ(FileStorage::getFilePath(c.path), c.found ? (storage / c.flat).string() : c.path);
  }
}

}  // namespace
