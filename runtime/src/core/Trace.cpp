/*
 * Prints timing marks to stderr in milliseconds of the monotonic clock, when an environment
 * variable is set; it is looked up once per process.
 */
#include "rt/core/Trace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace rt {

bool tracing() {
  static const bool on = std::getenv("LUMVAR_TRACE_FRAMES") != nullptr;
  return on;
}

void traceMark(std::string_view what) {
  if (!tracing()) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "lumvar-trace %.3f %.*s\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6, static_cast<int>(what.size()),
               what.data());
}

}  // namespace rt
