/*
 * Loads asset bundles one at a time from a queue and registers their named assets in a single
 * registry, which the lookups read. loadAssetSWF queues a request and startNext fetches it by
 * download or from a file; the load ends in loaded or failed, and both go through finishRunning,
 * which runs the caller's callback and starts the next. Everything is kept in one static State
 * without a lock. Its generation number ties each load to the state it began in, so that results
 * from before a reset are ignored.
 */
#include "assets/AssetLibrary.h"

#include <deque>
#include <exception>
#include <filesystem>
#include <map>

#include "assets/FileStorage.h"
#include "core/AppFiles.h"
#include "core/DebugLog.h"
#include "core/ShellServices.h"
#include "rt/bundle/BundleLoader.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/net/Http.h"
#include "rt/text/TextUtil.h"

namespace shell {

namespace {

// Holding the bundle keeps it in memory as long as one of its names is registered; index is the
// asset's place in bundle->assets().
struct Registered {
  std::shared_ptr<const rt::Bundle> bundle;
  std::size_t index = 0;
};

struct State {
  std::map<std::string, Registered> registry;
  std::deque<AssetQue> queue;
  // Stays true from the first start until the queue has run dry, callbacks included. The request
  // being loaded is in current, no longer in queue.
  bool running = false;
  AssetQue current;
  std::vector<std::string> fonts;
  // Bumped by reset(), so a load that ends afterwards is dropped.
  std::uint64_t generation = 1;
};

State& state() {
  static State s;
  return s;
}

// The bundle's name for messages: the last segment of an address, without its query.
std::string addressFileName(const std::string& url) {
  // The query is cut first because it may hold slashes itself: "a/pack.bin?v=x/y" gives
  // "pack.bin".
  std::string path = url.substr(0, url.find_first_of("?#"));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A throwing callback is logged and goes no further. Otherwise finishRunning would be left early,
// running would stay true and the queued bundles would never start.
void callReporting(const std::function<void()>& fn, const char* what) {
  if (!fn) return;
  try {
    fn();
  } catch (const std::exception& e) {
    rt::logError(AssetLibrary::LOG_TAG, std::string("the ") + what + " of a bundle load failed: " + e.what());
  }
}

}  // namespace

void AssetLibrary::loadAssetSWF(const std::string& path, std::function<void()> onLoaded,
                                std::function<void()> onFailed) {
  State& s = state();
  s.queue.push_back(AssetQue{path, std::move(onLoaded), std::move(onFailed)});
  if (!s.running) {
    // Set before startNext so that a later request only joins the queue; finishRunning gets to it
    // in turn.
    s.running = true;
    startNext();
  }
}

// The queue must not be empty: both callers make sure of it before the front is taken.
void AssetLibrary::startNext() {
  State& s = state();
  s.current = std::move(s.queue.front());
  s.queue.pop_front();
  const std::uint64_t generation = s.generation;
  const std::string path = FileStorage::getFilePath(s.current.filePath);
  rt::Runtime& runtime = rt::Runtime::current();
  rt::BundleCallbacks callbacks{
      [generation](std::shared_ptr<const rt::Bundle> bundle) { loaded(generation, std::move(bundle)); },
      [generation](const std::string& message) { failed(generation, message); }};
  if (rt::isWebAddress(path)) {
    const std::string name = addressFileName(path);
    // A bundle of megabytes on a slow link outlasts any fixed total time: only a stall ends it.
    runtime.http().download(
        path, rt::HttpCallbacks{
                  .onReply =
                      [generation, name, callbacks](const rt::HttpResponse& reply) {
                        // loaded() would drop a stale bundle too, but checking here spares copying
                        // and parsing its bytes.
                        if (generation != state().generation) return;
                        std::vector<std::uint8_t> bytes(reply.body.begin(), reply.body.end());
                        rt::Runtime::current().bundles().loadBytes(name, std::move(bytes), callbacks,
                                                                   rt::BundleFonts::LeaveToCaller);
                      },
                  .onError =
                      [generation, name](const rt::HttpError& error) {
                        failed(generation, "bundle " + name + ": the download failed: " + error.message);
                      },
                  .callerWarns = true});
    return;
  }
  std::filesystem::path file = path;
  if (file.is_relative()) file = AppFiles::resolve(path);
  runtime.bundles().load(file, std::move(callbacks), rt::BundleFonts::LeaveToCaller);
}

void AssetLibrary::loaded(std::uint64_t generation, std::shared_ptr<const rt::Bundle> bundle) {
  State& s = state();
  if (generation != s.generation) return;
  std::vector<std::string> fontNames;
  const auto& assets = bundle->assets();
  for (std::size_t i = 0; i < assets.size(); ++i) {
    if (!assets[i].name) continue;
    const std::string& name = *assets[i].name;
    if (auto at = name.find("fontdef"); at != std::string::npos && name.size() >= 7 &&
                                        name.compare(name.size() - 7, 7, "fontdef") == 0) {
      std::string fontName = name;
      fontName.replace(at, 7, "swf");
      fontNames.push_back(std::move(fontName));
    }
    // A name seen before is overwritten, so the bundle loaded last wins. Assets handed out earlier
    // stay valid, as their holders share the old bundle.
    s.registry[name] = Registered{bundle, i};
  }
  // Only a face that a "fontdef" entry names becomes usable by text fields; any other font in the
  // bundle stays an asset.
  for (const std::string& fontName : fontNames) {
    // Done after the loop because the font may come later in the bundle than the entry naming it:
    // "title_fontdef" asks for the font asset "title_swf". An entry whose font is missing is
    // skipped.
    auto asset = getInstance(fontName);
    if (!asset || asset->kind != rt::AssetKind::Font) continue;
    try {
      rt::Runtime::current().bundles().registerFont(*asset);
    } catch (const std::exception& e) {
      // A font that cannot be registered costs only itself: the rest go on and the load still
      // counts as a success.
      rt::logWarning(LOG_TAG, std::string("the font ") + fontName + " could not be registered: " + e.what());
      continue;
    }
    s.fonts.push_back(asset->family);
  }
  finishRunning(true);
}

void AssetLibrary::failed(std::uint64_t generation, const std::string& why) {
  if (generation != state().generation) return;
  rt::logWarning(LOG_TAG, why);
  finishRunning(false);
}

void AssetLibrary::finishRunning(bool success) {
  State& s = state();
  // The request is taken out of the state before its callback runs, since the callback may queue
  // more bundles or call reset(), which overwrites the state.
  AssetQue done = std::move(s.current);
  s.current = {};
  const std::uint64_t generation = s.generation;
  if (success)
    callReporting(done.successFunction, "success callback");
  else
    callReporting(done.failFunction, "failure callback");
  // The callback may have called reset() and begun a new load. Going on would then clear running
  // under that load or start a second one beside it, so the old chain stops here.
  if (generation != s.generation) return;
  if (s.queue.empty())
    s.running = false;
  else
    startNext();
}

std::shared_ptr<const rt::BundleAsset> AssetLibrary::getInstance(const std::string& name) {
  State& s = state();
  auto found = s.registry.find(name);
  if (found == s.registry.end()) return nullptr;
  const Registered& r = found->second;
  // Shares ownership of the bundle, so the asset lives as long as the caller holds it.
  return std::shared_ptr<const rt::BundleAsset>(r.bundle, &r.bundle->assets()[r.index]);
}

std::optional<std::string> AssetLibrary::getText(const std::string& name) {
  auto asset = getInstance(name);
  // No value means an unknown name or another kind of asset; an empty text asset still gives an
  // empty string.
  if (!asset || (asset->kind != rt::AssetKind::Text && asset->kind != rt::AssetKind::Xml)) return std::nullopt;
  return asset->text;
}

std::shared_ptr<rt::Bitmap> AssetLibrary::getBitmap(const std::string& name) {
  auto asset = getInstance(name);
  if (!asset || asset->kind != rt::AssetKind::Image || !asset->image) return nullptr;
  return rt::make<rt::Bitmap>(asset->image, true);
}

bool AssetLibrary::loading() { return state().running; }
// Leaves out the bundle being loaded: with three requested and the first in progress it gives 2.
std::size_t AssetLibrary::queuedCount() { return state().queue.size(); }
std::vector<std::string> AssetLibrary::registeredFonts() { return state().fonts; }

void AssetLibrary::reset() {
  State& s = state();
  // A fresh State starts at 1 again, so the number is carried over: a load begun in generation 1
  // ends after the reset to 2 and no longer matches. The callbacks of running and queued loads are
  // dropped without being called.
  const std::uint64_t next = s.generation + 1;
  s = State{};
  s.generation = next;
}

const ShellServices::Registration resetRegistered{"AssetLibrary", ShellServices::ResetStage::Managers,
                                                  &AssetLibrary::reset};

}  // namespace shell
