#pragma once
// Bridge to the native Appebee extension ("com.zam.extensions.appebee"): only its logging switch.
// The context is made on first use; without it, or when the call fails, nothing happens. Installed in
// ShellServices by main; loop thread only.
#include "bridges/appebee/IAppebeeExtension.h"

namespace shell {

class AppebeeExtension : public IAppebeeExtension {
public:
  static constexpr const char* EXTENSION_ID = "com.zam.extensions.appebee";
  static constexpr const char* CONTEXT_TYPE = "AppebeeExtension";

  // Implements IAppebeeExtension.
  void setLoggingEnabled(bool enabled) override;

  bool loggingEnabled() const { return loggingEnabled_; }

private:
  bool loggingEnabled_ = false;
};

}  // namespace shell
