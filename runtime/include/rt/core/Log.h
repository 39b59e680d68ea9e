#pragma once
// Log lines of the runtime and of everything built on it. The sink belongs to the current Runtime;
// without one, lines go to standard error. May be called from anywhere on the loop thread.
#include <functional>
#include <string>
#include <string_view>

namespace rt {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view text)>;

void log(LogLevel level, std::string_view tag, std::string_view text);
inline void logInfo(std::string_view tag, std::string_view text) { log(LogLevel::Info, tag, text); }
inline void logWarning(std::string_view tag, std::string_view text) { log(LogLevel::Warning, tag, text); }
inline void logError(std::string_view tag, std::string_view text) { log(LogLevel::Error, tag, text); }

const char* logLevelName(LogLevel level);

}  // namespace rt
