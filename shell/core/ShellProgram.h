#pragma once
// The launched program's shell on its runtime: the stage laid out as the app is authored, the window's
// icon, the desktop's native extensions, the game module to load, the run's services and the entry
// object. The program's main builds it, and so do the benches that measure what the program runs, so
// both run one shell. Built after the runtime and destroyed before it, one at a time (the shell keeps
// its state in statics); loop thread only.
#include <memory>
#include <optional>
#include <string>

#include "qvgamewrapper/QVGameWrapper.h"

namespace rt {
class Runtime;
}

namespace shell {

class ShellProgram {
public:
  // The screen the app is laid out for.
  static constexpr int AUTHORED_WIDTH = 1024;
  static constexpr int AUTHORED_HEIGHT = 600;

  // Installs everything but the entry object. A game module that cannot be loaded does not end the
  // run (the console shows the error, as on a device), except a headless one, which nobody watches:
  // that one stops the loop.
  ShellProgram(rt::Runtime& runtime, const std::string& gameModule, bool headless);
  ~ShellProgram();
  ShellProgram(const ShellProgram&) = delete;
  ShellProgram& operator=(const ShellProgram&) = delete;

  // Puts the entry object on the stage, which runs the shell's start-up.
  void start(ApplicationDescriptor descriptor);
  // Leaves nothing of the app in statics (the destructor does it too, however the run ended): left
  // there past the runtime, it would reach for services that are gone. What the stores hold reaches
  // the disk. Only the first call acts.
  void teardown();

  const std::shared_ptr<QVGameWrapper>& wrapper() const { return teardown_.wrapper; }
  // Why the game module could not be loaded, the first time it could not.
  const std::optional<std::string>& gameLoadFailure() const { return gameLoadFailure_; }

private:
  // A member of its own, so that it also runs when the constructor fails half-way.
  struct Teardown {
    rt::Runtime& runtime;
    std::shared_ptr<QVGameWrapper> wrapper;
    bool done = false;

    ~Teardown() { now(); }
    void now();
  };

  // Declared first, so that the load-failure handler's target outlives the teardown that removes it.
  std::optional<std::string> gameLoadFailure_;
  Teardown teardown_;
};

}  // namespace shell
