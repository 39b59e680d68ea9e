#pragma once
// One loaded code module: its mapping (a sealed memfd opened through /proc/self/fd), its code domain
// with its own statics, its root and its entry points. Made by ModuleLoader, held by the host through
// shared_ptr; dropping the last one unloads it. Called only on the loop thread.
//
// Unloading is logical at once and physical on a later loop turn, so that no code of the module is on
// the stack when it is unmapped. Physical unload tears the module down, purges its domain again,
// releases its callbacks and script members, and unmaps it only when no tag of its domain is left
// (display objects, listeners, timers, posted work). Whatever still holds one after a few turns keeps
// the code mapped for good, with an error logged: that is a fault of whoever holds it, and unmapping
// would turn it into a jump into unmapped code.
#include <memory>
#include <string>

#include "rt/core/Domain.h"

namespace rt {

class ClassObject;
class DisplayObject;
class ModuleLoader;
class Runtime;

class Module {
public:
  enum class State {
    Loaded,     // running
    Unloading,  // logically gone, still mapped until the next turns
    Closed,     // unmapped
    Leaked,     // left mapped: something of it outlived the unload
  };

  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The file name, or the label given with the bytes.
  const std::string& sourceName() const;
  // From qv_module_info.
  const std::string& name() const;
  double frameRate() const;
  const std::shared_ptr<Domain>& domain() const;

  // The root made by qv_module_create_root; null once unloaded.
  std::shared_ptr<DisplayObject> root() const;
  // A class object in this module's domain; null when it has none of that name or is unloaded.
  std::shared_ptr<ClassObject> findClass(const std::string& qualifiedName) const;

  State state() const;
  bool loaded() const { return state() == State::Loaded; }
  // "/proc/self/fd/N", valid while mapped; and the memfd's name as /proc/self/maps shows it.
  const std::string& mappedPath() const;
  const std::string& memfdName() const;

  // The module's uncaught errors (frame ticks, listeners, timers). The sink runs with the domain that
  // was current when it was set; without one, errors go to the system domain.
  void setErrorSink(Domain::ErrorSink sink);

  // Logical unload now: the domain is killed and purged and the root detached; nothing of the module
  // runs any more. Safe to call from inside the module's own call. Repeated calls do nothing.
  void unload();

  struct Image;  // the mapping, shared with the loop task that unmaps it

private:
  friend class ModuleLoader;
  explicit Module(std::shared_ptr<Image> image) : image_(std::move(image)) {}

  std::shared_ptr<Image> image_;
};

}  // namespace rt
