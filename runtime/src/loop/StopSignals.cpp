/*
 * Turns SIGTERM, SIGINT and SIGHUP into a stop of the loop: the handler only stores the signal
 * number, and poll() later logs it and stops the loop. The handlers belong to the whole process,
 * so one instance may exist at a time, and its end restores the previous ones.
 */
#include "rt/loop/StopSignals.h"

#include <csignal>

#include "rt/core/Error.h"
#include "rt/core/Log.h"

namespace rt {

namespace {

constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
volatile std::sig_atomic_t pendingSignal = 0;
bool installed = false;
struct sigaction previous[3];

// Logging or stopping the loop is not allowed in signal context; a sig_atomic_t store is.
extern "C" void noteSignal(int signal) { pendingSignal = signal; }

}  // namespace

StopSignals::StopSignals(Loop& loop) : loop_(loop) {
  if (installed) throw Error("stop signals are already handled in this process");
  pendingSignal = 0;
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking wait returns at once and the loop polls.
  action.sa_flags = 0;
  for (int i = 0; i < 3; ++i) sigaction(SIGNALS[i], &action, &previous[i]);
  installed = true;
}

StopSignals::~StopSignals() {
  for (int i = 0; i < 3; ++i) sigaction(SIGNALS[i], &previous[i], nullptr);
  installed = false;
}

std::string StopSignals::reason() const {
  switch (received_) {
    case 0: return "";
    case SIGTERM: return "terminated";
    case SIGINT: return "interrupted";
    case SIGHUP: return "hung up";
    default: return "signal " + std::to_string(received_);
  }
}

void StopSignals::poll() {
  const int signal = pendingSignal;
  // The first signal seen fixes reason(); later ones are ignored.
  if (!signal || received_) return;
  received_ = signal;
  logInfo("runtime", "asked to stop (" + reason() + "); shutting down");
  loop_.stop();
}

}  // namespace rt
