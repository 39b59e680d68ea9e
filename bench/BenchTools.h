#pragma once
// What the bench programs share: their clocks, order statistics, peak memory and the virtual X
// server that a windowed bench starts where there is no display. Plain functions, any thread.
#include <memory>
#include <string>
#include <vector>

namespace rt::testing {
class VirtualDisplay;
}

namespace bench {

// Milliseconds of the steady clock, and of the CPU time of the whole process (every thread).
double wallMs();
double cpuMs();

// The value at quantile q (0 to 1) of the samples, nearest rank below; 0 for none.
double quantile(std::vector<double> samples, double q);
// The median, halfway between the middle two of an even count; 0 for none.
double median(std::vector<double> samples);
double mean(const std::vector<double>& samples);

// Peak resident memory of this process, in MiB.
double peakResidentMiB();

// With DISPLAY unset, starts a virtual X server (Xvfb) and points DISPLAY at it for the run; stops
// it when destroyed. ok() is false when a display was needed and none could be started.
class VirtualDisplay {
public:
  explicit VirtualDisplay(bool needed);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool ok() const { return ok_; }

private:
  std::unique_ptr<rt::testing::VirtualDisplay> server_;
  bool ok_ = true;
};

}  // namespace bench
