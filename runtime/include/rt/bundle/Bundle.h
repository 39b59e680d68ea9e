#pragma once
// The root object of a loaded art-only bundle: its assets in manifest order (names and data side by
// side, null names keeping their places) and its scene, if any. Immutable once read; shared by whoever
// holds it. buildScene() makes display objects and so runs on the loop thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/bundle/BundleFormat.h"

namespace pugi { class xml_document; }

namespace rt {

class BitmapData;
class Container;
class Scene;

struct BundleAsset {
  std::optional<std::string> name;
  AssetKind kind = AssetKind::Raw;
  std::string file;  // the entry it came from
  // Text and Xml: the content. Xml: also the parsed document (already checked to be well-formed).
  std::string text;
  std::shared_ptr<const pugi::xml_document> xml;
  // Image: the decoded pixels.
  std::shared_ptr<BitmapData> image;
  // Raw and Font: the bytes.
  std::vector<std::uint8_t> bytes;
  // Font: the family text fields use for it (the manifest's, else the one inside the font).
  std::string family;
};

class Bundle {
public:
  Bundle(std::string name, std::vector<BundleAsset> assets, std::shared_ptr<const Scene> scene);
  ~Bundle();

  // The name errors and logs use: the file name, or what the caller called the bytes.
  const std::string& name() const { return name_; }
  const std::vector<BundleAsset>& assets() const { return assets_; }
  // The names alone, in the same order (nullopt for an asset without a name).
  std::vector<std::optional<std::string>> assetNameArray() const;
  // The last asset of that name (a later asset replaces an earlier one, as registrations do), or null.
  const BundleAsset* find(std::string_view name) const;

  const std::shared_ptr<const Scene>& scene() const { return scene_; }
  // A fresh display tree of the scene, its bitmaps sharing the bundle's pixels; null without a scene.
  std::shared_ptr<Container> buildScene() const;

private:
  std::string name_;
  std::vector<BundleAsset> assets_;
  std::shared_ptr<const Scene> scene_;
};

}  // namespace rt
