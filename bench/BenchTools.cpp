/*
 * Reads the process's clocks and memory accounting, and reduces samples to single figures. The two
 * functions that sort take their samples by value, so a caller's recording order survives.
 */
#include "BenchTools.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <numeric>

#include "rt/testing/VirtualDisplay.h"

namespace bench {

double wallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double quantile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // With 4 samples, q 0.5 gives index 2; q 1 gives 4, capped to 3, the largest.
  return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * static_cast<double>(samples.size())))];
}

double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const std::size_t n = samples.size();
  return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

double mean(const std::vector<double>& samples) {
  if (samples.empty()) return 0;
  return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}

double peakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB, so one division yields MiB.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

VirtualDisplay::VirtualDisplay(bool needed) {
  // Returning here leaves ok_ true, since no server was wanted.
  if (!needed || std::getenv("DISPLAY")) return;
  server_ = std::make_unique<rt::testing::VirtualDisplay>();
  server_->exportToEnvironment();
  ok_ = server_->started();
}

// Defined here because unique_ptr needs the complete server type to delete it.
VirtualDisplay::~VirtualDisplay() = default;

}  // namespace bench
