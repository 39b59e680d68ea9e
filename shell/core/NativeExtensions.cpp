#include "core/NativeExtensions.h"

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/native/Registry.h"

namespace shell {

NativeBridgeContext::NativeBridgeContext(std::string extensionId, std::string contextType)
    : extensionId_(std::move(extensionId)), contextType_(std::move(contextType)) {}

NativeBridgeContext::NativeBridgeContext(std::string extensionId, std::string contextType, std::string missingLine)
    : extensionId_(std::move(extensionId)),
      contextType_(std::move(contextType)),
      missingLine_(std::move(missingLine)) {}

std::shared_ptr<rt::native::ExtensionContext> NativeBridgeContext::get() {
  rt::Runtime* runtime = rt::Runtime::currentOrNull();
  if (!runtime) return nullptr;
  // Domain ids are never reused, so a runtime made at the address of an earlier one is still told apart.
  const std::uint64_t key = runtime->systemDomain()->id();
  if (key != runtimeKey_) {
    runtimeKey_ = key;
    context_ = runtime->native().create(extensionId_, contextType_);
    // A bridge that asks again after a miss does not tell the player again.
    if (!context_ && !missingLine_.empty() && toldKey_ != key) {
      toldKey_ = key;
      rt::logWarning("NativeBridge", missingLine_);
    }
  }
  return context_;
}

void NativeBridgeContext::reset() {
  context_.reset();
  runtimeKey_ = 0;
}

}  // namespace shell
