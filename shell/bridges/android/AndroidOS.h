#pragma once
// Static bridge to the device's OS extension "com.quorvel.android": view intents, native log lines
// and toasts. The context is made on first use; every call is synchronous, its result ignored, and
// a missing extension or a failing call does nothing. Loop thread only.
#include <string>

namespace shell {

class AndroidOS {
public:
  static constexpr const char* EXTENSION_ID = "com.quorvel.android";
  static constexpr const char* CONTEXT_TYPE = "OSExtension";

  static void launchViewIntent(const std::string& url);
  static void logDebug(const std::string& text);
  static void logError(const std::string& text);
  static void makeToast(const std::string& text);

  static void reset();
};

}  // namespace shell
