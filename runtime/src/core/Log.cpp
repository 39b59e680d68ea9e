/*
 * Sends log lines to the current runtime's sink, or to stderr when there is no runtime or it has
 * no sink.
 */
#include "rt/core/Log.h"

#include <cstdio>
#include <string>

#include "rt/core/Runtime.h"

namespace rt {

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void log(LogLevel level, std::string_view tag, std::string_view text) {
  if (Runtime* runtime = Runtime::currentOrNull(); runtime && runtime->logSink()) {
    runtime->logSink()(level, tag, text);
    return;
  }
  // A string_view need not end in a zero byte, so the lengths are passed along with the pointers.
  std::fprintf(stderr, "[%s] %.*s: %.*s\n", logLevelName(level), static_cast<int>(tag.size()), tag.data(),
               static_cast<int>(text.size()), text.data());
}

}  // namespace rt
