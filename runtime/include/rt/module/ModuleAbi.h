#pragma once
// The entry points every code module exports, with C linkage, and nothing else: the loader finds
// them with dlsym once the module is mapped. Module and runtime share the one runtime library and
// compiler, so runtime types cross as pointers. Each entry point runs with the module's code domain
// current, on the loop thread; an exception thrown out of one refuses the load (or is logged, for
// teardown).
//
// Rules for module code, because the module is unmapped while the process goes on:
//  - Make display objects with rt::make and script/class objects with their create(); keep nothing
//    of the runtime in statics past qv_module_teardown (roots, class objects, callbacks, singletons).
//  - Hand functions to the other side only as rt::Callback or script-object members: those are
//    released before the module is unmapped. Anything else the host keeps must be gone by then.
#include <memory>

#include "rt/display/DisplayObject.h"
#include "rt/value/ClassObject.h"

#define QV_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace rt {
// Changes whenever an entry point's signature or meaning changes; other versions are refused.
constexpr int MODULE_ABI_VERSION = 1;
}  // namespace rt

struct QvModuleInfo {
  int abiVersion;    // rt::MODULE_ABI_VERSION as the module was built
  double frameRate;  // frames per second the module was authored for
  const char* name;  // the module's own name; static text of the module, copied at once
};

// Called first, before any other entry point.
QV_MODULE_EXPORT void qv_module_info(QvModuleInfo* info);
// Makes the module's root display object into *root (the loader places it on the display).
QV_MODULE_EXPORT void qv_module_create_root(std::shared_ptr<rt::DisplayObject>* root);
// The class object of a qualified name into *out; left null when the module has no such class.
QV_MODULE_EXPORT void qv_module_find_class(const char* qualifiedName, std::shared_ptr<rt::ClassObject>* out);
// Drops everything the module holds of the runtime. Called once, on the loop turn after the unload,
// just before the module is unmapped.
QV_MODULE_EXPORT void qv_module_teardown();

namespace rt {
using ModuleInfoFn = void (*)(QvModuleInfo*);
using ModuleCreateRootFn = void (*)(std::shared_ptr<DisplayObject>*);
using ModuleFindClassFn = void (*)(const char*, std::shared_ptr<ClassObject>*);
using ModuleTeardownFn = void (*)();
}  // namespace rt
