#pragma once
// The public `log` of the app controller, the game host and the banner advert: a line and a level
// (0 by default, 2 for errors). It does nothing until the desktop console puts its own function there.
#include <functional>
#include <string>

namespace shell {

using LogFn = std::function<void(const std::string& text, int level)>;

struct LogFunction {
  LogFn fn;

  void operator()(const std::string& text, int level = 0) const {
    if (fn) fn(text, level);
  }
  LogFunction& operator=(LogFn f) {
    fn = std::move(f);
    return *this;
  }
};

}  // namespace shell
