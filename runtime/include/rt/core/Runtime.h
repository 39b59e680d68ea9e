#pragma once
// All of the runtime's state for one run: loop, stage, fonts, renderer, window, domains and log sink.
// Built by the shell's main or by a test; exactly one exists at a time and it is reachable through
// current() from both the shell and code modules (the runtime is one shared library).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/CHandles.h"
#include "rt/core/Domain.h"
#include "rt/core/Log.h"
#include "rt/loop/Loop.h"

namespace rt {

class Stage;
class Fonts;
class StageRenderer;
class DisplayObject;
class LocalStores;
class Tweens;
class Fades;
class ClipTicker;
class Sound;
class LinkOpener;
class Http;
class HttpTransport;
class BundleLoader;
namespace native { class Registry; }
namespace sdl { class Window; }

struct RuntimeOptions {
  // Null: the real steady clock.
  std::shared_ptr<Clock> clock;
  int viewportWidth = 1024;
  int viewportHeight = 600;
  // Open a real window (needs a display); otherwise frames render to an off-screen surface.
  bool window = false;
  std::string windowTitle = "Lumvar";
  // Names the data directory ($XDG_DATA_HOME/<applicationId>/) unless dataDirectory is set.
  std::string applicationId = "lumvar";
  std::filesystem::path dataDirectory;
  // Open the sound device (the program does); tests and the harness stay silent with the null device.
  bool audio = false;
  // Where log lines go from the first one on (the constructor's too); null: standard error.
  LogSink logSink;
  // Builds the HTTP transport (tests pass a fake); null: libcurl.
  std::function<std::unique_ptr<HttpTransport>()> httpTransport;
  // Skip drawing frames entirely (logic-only tests); rendering on demand still works.
  bool renderFrames = true;
};

class Runtime {
public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();

  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& current();
  static Runtime* currentOrNull();

  const RuntimeOptions& options() const { return options_; }
  Loop& loop() { return *loop_; }
  Stage& stage() { return *stage_; }
  const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
  Fonts& fonts() { return *fonts_; }
  StageRenderer& renderer() { return *renderer_; }
  sdl::Window* window() { return window_.get(); }
  Tweens& tweens() { return *tweens_; }
  Fades& fades() { return *fades_; }
  ClipTicker& clips() { return *clips_; }
  const std::filesystem::path& dataDirectory() const { return dataDirectory_; }
  // Named local stores, kept in the data directory.
  LocalStores& stores() { return *stores_; }
  Http& http() { return *http_; }
  // Art-only bundles (zip + manifest + scene), loaded through the loop.
  BundleLoader& bundles() { return *bundles_; }
  // The sound device, opened when first asked for: opening it takes long (the mixer library, the
  // audio system's search for a device), and nothing needs it before a game loads its sounds.
  Sound& sound();
  // Replaces the sound device (tests put a recording one in); playbacks of the old one stop.
  void setSound(std::unique_ptr<Sound> sound);
  native::Registry& native() { return *native_; }
  LinkOpener& linkOpener() { return *linkOpener_; }
  void setLinkOpener(std::unique_ptr<LinkOpener> opener);

  // The domain of the shell and the runtime itself; parent of every loaded module's domain.
  const std::shared_ptr<Domain>& systemDomain() const { return systemDomain_; }
  std::shared_ptr<Domain> currentDomain() const { return currentDomain_ ? currentDomain_ : systemDomain_; }
  void setCurrentDomain(std::shared_ptr<Domain> domain) { currentDomain_ = std::move(domain); }

  const LogSink& logSink() const { return logSink_; }
  void setLogSink(LogSink sink) { logSink_ = std::move(sink); }

  // Objects with enter-frame listeners get the event every frame, on display or not.
  // Display objects call these from their listener bookkeeping and destructor.
  void registerEnterFrame(DisplayObject* object);
  void unregisterEnterFrame(const DisplayObject* object);

  // Unloading a code domain: it is killed, its timers and frame handlers cancelled, its listeners
  // taken off every object on the stage and the objects it made detached; services that keep their
  // own registrations (tweens, sound, clips) add their part with addPurgeHook.
  using PurgeHook = std::function<void(Domain&)>;
  void addPurgeHook(PurgeHook hook) { purgeHooks_.push_back(std::move(hook)); }
  void purgeDomain(Domain& domain);

  // Renders the stage now into the current frame surface.
  cairo_surface_t* renderNow();

private:
  void broadcastEnterFrame();

  RuntimeOptions options_;
  LogSink logSink_;
  std::shared_ptr<Domain> systemDomain_;
  std::shared_ptr<Domain> currentDomain_;
  std::filesystem::path dataDirectory_;
  std::unique_ptr<Loop> loop_;
  std::unique_ptr<LocalStores> stores_;
  std::unique_ptr<Http> http_;
  std::unique_ptr<BundleLoader> bundles_;
  std::unique_ptr<Sound> sound_;
  std::unique_ptr<native::Registry> native_;
  std::unique_ptr<LinkOpener> linkOpener_;
  std::unique_ptr<Fonts> fonts_;
  std::shared_ptr<Stage> stage_;
  std::unique_ptr<StageRenderer> renderer_;
  std::unique_ptr<sdl::Window> window_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Fades> fades_;
  std::unique_ptr<ClipTicker> clips_;
  std::vector<DisplayObject*> enterFrame_;
  std::vector<PurgeHook> purgeHooks_;
  bool enterFrameDirty_ = false;
};

}  // namespace rt
