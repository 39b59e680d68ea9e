#pragma once
// The manifest of an art-only bundle and the rules for the names inside it; shared by the runtime's
// reader and the build-time packer. Pure functions: no runtime needed, callable from any thread.
//
// A bundle is a zip archive holding `manifest.xml`, optionally `scene.xml` (see rt/bundle/Scene.h) and
// the files the two name. The manifest lists the assets in array order:
//
//   <manifest version="1">
//     <asset name="data.xml" kind="xml" file="data.xml"/>
//     <asset name="smallHappy.png" kind="image" file="img/smallHappy.png"/>
//     <asset kind="raw" file="spare.bin"/>
//     <asset name="Display.fontdef" kind="font" file="fonts/display.ttf" family="MarioLuigi2Name"/>
//   </manifest>
//
// - `version` may be left out; the only version is 1.
// - `asset` elements only, each with `kind` (text, xml, image, font or raw) and `file`, the entry's
//   name inside the archive. `name` is optional: an asset without one has a null name and still keeps
//   its place in the array. `family` (fonts only) is the family name text fields ask for; without it the
//   font answers to the family named inside the font file.
// - Entry names are relative, '/'-separated names inside the archive, never filesystem paths: not empty,
//   no leading '/', no '\', no empty, "." or ".." segment. Unknown elements or attributes are errors, so
//   a misspelt attribute fails at build time instead of being ignored at run time.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class AssetKind { Text, Xml, Image, Font, Raw };

struct ManifestEntry {
  std::optional<std::string> name;
  AssetKind kind = AssetKind::Raw;
  std::string file;
  std::string family;  // fonts only; empty: the font's own family
};

namespace bundlefiles {
constexpr const char* MANIFEST = "manifest.xml";
constexpr const char* SCENE = "scene.xml";
}  // namespace bundlefiles

// Parses manifest text. Throws rt::Error with a message that says what is wrong and where
// ("manifest.xml: asset 3: unknown kind 'picture'").
std::vector<ManifestEntry> parseManifest(std::string_view text);

// Empty when the name may be looked up in an archive, else why not ("'../x.png' leaves the bundle").
std::string entryNameProblem(std::string_view name);

// "text", "xml", "image", "font", "raw"; and back (nullopt for anything else).
const char* assetKindName(AssetKind kind);
std::optional<AssetKind> assetKindFromName(std::string_view name);

}  // namespace rt
