#pragma once
// Reads art-only bundles (zip archives, see rt/bundle/BundleFormat.h) from a path or from bytes, checks
// the whole bundle, and only then registers its fonts and hands over the root object. Outcomes arrive
// on a later loop turn, never inside the call that asked, through the domain that asked. Owned by
// whoever loads bundles (the shell's asset library); used only on the loop thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "rt/bundle/Bundle.h"
#include "rt/core/LifeGuard.h"

namespace rt {

class Fonts;
class Loop;

struct BundleLimits {
  // The archive's own size and the sum of every entry it inflates.
  std::uint64_t maxBundleBytes = 64ull << 20;
  // One inflated entry.
  std::uint64_t maxEntryBytes = 64ull << 20;
};

struct BundleCallbacks {
  std::function<void(std::shared_ptr<const Bundle>)> onLoaded;
  // A readable text that starts with "bundle <name>: ".
  std::function<void(const std::string& message)> onError;
};

// Reads and checks a whole bundle without registering anything. Sizes are checked before anything is
// inflated and no entry is read past the limits. Throws rt::Error ("bundle <name>: ...").
std::shared_ptr<Bundle> readBundle(const std::string& name, std::span<const std::uint8_t> bytes,
                                   const BundleLimits& limits = {});

// Whether a load registers every font of the bundle (the launcher's, the splash's) or leaves that to
// the caller, which registers the ones it names with registerFont (the asset library's bundles).
enum class BundleFonts { RegisterAll, LeaveToCaller };

class BundleLoader {
public:
  // The loop and fonts (the Runtime's) must outlive the loader.
  BundleLoader(Loop& loop, Fonts& fonts, BundleLimits limits = {});
  ~BundleLoader();
  BundleLoader(const BundleLoader&) = delete;
  BundleLoader& operator=(const BundleLoader&) = delete;

  // The bundle is named after the file. A file over the bundle limit is refused unread.
  void load(const std::filesystem::path& path, BundleCallbacks callbacks,
            BundleFonts fonts = BundleFonts::RegisterAll);
  void loadBytes(std::string name, std::vector<std::uint8_t> bytes, BundleCallbacks callbacks,
                 BundleFonts fonts = BundleFonts::RegisterAll);
  // Registers a font asset of a loaded bundle under its family. Throws rt::Error when it cannot.
  void registerFont(const BundleAsset& asset);

  const BundleLimits& limits() const { return limits_; }

private:
  struct Request;
  void finish(Request& request);
  void registerFont(const BundleAsset& asset, const std::string& errorPrefix);

  Loop& loop_;
  Fonts& fonts_;
  BundleLimits limits_;
  // Posted work watches this, so a loader destroyed first makes it a no-op.
  LifeGuard lifeGuard_;
};

}  // namespace rt
