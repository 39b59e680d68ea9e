#pragma once
// A shared library that the runtime opens when one of its features is first used rather than at
// process start, so that runs which never use it (headless runs, tests) do not load it and what it
// brings along. Used only by backends, on the loop thread.
#include <string>

namespace rt {

class LazyLibrary {
public:
  // `soname` is the library's run-time name ("libSDL2_mixer-2.0.so.0").
  explicit LazyLibrary(const char* soname) : soname_(soname) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // Starts opening a library on the runtime's preloading thread, so that its loading (mapping it and
  // what it brings along, binding their symbols) goes on beside the start-up instead of in it. An
  // open() meanwhile waits for that load to end and then finds the library loaded. Any thread.
  static void openSoon(const char* soname);

  // Opens the library once; false (with the reason in error()) when it cannot be opened.
  bool open();
  // A symbol of the opened library, or null (with the reason in error()).
  void* symbol(const char* name);
  const std::string& error() const { return error_; }

  // Resolves `name` into `fn`; false when the library or the symbol is missing.
  template <class F>
  bool resolve(F& fn, const char* name) {
    fn = reinterpret_cast<F>(symbol(name));
    return fn != nullptr;
  }

private:
  const char* soname_;
  void* handle_ = nullptr;
  bool tried_ = false;
  std::string error_;
};

}  // namespace rt
