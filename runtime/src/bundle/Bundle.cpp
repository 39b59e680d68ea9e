/*
 * Holds the decoded assets of one bundle with its optional scene, and resolves the scene's image
 * names against those assets.
 */
#include "rt/bundle/Bundle.h"

#include <pugixml.hpp>

#include "rt/bundle/Scene.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"

namespace rt {

Bundle::Bundle(std::string name, std::vector<BundleAsset> assets, std::shared_ptr<const Scene> scene)
    : name_(std::move(name)), assets_(std::move(assets)), scene_(std::move(scene)) {}

Bundle::~Bundle() = default;

std::vector<std::optional<std::string>> Bundle::assetNameArray() const {
  std::vector<std::optional<std::string>> names;
  names.reserve(assets_.size());
  for (const auto& asset : assets_) names.push_back(asset.name);
  return names;
}

// Searches backwards, so the last of several assets with one name wins; unnamed assets never
// match. The result points into this bundle's list.
const BundleAsset* Bundle::find(std::string_view name) const {
  for (auto it = assets_.rbegin(); it != assets_.rend(); ++it)
    if (it->name && *it->name == name) return &*it;
  return nullptr;
}

// Returns null without a scene. The resolver gives the scene null for a name that is not found.
std::shared_ptr<Container> Bundle::buildScene() const {
  if (!scene_) return nullptr;
  return scene_->build([this](const std::string& name) -> std::shared_ptr<BitmapData> {
    const BundleAsset* asset = find(name);
    return asset ? asset->image : nullptr;
  });
}

}  // namespace rt
