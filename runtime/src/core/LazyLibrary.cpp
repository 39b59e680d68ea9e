#include "LazyLibrary.h"

#include <dlfcn.h>

namespace rt {

bool LazyLibrary::open() {
  if (handle_) return true;
  if (tried_) return false;
  tried_ = true;
  // Kept open for the rest of the process: its code may be running on its own threads (audio).
  handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* reason = dlerror();
    error_ = std::string(soname_) + ": " + (reason ? reason : "cannot be opened");
  }
  return handle_ != nullptr;
}

void* LazyLibrary::symbol(const char* name) {
  if (!open()) return nullptr;
  dlerror();
  void* found = dlsym(handle_, name);
  if (!found) error_ = std::string(soname_) + " has no " + name;
  return found;
}

}  // namespace rt
