// Art-only bundles end to end: folders packed by the real packer and read back (assets in order, fonts
// registered, scenes built), the packer's own checks and reproducible output, and every kind of bad
// bundle refused on a later turn with a readable message and nothing registered.
#include "rt/bundle/BundleLoader.h"

#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "rt/bundle/Scene.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"
#include "rt/display/MovieClip.h"
#include "rt/display/TextField.h"
#include "rt/testing/Harness.h"
#include "rt/text/Fonts.h"

// Passed to posix_spawn so that the packer inherits the test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::optional<std::string>>;

// A fresh directory that is removed with its contents when the object goes out of scope.
class TempDir {
public:
  TempDir() {
    // mkdtemp writes the chosen name into this string, so it cannot be a constant.
    std::string pattern = (fs::temp_directory_path() / "lumvar-bundle-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The overload with an error code does not throw on a failed removal, which matters inside a
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

void writeText(const fs::path& path, std::string_view text) {
  // Creates missing parents, so callers can name nested files such as text/greeting.txt directly.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes an image of one opaque colour. The ASSERT leaves just this helper on failure; the calling
// test goes on and fails later.
void writePng(const fs::path& path, int width, int height, double r, double g, double b) {
  fs::create_directories(path.parent_path());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
}

// An installed face to put in bundles: the packaged stand-in for "Arial".
fs::path installedFont() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans:style=Regular"));
  // FcFontMatch expects both substitutions to have been made on the pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  fs::path file;
  FcChar8* name = nullptr;
  // The string belongs to the match, so it is copied into file before the match is destroyed.
  // Without a match the path stays empty, which the tests assert against.
  if (match && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) file = reinterpret_cast<char*>(name);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

// Faces registered by the program itself (bundle fonts), as fontconfig holds them.
int applicationFontCount() {
  // Fontconfig may return null while no application font has been added; that counts as 0.
  FcFontSet* set = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
  return set ? set->nfont : 0;
}

// A status of -1 stands for a packer that could not be started or did not exit normally.
struct PackResult {
  int status = -1;
  std::string errors;
};

// Runs the packer as a separate process and waits for it, so its exit code and its error output
// can both be checked.
PackResult runPacker(const fs::path& folder, const fs::path& output, const fs::path& errorsFile) {
  std::string packer = LUMVAR_BUNDLE_PACKER, in = folder.string(), out = output.string(), err = errorsFile.string();
  // posix_spawn takes pointers to mutable characters. They point into the strings above, which
  // therefore have to outlive the call.
  std::vector<char*> argv = {packer.data(), in.data(), out.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sends the child's standard error to a file. Unlike a pipe, a file cannot fill up and block the
  // child while the parent waits.
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  PackResult result;
  if (posix_spawn(&pid, packer.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read after waitpid, when the child has written everything.
  Bytes text = readBytes(errorsFile);
  result.errors.assign(text.begin(), text.end());
  return result;
}

// A zip written directly, for archives the packer would refuse to make.
Bytes makeZip(const fs::path& scratch, const std::vector<std::pair<std::string, Bytes>>& entries) {
  fs::path path = scratch / "handmade.zip";
  // The same scratch name is used for each archive, so the previous one is removed first.
  fs::remove(path);
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_TRUE(zip);
  for (const auto& [name, bytes] : entries) {
    // With 0 as the last argument libzip does not take ownership of the buffer. It reads the data
    // during zip_close, so the loop must refer to the caller's entries and not to copies.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    EXPECT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  // The archive is written here; until then the entries are just queued.
  EXPECT_EQ(zip_close(zip), 0);
  return readBytes(path);
}

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// What one load heard back, and when.
struct Outcome {
  std::shared_ptr<const rt::Bundle> bundle;
  // Kept apart from the bundle, so a test can tell an error from a success and, through calls,
  // from silence or a double report.
  std::optional<std::string> error;
  int calls = 0;
  // Set when a callback had already run by the time load returned, before the loop got a turn.
  bool calledInsideLoad = false;
};

// Both callbacks keep a reference to o, so it must stay alive until the loader has reported or has
// been destroyed.
rt::BundleCallbacks recordInto(Outcome& o) {
  return {[&o](std::shared_ptr<const rt::Bundle> b) { o.bundle = std::move(b), ++o.calls; },
          [&o](const std::string& e) { o.error = e, ++o.calls; }};
}

// Gives each test its own directory, runtime and loader, with helpers that start a load, run one
// turn of the loop and return what was heard.
class Bundles : public ::testing::Test {
protected:
  Outcome loadPath(const fs::path& path) {
    Outcome o;
    loader.load(path, recordInto(o));
    // Must be read before runOnce, after which a callback is expected.
    o.calledInsideLoad = o.calls > 0;
    harness.loop().runOnce();
    return o;
  }
  Outcome loadBytes(const std::string& name, Bytes bytes, const rt::BundleLimits& limits = {}) {
    // A separate loader, so each call can have its own limits. It has to live through runOnce,
    // because a destroyed loader delivers nothing.
    rt::BundleLoader limited(harness.loop(), harness.runtime().fonts(), limits);
    Outcome o;
    limited.loadBytes(name, std::move(bytes), recordInto(o));
    o.calledInsideLoad = o.calls > 0;
    harness.loop().runOnce();
    return o;
  }

  // Members are destroyed in reverse order: the loader first, then the harness whose loop and
  // fonts it uses, and the directory last.
  TempDir temp;
  rt::testing::Harness harness;
  rt::BundleLoader loader{harness.loop(), harness.runtime().fonts()};
};

// The folder of a complete launcher-style bundle: every kind of asset, a null name and a scene.
void writeFullFolder(const fs::path& folder, const std::string& family) {
  // The raw asset has no name attribute on purpose; it must still take its place in the list, as a
  // null name. The font family is spliced in so that each test can register a family of its own.
  writeText(folder / "manifest.xml", R"(<?xml version="1.0"?>
<manifest version="1">
  <asset name="data.xml" kind="xml" file="data.xml"/>
  <asset kind="raw" file="spare.bin"/>
  <asset name="greeting.txt" kind="text" file="text/greeting.txt"/>
  <asset name="smallHappy.png" kind="image" file="img/smallHappy.png"/>
  <asset name="Display.fontdef" kind="font" file="fonts/display.ttf" family=")" + family + R"("/>
</manifest>)");
  writeText(folder / "data.xml", R"(<promotion><config visibleOn="main_menu"/></promotion>)");
  // The length is given because the text begins with a zero byte, which would otherwise end it at
  // once. Four characters follow the three control bytes, 7 in all.
  writeText(folder / "spare.bin", std::string("\x00\x01\x02 raw", 7));
  writeText(folder / "text/greeting.txt", "Hello, player!\n");
  writePng(folder / "img/smallHappy.png", 12, 8, 1.0, 0.0, 0.0);
  fs::create_directories(folder / "fonts");
  fs::copy_file(installedFont(), folder / "fonts/display.ttf");
  // The clip has one frame plus one repeated twice, so three in total. The second element reuses
  // the placed face and moves it to x 5.
  writeText(folder / "scene.xml", R"(
<scene width="640" height="480">
  <container name="page_main">
    <bitmap name="btn_loadgame_lumvar" image="smallHappy.png" x="30" y="40"/>
    <text name="txt_playerName" font=")" + family + R"(" size="14">Welcome</text>
  </container>
  <clip name="anim" playing="false">
    <frame label="start"><bitmap name="face" image="smallHappy.png"/></frame>
    <frame repeat="2"><use name="face" x="5"/></frame>
  </clip>
</scene>)");
}

TEST_F(Bundles, APackedFolderRoundTripsWithAssetsInOrderFontsRegisteredAndItsScene) {
  ASSERT_FALSE(installedFont().empty()) << "fonts-liberation is not installed";
  const std::string family = "Bundle Round Trip Face";
  writeFullFolder(temp.path() / "src", family);
  // Nothing here creates the out folder, so the packer has to do it.
  fs::path bundlePath = temp.path() / "out/launcher.dat";
  PackResult packed = runPacker(temp.path() / "src", bundlePath, temp.path() / "errors.txt");
  ASSERT_EQ(packed.status, 0) << packed.errors;

  int fontsBefore = applicationFontCount();
  // Without this the later check that the family is known would prove nothing.
  ASSERT_FALSE(harness.runtime().fonts().known(family));
  Outcome o = loadPath(bundlePath);
  // Callbacks must come on a later turn of the loop, even when the result could be had at once.
  EXPECT_FALSE(o.calledInsideLoad);
  ASSERT_EQ(o.calls, 1);
  ASSERT_TRUE(o.bundle) << o.error.value_or("");
  const rt::Bundle& b = *o.bundle;
  // The bundle is named after the file alone, without its folder.
  EXPECT_EQ(b.name(), "launcher.dat");

  // The order is that of the manifest, not the sorted order in which the packer stores entries.
  EXPECT_EQ(b.assetNameArray(), (Names{"data.xml", std::nullopt, "greeting.txt", "smallHappy.png", "Display.fontdef"}));
  std::vector<rt::AssetKind> kinds;
  for (const auto& a : b.assets()) kinds.push_back(a.kind);
  using K = rt::AssetKind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Xml, K::Raw, K::Text, K::Image, K::Font}));

  const rt::BundleAsset& xml = b.assets()[0];
  EXPECT_EQ(xml.text, R"(<promotion><config visibleOn="main_menu"/></promotion>)");
  // An xml asset keeps both its text and the parsed document.
  ASSERT_TRUE(xml.xml);
  EXPECT_STREQ(xml.xml->child("promotion").child("config").attribute("visibleOn").value(), "main_menu");
  EXPECT_EQ(b.assets()[1].bytes, bytesOf(std::string("\x00\x01\x02 raw", 7)));
  EXPECT_EQ(b.find("greeting.txt")->text, "Hello, player!\n");

  const rt::BundleAsset* image = b.find("smallHappy.png");
  ASSERT_TRUE(image && image->image);
  EXPECT_EQ(image->image->width(), 12);
  EXPECT_EQ(image->image->height(), 8);
  // Compared exactly: the colour is opaque, so premultiplying rounds nothing.
  EXPECT_EQ(image->image->getPixel32(3, 3), 0xFFFF0000u);

  const rt::BundleAsset* font = b.find("Display.fontdef");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->family, family);
  // Exactly one face more shows that the font was registered once.
  EXPECT_EQ(applicationFontCount(), fontsBefore + 1);
  EXPECT_TRUE(harness.runtime().fonts().known(family)) << "text fields asking for the family get the bundle's face";

  auto root = b.buildScene();
  ASSERT_TRUE(root);
  EXPECT_EQ(b.scene()->width(), 640);
  auto button = root->findByName("btn_loadgame_lumvar");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->x(), 30);
  // Compares the pointers, so a scene that decoded the picture again would fail even with equal
  // pixels.
  EXPECT_EQ(std::dynamic_pointer_cast<rt::Bitmap>(button)->bitmapData(), image->image) << "pixels shared, not copied";
  auto field = std::dynamic_pointer_cast<rt::TextField>(root->findByName("txt_playerName"));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), "Welcome");
  auto anim = root->childAs<rt::MovieClip>("anim");
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->totalFrames(), 3);
  // Frames count from 1, so this is the second copy of the repeated frame, where face sits at x 5.
  anim->gotoAndStop(3);
  EXPECT_EQ(anim->getChildByName("face")->x(), 5);
}

TEST_F(Bundles, ABundlesFontLeavesNoFileInTheDataFolderLoadAfterLoad) {
  ASSERT_FALSE(installedFont().empty()) << "fonts-liberation is not installed";
  const std::string family = "Bundle Memory Face";
  writeFullFolder(temp.path() / "src", family);
  fs::path bundlePath = temp.path() / "out/launcher.dat";
  ASSERT_EQ(runPacker(temp.path() / "src", bundlePath, temp.path() / "errors.txt").status, 0);

  // The same family is loaded several times in one runtime, so a leftover file per load would add
  // up and a clash with the earlier registration would show.
  for (int run = 0; run < 3; ++run) {
    Outcome o = loadPath(bundlePath);
    ASSERT_TRUE(o.bundle) << o.error.value_or("");
    EXPECT_TRUE(harness.runtime().fonts().known(family)) << "load " << run;
  }
  std::vector<std::string> left;
  const fs::path data = harness.runtime().dataDirectory();
  // Iterating over a missing directory throws, and nothing guarantees that this one was created.
  if (fs::exists(data)) {
    for (const auto& entry : fs::recursive_directory_iterator(data))
      if (entry.is_regular_file() && entry.path().extension() == ".ttf") left.push_back(entry.path().string());
  }
  // The message is evaluated only when the check fails, so front is not called on an empty vector.
  EXPECT_TRUE(left.empty()) << left.front();
  EXPECT_FALSE(fs::exists(data / "fonts"));
}

// Loads a bundle made before the test ran, so the loader is checked without running the packer
// here.
TEST_F(Bundles, TheFixturePackedAtBuildTimeLoads) {
  Outcome o = loadPath(LUMVAR_FIXTURE_BUNDLE);
  ASSERT_TRUE(o.bundle) << o.error.value_or("");
  EXPECT_EQ(o.bundle->assetNameArray(), (Names{"data.xml", std::nullopt, "notes.txt"}));
  // Reached by index because this asset has no name to find it by.
  EXPECT_EQ(o.bundle->assets()[1].text, "Packed at build time.\n");
  auto root = o.bundle->buildScene();
  ASSERT_TRUE(root);
  auto field = std::dynamic_pointer_cast<rt::TextField>(root->findByName("txt_playerName"));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->type(), rt::TextFieldType::Input);
}

TEST_F(Bundles, PackingIsReproducibleAndStoresEntriesSortedByName) {
  ASSERT_FALSE(installedFont().empty());
  fs::path src = temp.path() / "src";
  writeFullFolder(src, "Bundle Reproducible Face");
  // The first archive is made before the timestamps change and serves as the reference for the
  // second.
  ASSERT_EQ(runPacker(src, temp.path() / "a.dat", temp.path() / "e1.txt").status, 0);
  // Newer timestamps on every input change nothing in the output.
  for (const auto& entry : fs::recursive_directory_iterator(src))
    fs::last_write_time(entry.path(), fs::file_time_type::clock::now() + std::chrono::hours(24));
  ASSERT_EQ(runPacker(src, temp.path() / "b.dat", temp.path() / "e2.txt").status, 0);
  // Compares whole files, which covers entry order, stored times and compression together.
  EXPECT_EQ(readBytes(temp.path() / "a.dat"), readBytes(temp.path() / "b.dat"));

  int error = 0;
  zip_t* zip = zip_open((temp.path() / "a.dat").c_str(), ZIP_RDONLY, &error);
  ASSERT_TRUE(zip);
  std::vector<std::string> names;
  // Reads the names by index, that is, in the order of the archive's directory.
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) names.push_back(zip_get_name(zip, i, 0));
  zip_discard(zip);
  // The manifest itself is sorted in among the other entries rather than placed first.
  EXPECT_EQ(names, (std::vector<std::string>{"data.xml", "fonts/display.ttf", "img/smallHappy.png", "manifest.xml",
                                             "scene.xml", "spare.bin", "text/greeting.txt"}));
}

// The packer has to apply the loader's rules beforehand, so a broken folder fails when it is
// packed and not when it is loaded.
TEST_F(Bundles, ThePackerRefusesAFolderThatWouldNotLoad) {
  struct Case {
    const char* what;
    std::string manifest;
    std::string scene;  // empty: none
    // A fragment that must appear in the error output; the rest of the wording is left open.
    const char* message;
  } cases[] = {
      {"a missing file", R"(<manifest><asset name="x" kind="image" file="x.png"/></manifest>)", "",
       "manifest names missing file 'x.png'"},
      {"a name leaving the folder", R"(<manifest><asset kind="raw" file="../secret"/></manifest>)", "", "leaves the bundle"},
      {"a link leading out of the folder", R"(<manifest><asset kind="raw" file="link"/></manifest>)", "", "'link' leads outside"},
      {"an unknown kind", R"(<manifest><asset kind="movie" file="a.txt"/></manifest>)", "", "unknown kind 'movie'"},
      {"broken XML asset", R"(<manifest><asset kind="xml" file="a.txt"/></manifest>)", "", "'a.txt' is not well-formed XML"},
      {"an unknown scene element", R"(<manifest/>)", "<scene><sprite/></scene>", "unknown element <sprite>"},
      {"a scene naming a text as image", R"(<manifest><asset name="a" kind="text" file="a.txt"/></manifest>)",
       R"(<scene><bitmap image="a"/></scene>)", "bitmap image 'a' is not an image the manifest lists"},
  };
  for (const Case& c : cases) {
    // Each case gets a directory of its own, so an output file cannot come from an earlier one.
    TempDir dir;
    writeText(dir.path() / "src/manifest.xml", c.manifest);
    // Serves several cases: it is malformed when declared as xml, but acceptable as plain text.
    writeText(dir.path() / "src/a.txt", "<unclosed>");
    writeText(dir.path() / "secret", "outside");
    // The link has a harmless name inside the folder while its target lies outside, so checking
    // the name alone would not catch it.
    fs::create_symlink(dir.path() / "secret", dir.path() / "src/link");
    if (!c.scene.empty()) writeText(dir.path() / "src/scene.xml", c.scene);
    PackResult r = runPacker(dir.path() / "src", dir.path() / "out.dat", dir.path() / "errors.txt");
    // Exactly 1 means the packer refused by itself; a crash or a failed start would give -1.
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.what << ": " << r.errors;
    // A refusal must not leave a partial archive behind.
    EXPECT_FALSE(fs::exists(dir.path() / "out.dat")) << c.what;
  }
}

// Each case is an archive with one fault, and the error text must name the bundle or the entry at
// fault. The checks are the same for all: one callback, on a later turn, with no bundle and no new
// font.
TEST_F(Bundles, BadBundlesGiveOneErrorOnALaterTurnAndRegisterNothing) {
  ASSERT_FALSE(installedFont().empty());
  const Bytes font = readBytes(installedFont());
  Bytes png;
  {
    writePng(temp.path() / "p.png", 4, 4, 0, 0, 1);
    png = readBytes(temp.path() / "p.png");
  }
  const Bytes zeros(2u << 20, 0);  // 2 MiB that deflate to a few kilobytes
  // Two limits small enough to exceed with test data. The zeros compress so well that the archive
  // itself can stay under the bundle limit, which leaves the inflated size as the reason for
  // refusal.
  const rt::BundleLimits small{.maxBundleBytes = 2u << 20, .maxEntryBytes = 1u << 20};
  // Every manifest starts with a good font, so a fault found later proves nothing was registered early.
  auto manifest = [](const std::string& family, const std::string& rest) {
    // Wraps the asset elements of a case in a manifest and puts the good font in front of them.
    return bytesOf(R"(<manifest><asset kind="font" file="good.ttf" family=")" + family + R"("/>)" + rest + "</manifest>");
  };

  struct Case {
    const char* what;
    // A function, because the family is chosen in the loop below. The archive is built just before
    // it is loaded.
    std::function<Bytes(const std::string& family)> bundle;
    rt::BundleLimits limits;
    std::string message;
  };
  const Case cases[] = {
      {"not a zip", [](auto&) { return bytesOf("PK but not really a zip archive"); }, {},
       "bundle bad.dat: not a zip archive"},
      {"no manifest", [&](auto&) { return makeZip(temp.path(), {{"good.ttf", font}}); }, {}, "bundle bad.dat: no manifest.xml"},
      {"a missing entry",
       [&](auto& f) { return makeZip(temp.path(), {{"manifest.xml", manifest(f, R"(<asset kind="image" file="x.png"/>)")}, {"good.ttf", font}}); },
       {}, "bundle bad.dat: manifest names missing entry 'x.png'"},
      {"a malformed manifest", [&](auto&) { return makeZip(temp.path(), {{"manifest.xml", bytesOf("<manifest><asset")}}); }, {},
       "bundle bad.dat: manifest.xml: not well-formed XML"},
      {"an unknown manifest element",
       [&](auto& f) { return makeZip(temp.path(), {{"manifest.xml", manifest(f, "<script/>")}, {"good.ttf", font}}); }, {},
       "bundle bad.dat: manifest.xml: unknown element <script>"},
      {"a name with ..",
       [&](auto& f) { return makeZip(temp.path(), {{"manifest.xml", manifest(f, R"(<asset kind="raw" file="a/../../x"/>)")}, {"good.ttf", font}}); },
       {}, "entry name 'a/../../x' leaves the bundle"},
      {"an absolute name",
       [&](auto& f) { return makeZip(temp.path(), {{"manifest.xml", manifest(f, R"(<asset kind="raw" file="/etc/passwd"/>)")}, {"good.ttf", font}}); },
       {}, "entry name '/etc/passwd' is an absolute path"},
      {"malformed XML asset",
       [&](auto& f) {
         return makeZip(temp.path(), {{"manifest.xml", manifest(f, R"(<asset name="data.xml" kind="xml" file="data.xml"/>)")},
                                      {"good.ttf", font}, {"data.xml", bytesOf("<promotion><config></promotion>")}});
       },
       {}, "bundle bad.dat: 'data.xml' is not well-formed XML"},
      {"an image that is not one",
       [&](auto& f) {
         // The entry exists and has a fitting name, so the refusal must come from decoding its
         // content.
         return makeZip(temp.path(), {{"manifest.xml", manifest(f, R"(<asset kind="image" file="a.png"/>)")},
                                      {"good.ttf", font}, {"a.png", bytesOf("not a picture")}});
       },
       {}, "bundle bad.dat: image 'a.png' cannot be decoded"},
      {"a font that is not one",
       [&](auto& f) {
         // The second font has no family and is not a font. The good one before it must not be
         // registered either.
         return makeZip(temp.path(), {{"manifest.xml", manifest(f, R"(<asset kind="font" file="b.ttf"/>)")},
                                      {"good.ttf", font}, {"b.ttf", bytesOf("not a font")}});
       },
       {}, "bundle bad.dat: 'b.ttf' is not a font"},
      {"an unknown scene element",
       [&](auto& f) {
         return makeZip(temp.path(), {{"manifest.xml", manifest(f, "")}, {"good.ttf", font},
                                      {"scene.xml", bytesOf("<scene><container><sprite/></container></scene>")}});
       },
       {}, "bundle bad.dat: scene.xml: unknown element <sprite> in <container>"},
      {"a scene naming an unlisted image",
       [&](auto& f) {
         // The archive does contain a listed image, p.png, so it is the name used by the scene
         // that fails.
         return makeZip(temp.path(), {{"manifest.xml", manifest(f, R"(<asset name="p.png" kind="image" file="p.png"/>)")},
                                      {"good.ttf", font}, {"p.png", png},
                                      {"scene.xml", bytesOf(R"(<scene><bitmap image="q.png"/></scene>)")}});
       },
       {}, "bundle bad.dat: scene.xml: bitmap image 'q.png' is not an image the manifest lists"},
      {"an entry over the entry limit",
       [&](auto& f) {
         // 2 MiB is 2097152 bytes against an entry limit of 1048576, and the message must quote
         // both numbers.
         return makeZip(temp.path(), {{"manifest.xml", manifest(f, R"(<asset kind="raw" file="zeros"/>)")},
                                      {"good.ttf", font}, {"zeros", zeros}});
       },
       small, "bundle bad.dat: entry 'zeros' inflates to 2097152 bytes, over the limit of 1048576"},
      {"entries adding up to more than the bundle limit",
       [&](auto& f) {
         // 800 KiB is 819200 bytes, under the entry limit. Two of them make 1638400, still within
         // the bundle limit of 2097152, and the third brings the sum to 2457600.
         Bytes third(zeros.begin(), zeros.begin() + (800 << 10));
         return makeZip(temp.path(), {{"manifest.xml", manifest(f, R"(<asset kind="raw" file="z1"/><asset kind="raw" file="z2"/><asset kind="raw" file="z3"/>)")},
                                      {"good.ttf", font}, {"z1", third}, {"z2", third}, {"z3", third}});
       },
       small, "bundle bad.dat: its entries inflate to more than the limit of 2097152 bytes"},
      {"an archive over the bundle limit",
       [&](auto& f) { return makeZip(temp.path(), {{"manifest.xml", manifest(f, "")}, {"good.ttf", font}}); },
       rt::BundleLimits{.maxBundleBytes = 64u << 10, .maxEntryBytes = 1u << 20}, "bundle bad.dat: the archive is "},
  };

  int n = 0;
  for (const Case& c : cases) {
    // A new family for each case, so a name left registered by one cannot hide or cause a failure
    // in the next.
    const std::string family = "Bundle Refused Face " + std::to_string(++n);
    const int fontsBefore = applicationFontCount();
    Outcome o = loadBytes("bad.dat", c.bundle(family), c.limits);
    EXPECT_FALSE(o.calledInsideLoad) << c.what;
    EXPECT_EQ(o.calls, 1) << c.what;
    EXPECT_FALSE(o.bundle) << c.what;
    // An ASSERT, because the next check reads the error's text.
    ASSERT_TRUE(o.error) << c.what;
    EXPECT_NE(o.error->find(c.message), std::string::npos) << c.what << ": " << *o.error;
    // Checked by count as well as by name, since a face registered under another family would
    // escape the check below.
    EXPECT_EQ(applicationFontCount(), fontsBefore) << c.what;
    EXPECT_FALSE(harness.runtime().fonts().known(family)) << c.what;
  }
}

// A deflated entry whose headers claim 16 bytes while it inflates to a mebibyte.
TEST_F(Bundles, AnEntryThatUnderstatesItsSizeIsRefused) {
  const std::uint32_t claimed = 16;
  // A mebibyte of one letter deflates to very little, so the real size shows only while inflating.
  Bytes zip = makeZip(temp.path(), {{"manifest.xml", bytesOf(R"(<manifest><asset kind="raw" file="bomb"/></manifest>)")},
                                    {"bomb", Bytes(1u << 20, 'A')}});
  auto patch = [&](std::size_t at) {
    // Zip numbers are little-endian: 16 is written as 10 00 00 00 in hexadecimal.
    for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<std::uint8_t>(claimed >> (8 * i));
  };
  auto find = [&](std::uint32_t signature, const std::string& name) -> std::size_t {
    // In the zip format the name follows a fixed part of 30 bytes in a local header and 46 in a
    // central one.
    std::size_t nameOffset = signature == 0x04034b50 ? 30 : 46;
    // The bound leaves room for the fixed part and the name, so neither the signature nor the
    // comparison reads past the end.
    for (std::size_t i = 0; i + nameOffset + name.size() <= zip.size(); ++i) {
      std::uint32_t sig = zip[i] | zip[i + 1] << 8 | zip[i + 2] << 16 | std::uint32_t(zip[i + 3]) << 24;
      if (sig == signature && std::equal(name.begin(), name.end(), zip.begin() + i + nameOffset)) return i;
    }
    return std::string::npos;
  };
  // The size is stored twice, once before the entry's data and once in the central directory.
  std::size_t local = find(0x04034b50, "bomb"), central = find(0x02014b50, "bomb");
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(central, std::string::npos);
  // The uncompressed size sits at offset 22 of the local header and 24 of the central one. Both
  // are changed, so the headers agree with each other and the mismatch is with the data.
  patch(local + 22);
  patch(central + 24);

  Outcome o = loadBytes("bomb.dat", zip);
  ASSERT_TRUE(o.error) << "accepted";
  // The wording of the reason is left open; just the bundle and the entry must be named.
  EXPECT_NE(o.error->find("bundle bomb.dat: "), std::string::npos) << *o.error;
  EXPECT_NE(o.error->find("'bomb'"), std::string::npos) << *o.error;
}

TEST_F(Bundles, LoadingFromAPathRefusesMissingAndOversizedFilesUnread) {
  Outcome missing = loadPath(temp.path() / "nowhere.dat");
  ASSERT_TRUE(missing.error);
  EXPECT_NE(missing.error->find("bundle nowhere.dat: cannot read"), std::string::npos) << *missing.error;

  // The content is not a zip at all, so an error about the size shows that the limit was checked
  // before any parsing.
  writeText(temp.path() / "huge.dat", std::string(4096, 'x'));
  // A loader of its own, because the fixture's loader has the default limits.
  rt::BundleLoader limited(harness.loop(), harness.runtime().fonts(), {.maxBundleBytes = 1024, .maxEntryBytes = 1024});
  Outcome huge;
  limited.load(temp.path() / "huge.dat", recordInto(huge));
  harness.loop().runOnce();
  ASSERT_TRUE(huge.error);
  EXPECT_NE(huge.error->find("bundle huge.dat: the file is 4096 bytes, over the limit of 1024"), std::string::npos) << *huge.error;
}

// The bytes are no valid bundle, so a loader that still ran would report an error and raise calls
// above 0.
TEST_F(Bundles, ALoaderDestroyedBeforeItsTurnDeliversNothing) {
  Outcome o;
  {
    rt::BundleLoader shortLived(harness.loop(), harness.runtime().fonts());
    shortLived.loadBytes("late.dat", bytesOf("irrelevant"), recordInto(o));
  }
  // The loader is gone, but whatever it queued may still be in the loop. This turn must neither
  // touch the destroyed loader nor call back.
  harness.loop().runOnce();
  EXPECT_EQ(o.calls, 0);
}

}  // namespace
