#pragma once
// Ends the loop when the process is asked to stop (SIGTERM, SIGINT, SIGHUP), so that a run stopped
// from outside takes the same way out as one whose window was closed: the loop returns and the
// program shuts down and flushes as usual. The signal handler only sets a flag; the loop notices it
// at its next poll. One per process; installed by the program's main, loop thread only.
#include <string>

#include "rt/loop/Loop.h"

namespace rt {

class StopSignals : public LoopSource {
public:
  explicit StopSignals(Loop& loop);
  // Puts the earlier dispositions back.
  ~StopSignals() override;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that stopped the loop, or 0.
  int received() const { return received_; }
  // "terminated", "interrupted" or "hung up"; empty while none came.
  std::string reason() const;

  // Implements LoopSource.
  void poll() override;
  // A signal may come while the loop sleeps; it is seen within this many milliseconds.
  double nextDeadlineMs() const override { return 100; }

private:
  Loop& loop_;
  int received_ = 0;
};

}  // namespace rt
