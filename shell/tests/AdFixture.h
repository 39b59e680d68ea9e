#pragma once
// The shell started on a headless runtime with the advert back end on a loopback stub, a scripted
// random source, the debug log in the trace ("native QVGameWrapper: ..." lines) and test adapters
// that record what they are asked. One per test; it drops the scheduler with the rest.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BackendStub.h"
#include "ShellFixture.h"
#include "core/RandomSource.h"
#include "qvgamewrapper/adservices/IntersitialAdManager.h"
#include "rt/net/Http.h"

namespace shell::testing {

// An adapter of a network of the test's naming: writes "show <name> <location>" and
// "state <name> <state>" into the trace, then runs the test's reaction, if any.
class RecordingAd : public IntersitialAdBase {
public:
  RecordingAd(std::string name, Trace trace) : IntersitialAdBase(std::move(name)), trace_(std::move(trace)) {}
  void showAd(const std::string& location) override {
    IntersitialAdBase::showAd(location);
    trace_->push_back("show " + networkName + " " + location);
    if (onShow) onShow();
  }
  void receiveGameState(const std::string& state) override { trace_->push_back("state " + networkName + " " + state); }
  std::function<void()> onShow;

private:
  Trace trace_;
};

class AdFixture : public ShellFixture {
public:
  static constexpr const char* DEBUG_PREFIX = "native QVGameWrapper: ";

  explicit AdFixture(rt::RuntimeOptions options = {}) : ShellFixture(std::move(options)) {
    random = std::make_shared<ScriptedRandomSource>();
    ShellServices::current().random = random;
  }

  // The shell's start-up with these settings, the debug log on and the advert hosts at the stub.
  QVGameWrapper& startWith(std::vector<std::pair<std::string, std::string>> settings) {
    settings.push_back({"dbg", "logcat"});
    settings.push_back({"sdb", backend.baseUrl()});
    settings.push_back({"qab", backend.baseUrl()});
    return start(settings);
  }

  std::shared_ptr<RecordingAd> addAd(const std::string& name) {
    auto ad = std::make_shared<RecordingAd>(name, trace);
    IntersitialAdManager::includeAdProvider(ad);
    return ad;
  }

  // Turns the loop until every transfer asked for so far has ended.
  bool settle() {
    return turnUntil(harness.loop(), [&] { return harness.runtime().http().inFlight() == 0; });
  }

  IntersitialAdManager& manager() { return IntersitialAdManager::getInstance(); }

  // The debug lines written since the trace entry at `from`.
  std::vector<std::string> debugLines(std::size_t from = 0) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < trace->size(); ++i)
      if ((*trace)[i].rfind(DEBUG_PREFIX, 0) == 0) out.push_back((*trace)[i].substr(std::string(DEBUG_PREFIX).size()));
    return out;
  }
  bool wroteDebug(const std::string& line, std::size_t from = 0) const {
    for (const std::string& l : debugLines(from))
      if (l == line) return true;
    return false;
  }

  BackendStub backend;
  std::shared_ptr<ScriptedRandomSource> random;
};

}  // namespace shell::testing
