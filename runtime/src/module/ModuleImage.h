#pragma once
// The mapping behind a Module: memfd, dlopen handle, domain, entry points and the unload steps.
// Shared by the Module handle and the loop task that unmaps it; private to the module loader.
#include <memory>
#include <string>

#include "rt/core/Domain.h"
#include "rt/module/Module.h"
#include "rt/module/ModuleAbi.h"

namespace rt {

struct Module::Image : std::enable_shared_from_this<Module::Image> {
  // Turns after the first unmapping attempt during which straggling tags (work posted by the module
  // before it died, a dispatch snapshot) may still go away by themselves.
  static constexpr int UNMAP_TURNS = 3;

  ~Image();

  // "module <source name>: "
  std::string prefix() const { return "module " + sourceName + ": "; }
  void setErrorSink(Domain::ErrorSink sink);
  // Kills and purges the domain, detaches the root and schedules the physical unload.
  void unloadLogically();
  // One attempt at the physical unload (a loop task).
  void unmapStep();

  std::string sourceName;
  std::string name;
  std::string memfdName;
  std::string path;
  double frameRate = 0;
  int fd = -1;
  void* handle = nullptr;
  std::shared_ptr<Domain> domain;
  ModuleFindClassFn findClass = nullptr;
  ModuleTeardownFn teardown = nullptr;
  // An entry point past the ABI check ran: the module owes a teardown.
  bool entered = false;
  // Kept until the physical unload, so that it is never destroyed while module code is running.
  std::shared_ptr<DisplayObject> root;
  State state = State::Loaded;
  bool tornDown = false;
  int unmapAttempts = 0;

private:
  void schedule();
  void tearDown();
  void close();
};

}  // namespace rt
