#pragma once
// Bridge to the partner's device-id extension "com.zam.xido": the device identifier and the app's
// package name, read from the native side on every call. Without the extension both answer
// "unknown"; a call that fails (or answers no text) gives the empty text. Loop thread only.
#include <string>

#include "bridges/xido/IXido.h"

namespace shell {

class XIDO : public IXido {
public:
  static constexpr const char* EXTENSION_ID = "com.zam.xido";
  static constexpr const char* CONTEXT_TYPE = "XIDOExtension";
  static constexpr const char* NO_EXTENSION = "unknown";

  // Implements IXido.
  std::string getXIDO() override;
  std::string getPackageName() override;

  // Makes the next call ask the registry for the extension again (tests).
  static void reset();
};

}  // namespace shell
