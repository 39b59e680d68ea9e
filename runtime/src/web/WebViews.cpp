/*
 * Picks the view that shows web pages: one from a separately loaded backend library when the
 * runtime has a window, otherwise a headless one. The outcome of loading sits in one process-wide
 * record, so every later call reuses the entry point or the error.
 */
#include "rt/web/WebViews.h"

#include <dlfcn.h>

#include <filesystem>

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/web/HeadlessWebView.h"

namespace rt {

namespace {

constexpr const char* LOG_TAG = "WebView";

// The backend stays loaded for the rest of the process once opened: GTK cannot be shut down and started
// again, and its widgets may outlive one runtime in a test process.
struct Backend {
  bool tried = false;
  MakeWindowedWebViewFn make = nullptr;
  std::string error;
  bool fallbackLogged = false;
};

Backend& backend() {
  static Backend instance;
  return instance;
}

std::filesystem::path runtimeLibraryDirectory() {
  Dl_info info{};
  // An address inside this code tells which binary holds it, so the backend is looked for beside
  // that binary and not in the working directory.
  if (dladdr(reinterpret_cast<void*>(&makeWebView), &info) == 0 || !info.dli_fname) return {};
  return std::filesystem::path(info.dli_fname).parent_path();
}

void openBackend(Backend& b) {
  // Set before the outcome is known, so a failed load is not tried again.
  b.tried = true;
  const std::filesystem::path path = runtimeLibraryDirectory() / WEB_VIEW_BACKEND_LIBRARY;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    b.error = reason ? reason : "cannot open " + path.string();
    return;
  }
  b.make = reinterpret_cast<MakeWindowedWebViewFn>(dlsym(handle, WEB_VIEW_BACKEND_ENTRY));
  if (!b.make) b.error = path.string() + " has no entry point " + WEB_VIEW_BACKEND_ENTRY;
}

}  // namespace

std::shared_ptr<WebView> makeWebView(Runtime& runtime) {
  if (runtime.window()) {
    Backend& b = backend();
    if (!b.tried) openBackend(b);
    // A copy, so that one view's failure does not replace the stored load error.
    std::string error = b.error;
    if (b.make) {
      std::shared_ptr<WebView> view;
      if (b.make(&runtime, &view, &error) && view) return view;
    }
    if (!b.fallbackLogged) {
      b.fallbackLogged = true;
      logWarning(LOG_TAG, "web pages cannot be shown in the window here (" + error +
                              "); they are fetched without being shown");
    }
  }
  return std::make_shared<HeadlessWebView>(runtime.http(), runtime.loop());
}

}  // namespace rt
