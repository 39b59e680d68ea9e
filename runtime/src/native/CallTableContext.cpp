/*
 * Dispatches native calls by name to stored handlers; an unknown name or a handler's standard
 * exception reaches the caller as an Error.
 */
#include "rt/native/CallTableContext.h"

#include <utility>

#include "rt/core/Error.h"

namespace rt::native {

void CallTableContext::define(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }

NativeValue CallTableContext::call(const std::string& name, const NativeValue& args) {
  auto it = handlers_.find(name);
  if (it == handlers_.end()) throw Error("native extension " + extensionId() + " has no call '" + name + "'");
  try {
    return it->second(args);
  } catch (const Error&) {
    // Already an Error, so it passes unwrapped; other standard exceptions gain call and extension
    // names.
    throw;
  } catch (const std::exception& e) {
    throw Error("native call '" + name + "' of " + extensionId() + " failed: " + e.what());
  }
}

}  // namespace rt::native
