#pragma once
// Loads a game module the way the shell wants it loaded: the file's bytes are read first, then the
// module is loaded from those bytes into a code domain of its own (a child of the system domain), with
// its root placed inside this loader. The loader is a display object: the host puts it on the stage
// and moves or hides it, and with it the module. Owned by the game host; loop thread only. Outcomes
// arrive on later loop turns, never inside load().
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "rt/core/Domain.h"
#include "rt/core/LifeGuard.h"
#include "rt/display/Container.h"
#include "rt/module/Module.h"
#include "rt/module/ModuleLoader.h"

namespace shell {

class LocalLoader : public rt::Container {
public:
  using CompleteHandler = std::function<void(const std::shared_ptr<rt::Module>& module)>;
  // The file could not be read, or its bytes are not a module this runtime can load.
  using IoErrorHandler = std::function<void(const std::string& text)>;
  // The frame rate the module declares, told before any frame of the module runs.
  using FrameRateHandler = std::function<void(double frameRate)>;

  // Why the module file cannot be read (missing, a folder, no access), or an empty text.
  static std::string whyUnreadable(const std::filesystem::path& path);

  LocalLoader();
  ~LocalLoader() override;

  void onComplete(CompleteHandler handler) { onComplete_ = std::move(handler); }
  void onIoError(IoErrorHandler handler) { onIoError_ = std::move(handler); }
  void onFrameRate(FrameRateHandler handler) { onFrameRate_ = std::move(handler); }
  // The module's uncaught errors, from its load on.
  void onUncaughtError(rt::Domain::ErrorSink sink) { uncaughtErrors_ = std::move(sink); }
  void removeListeners();

  void load(const std::filesystem::path& path);
  // The module of the completed load; null before and after unloadAndStop.
  std::shared_ptr<rt::Module> module() const;
  // Logical unload now (safe inside the module's own call), physical on a later turn.
  void unloadAndStop();

private:
  void loadModule(const std::filesystem::path& path);

  std::unique_ptr<rt::ModuleLoader> loader_;
  CompleteHandler onComplete_;
  IoErrorHandler onIoError_;
  FrameRateHandler onFrameRate_;
  rt::Domain::ErrorSink uncaughtErrors_;
  // Tells the posted byte read that this loader was stopped or replaced meanwhile.
  rt::LifeGuard generation_;
};

}  // namespace shell
