#include "rt/core/Runtime.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "rt/anim/ClipTicker.h"
#include "rt/anim/Fades.h"
#include "rt/anim/Tweens.h"
#include "rt/bundle/BundleLoader.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Trace.h"
#include "rt/display/Container.h"
#include "rt/display/Stage.h"
#include "rt/render/StageRenderer.h"
#include "rt/sdl/Window.h"
#include "rt/links/LinkOpener.h"
#include "rt/native/Registry.h"
#include "rt/net/Http.h"
#include "rt/sound/Sound.h"
#include "rt/store/LocalStore.h"
#include "rt/text/Fonts.h"

#include "../sound/sdl/MixerLibrary.h"

namespace rt {

namespace {
Runtime* currentRuntime = nullptr;

// The XDG rule: XDG_DATA_HOME counts only as an absolute path (a relative one would be taken against
// whatever folder the program was started in), else $HOME/.local/share. Without either, no folder is
// known to outlast the session, and the player is told so once.
std::filesystem::path defaultDataDirectory(const std::string& applicationId) {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    if (std::filesystem::path(xdg).is_absolute())
      base = xdg;
    else
      logWarning("runtime", std::string("XDG_DATA_HOME (") + xdg + ") is not an absolute path, so it is ignored");
  }
  if (!base.empty()) return base / applicationId;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local" / "share" / applicationId;
  std::error_code ec;
  base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  const std::filesystem::path folder = base / applicationId;
  logWarning("runtime", "neither XDG_DATA_HOME nor HOME is set: progress is kept in " + folder.string() +
                            " and will not survive a restart");
  return folder;
}
}  // namespace

Runtime& Runtime::current() {
  if (!currentRuntime) throw Error("no runtime exists");
  return *currentRuntime;
}

Runtime* Runtime::currentOrNull() { return currentRuntime; }

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)), logSink_(options_.logSink) {
  if (currentRuntime) throw Error("a runtime already exists");
  traceMark("runtime");
  currentRuntime = this;
  systemDomain_ = Domain::create("system");
  dataDirectory_ = options_.dataDirectory.empty() ? defaultDataDirectory(options_.applicationId)
                                                  : options_.dataDirectory;
  std::error_code ec;
  std::filesystem::create_directories(dataDirectory_, ec);
  if (ec) logWarning("runtime", "cannot create data directory " + dataDirectory_.string() + ": " + ec.message());

  loop_ = std::make_unique<Loop>(options_.clock);
  stores_ = std::make_unique<LocalStores>(dataDirectory_);
  http_ = std::make_unique<Http>(*loop_, options_.httpTransport ? options_.httpTransport() : nullptr);
  native_ = std::make_unique<native::Registry>();
  loop_->addSource(native_.get());
  linkOpener_ = std::make_unique<XdgOpenLinkOpener>("xdg-open", loop_.get());
  addPurgeHook([this](Domain& domain) {
    if (sound_) sound_->stopChannelsOf(domain);
  });
  fonts_ = std::make_unique<Fonts>();
  bundles_ = std::make_unique<BundleLoader>(*loop_, *fonts_);
  int w = options_.viewportWidth, h = options_.viewportHeight;
  if (w <= 0 || h <= 0) {
    logWarning("runtime", "stage size " + std::to_string(w) + "x" + std::to_string(h) + " is empty; using 1x1");
    w = std::max(w, 1), h = std::max(h, 1);
  }
  stage_ = std::make_shared<Stage>(*loop_, w, h);
  tweens_ = std::make_unique<Tweens>(*this);
  fades_ = std::make_unique<Fades>(*this);
  clips_ = std::make_unique<ClipTicker>(*this);
  renderer_ = std::make_unique<StageRenderer>();
  if (options_.window) {
    window_ = std::make_unique<sdl::Window>(*stage_, options_.windowTitle, w, h);
    loop_->addSource(window_.get());
    traceMark("window");
  }
  // The mixer only now: opening the window waits for any library load under way, and the sound
  // device is first asked for when a game loads its sounds.
  if (options_.audio) preloadMixer();

  loop_->addFrameHandler(FramePhase::Input, [this] { stage_->processInput(); });
  loop_->addFrameHandler(FramePhase::EnterFrame, [this] { broadcastEnterFrame(); });
  loop_->addFrameHandler(FramePhase::Render, [this] {
    if (!options_.renderFrames && !window_) return;
    // In a window the frame is drawn into the window's own pixels where it can be: presenting then
    // copies nothing, and no second frame's worth of memory is kept.
    bool fresh = false;
    cairo_surface_t* target = window_ ? window_->frameSurface(stage_->viewportWidth(), stage_->viewportHeight(), fresh) : nullptr;
    if (fresh) renderer_->invalidate();
    cairo_surface_t* surface = renderer_->render(*stage_, target);
    if (tracing()) traceMark("drawn " + std::to_string(loop_->frameCount()));
    if (!window_) return;
    window_->present(surface, renderer_->damage());
    if (tracing()) traceMark("presented " + std::to_string(loop_->frameCount()));
  });
}

Runtime::~Runtime() {
  // Work still queued may own a module's last references (its deferred unload): let it go while
  // every service it may touch on the way out is still here.
  loop_->discardPending();
  // The loop holds plain pointers to its sources, so each one is taken off the loop before it is
  // destroyed.
  if (window_) loop_->removeSource(window_.get());
  // The stage goes first so that nothing on it outlives the services it may call from destructors.
  stage_->removeChildren();
  window_.reset();
  renderer_.reset();
  stage_.reset();
  bundles_.reset();
  fonts_.reset();
  if (sound_) loop_->removeSource(sound_.get());
  loop_->removeSource(native_.get());
  sound_.reset();
  native_.reset();
  linkOpener_.reset();
  http_.reset();
  stores_.reset();
  clips_.reset();
  fades_.reset();
  tweens_.reset();
  // The services above were built on the loop, so it outlives them all. The global pointer is
  // cleared after it, so that destructors can still reach the runtime.
  loop_.reset();
  currentRuntime = nullptr;
}

void Runtime::registerEnterFrame(DisplayObject* object) { enterFrame_.push_back(object); }

// Entries are nulled and not erased, since this may be called from a handler during the broadcast,
// and erasing would shift the indexes it goes by. The next broadcast clears them out.
void Runtime::unregisterEnterFrame(const DisplayObject* object) {
  for (auto& entry : enterFrame_)
    if (entry == object) entry = nullptr;
  enterFrameDirty_ = true;
}

void Runtime::broadcastEnterFrame() {
  if (enterFrameDirty_) {
    std::erase(enterFrame_, nullptr);
    enterFrameDirty_ = false;
  }
  // Listeners added during this broadcast wait for the next frame; removed ones are nulled in place.
  std::size_t count = enterFrame_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Read by index each time, because a handler may register an object and make the vector
    // reallocate.
    DisplayObject* object = enterFrame_[i];
    if (!object) continue;
    // Holds the object through its own handlers, which may drop the last other reference to it.
    auto keep = object->weak_from_this().lock();
    if (!keep) continue;
    Event event(events::ENTER_FRAME);
    object->dispatchAtTarget(event);
  }
}

namespace {
// Removes the domain's listeners from the whole tree and takes out the children it owns. An owned
// child goes with everything below it, without being walked; children of other owners stay and are
// searched in turn.
void purgeTree(DisplayObject& object, Domain& domain) {
  object.removeListenersOf(domain);
  if (auto* container = dynamic_cast<Container*>(&object)) {
    // A copy, as removeChild changes the container's own list during the loop.
    auto children = container->children();
    for (auto& child : children) {
      if (child->owner().belongsTo(domain)) {
        container->removeChild(child);
      } else {
        purgeTree(*child, domain);
      }
    }
  }
}
}  // namespace

// The domain is killed first, so that its tags already report it as dead while timers, handlers
// and display objects are removed. The hooks run last.
void Runtime::purgeDomain(Domain& domain) {
  domain.kill();
  loop_->cancelTimersOf(domain);
  loop_->removeFrameHandlersOf(domain);
  purgeTree(*stage_, domain);
  for (auto& hook : purgeHooks_) hook(domain);
}

// Created at the first call, so a program that never asks for sound does not open a device.
// Without the audio option a null sound takes its place.
Sound& Runtime::sound() {
  if (!sound_) {
    sound_ = options_.audio ? createSdlSound() : createNullSound();
    loop_->addSource(sound_.get());
  }
  return *sound_;
}

// The old sound leaves the loop and is stopped before the assignment destroys it.
void Runtime::setSound(std::unique_ptr<Sound> sound) {
  if (sound_) {
    loop_->removeSource(sound_.get());
    sound_->stopAll();
  }
  sound_ = std::move(sound);
  loop_->addSource(sound_.get());
}

void Runtime::setLinkOpener(std::unique_ptr<LinkOpener> opener) { linkOpener_ = std::move(opener); }

// Returns false when there is no runtime; otherwise the result is that of the link opener in use.
bool openExternal(const std::string& url) {
  Runtime* runtime = Runtime::currentOrNull();
  if (!runtime) {
    logWarning("links", "no runtime to open a URL with");
    return false;
  }
  return runtime->linkOpener().open(url);
}

cairo_surface_t* Runtime::renderNow() { return renderer_->render(*stage_); }

}  // namespace rt
