#pragma once
// A headless runtime on the manual clock with the back-end stub, the descriptor settings pointing the
// shell's online services at it, and the debug lines captured. The stub answers on real sockets, so
// pump() turns the loop without moving the manual clock until what the test waits for has arrived.
// One per test (or per table row); it undoes every static it set.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BackendStub.h"
#include "ShellFixture.h"
#include "bridges/referral/ReferralExtension.h"
#include "bridges/xido/XIDO.h"
#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "rt/net/Http.h"
#include "rt/testing/Harness.h"

namespace shell::testing {

class OnlineFixture {
public:
  using Settings = std::vector<std::pair<std::string, std::string>>;

  // The runtime's options go to the harness (a test may wrap the HTTP transport).
  explicit OnlineFixture(const Settings& extra = {}, rt::RuntimeOptions options = {})
      : harness(1024, 600, std::move(options)) {
    setDebugWriter([this](const std::string& line) { debug.push_back(line); });
    loadSettings(extra);
  }
  ~OnlineFixture() { ShellServices::resetAll(); }

  // The stub's addresses and the extra settings, with the application id com.quorvel.lumvar.
  void loadSettings(const Settings& extra) {
    Settings settings = backend.settings();
    settings.insert(settings.end(), extra.begin(), extra.end());
    ALSettings::loadXML(ShellFixture::descriptor(settings));
  }

  // Turns the loop at least once (the manual clock stands still) until done() holds; false after
  // maxTurns turns.
  bool pump(const std::function<bool()>& done, int maxTurns = 5000) {
    harness.loop().runOnce();
    return rt::testing::pumpUntil(harness.loop(), done, maxTurns);
  }
  // Turns the loop for a while (a turn rests a millisecond), for what must not happen.
  void pumpFor(int turns) {
    pump([] { return false; }, turns);
  }
  // Until nothing is in flight any more.
  bool settle(int maxTurns = 5000) {
    return pump([this] { return harness.runtime().http().inFlight() == 0; }, maxTurns);
  }

  bool debugged(const std::string& line) const {
    for (const std::string& l : debug)
      if (l == line) return true;
    return false;
  }

  BackendStub backend;  // declared first: the runtime (the client) goes before the server
  rt::testing::Harness harness;
  std::vector<std::string> debug;
};

}  // namespace shell::testing
