#pragma once
// The handle through which one of the shell's bridges reaches its native extension context: made
// from the current runtime's registry on first use and kept for that runtime (a new runtime, as in
// tests, makes the bridge ask again). Loop thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "rt/native/ExtensionContext.h"

namespace shell {

class NativeBridgeContext {
public:
  NativeBridgeContext(std::string extensionId, std::string contextType);
  // missingLine tells the player, once per runtime, what stays off when the extension is missing.
  NativeBridgeContext(std::string extensionId, std::string contextType, std::string missingLine);

  // Null when there is no runtime or the extension is missing.
  std::shared_ptr<rt::native::ExtensionContext> get();
  // Makes the next get() ask the registry again (the missing line is not told again in that runtime).
  void reset();

  const std::string& extensionId() const { return extensionId_; }

private:
  std::string extensionId_;
  std::string contextType_;
  std::string missingLine_;
  std::shared_ptr<rt::native::ExtensionContext> context_;
  std::uint64_t runtimeKey_ = 0;  // the id of the asking runtime's system domain; 0: not asked yet
  std::uint64_t toldKey_ = 0;     // the runtime that has been told the missing line
};

}  // namespace shell
