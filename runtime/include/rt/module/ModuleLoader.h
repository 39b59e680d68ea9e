#pragma once
// Loads a code module from a file or from bytes into a fresh code domain, a child of the system
// domain. One load at a time per loader: load() only queues the work, and completion or failure
// arrives on a later loop turn, never inside load(). A refused module leaves nothing behind (no
// root placed, no registration of its domain alive). Owned by the host; destroying the loader, or
// unload(), cancels a pending load and unloads its module. Called only on the loop thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "rt/core/Domain.h"
#include "rt/module/Module.h"

namespace rt {

class Container;
class Runtime;

struct ModuleLoadError {
  enum class Kind {
    Io,       // the file could not be read
    Refused,  // not a loadable module: dlopen failed, an entry point is missing, another ABI, no root
  };
  Kind kind;
  // Readable, beginning with "module <source name>: ".
  std::string text;
};

class ModuleLoader {
public:
  using LoadedHandler = std::function<void(const std::shared_ptr<Module>& module)>;
  using ErrorHandler = std::function<void(const ModuleLoadError& error)>;

  struct Options {
    // The module's root is added here while it loads, before completion is reported.
    std::shared_ptr<Container> parent;
    // The module's uncaught errors; see Module::setErrorSink.
    Domain::ErrorSink errorSink;
    // Asked about the module's bytes once they are sealed in its memory file, before anything of
    // them runs (a downloaded module's signature): a non-empty answer refuses the load with it.
    std::function<std::string(std::span<const std::uint8_t>)> check;
    // Told the frame rate the module declares as soon as it is read, before its root is made and so
    // before any frame of the module runs: a host that gives the display the module's rate does it
    // here, so that the module's first frame already sees its own rate.
    std::function<void(double frameRate)> onFrameRate;
  };

  explicit ModuleLoader(Runtime& runtime);
  ~ModuleLoader();
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  // Each runs in the domain current when it was set; setting one replaces the previous.
  void onLoaded(LoadedHandler handler);
  void onError(ErrorHandler handler);

  // A new load replaces whatever this loader had: the pending load is cancelled, the module unloaded.
  void load(const std::filesystem::path& path, Options options = {});
  void loadBytes(std::vector<std::uint8_t> bytes, std::string sourceName, Options options = {});

  bool loading() const { return pending_ != nullptr; }
  // The module of the last completed load; null before, after unload() and after a failure.
  const std::shared_ptr<Module>& module() const { return module_; }
  void unload();

  struct Pending;

private:
  void start(std::shared_ptr<Pending> pending);
  static void run(const std::shared_ptr<Pending>& pending);
  static void fail(const std::shared_ptr<Pending>& pending, ModuleLoadError error);

  Runtime& runtime_;
  LoadedHandler onLoaded_;
  DomainTag onLoadedTag_;
  ErrorHandler onError_;
  DomainTag onErrorTag_;
  std::shared_ptr<Pending> pending_;
  std::shared_ptr<Module> module_;
};

}  // namespace rt
