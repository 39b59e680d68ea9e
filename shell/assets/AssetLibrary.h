#pragma once
// The process-wide registry of named assets taken from art-only bundles, and the queue that loads
// those bundles one at a time, in request order. Static only; loop thread only. A bundle's
// registrations and its success callback have both run before the next bundle starts loading.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/bundle/Bundle.h"

namespace rt {
class Bitmap;
}

namespace shell {

// One queued bundle load.
struct AssetQue {
  std::string filePath;
  std::function<void()> successFunction;
  std::function<void()> failFunction;  // may be empty
};

class AssetLibrary {
public:
  static constexpr const char* LOG_TAG = "AssetLibrary";
  // The file name a bundle of that base name is packaged and downloaded under.
  static std::string bundleFileName(const std::string& baseName) { return baseName + ".dat"; }

  // Queues the bundle and starts it at once when nothing is loading. The path is a packaged file name
  // (a stored copy wins, see FileStorage) or a full http(s) address.
  static void loadAssetSWF(const std::string& path, std::function<void()> onLoaded,
                           std::function<void()> onFailed = nullptr);

  // The asset registered under the name (the latest registration wins), or null.
  static std::shared_ptr<const rt::BundleAsset> getInstance(const std::string& name);
  // A text or XML asset's content; nothing for another kind or an unknown name.
  static std::optional<std::string> getText(const std::string& name);
  // A new bitmap of an image asset on every call; null for another kind or an unknown name.
  static std::shared_ptr<rt::Bitmap> getBitmap(const std::string& name);

  static bool loading();
  static std::size_t queuedCount();
  // The font families bundles named through their "fontdef" entries, in registration order.
  static std::vector<std::string> registeredFonts();

  // Tests: forgets the registry and the queue; a load still running is ignored when it ends.
  static void reset();

private:
  static void startNext();
  static void loaded(std::uint64_t generation, std::shared_ptr<const rt::Bundle> bundle);
  static void failed(std::uint64_t generation, const std::string& why);
  static void finishRunning(bool success);
};

}  // namespace shell
