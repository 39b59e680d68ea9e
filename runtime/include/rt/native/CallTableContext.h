#pragma once
// An extension context whose calls are answered by functions registered by name; the desktop build's
// extensions are made of these. Owned like any context; called only from the loop thread.
#include <functional>
#include <map>
#include <string>

#include "rt/native/ExtensionContext.h"

namespace rt::native {

class CallTableContext : public ExtensionContext {
public:
  using Handler = std::function<NativeValue(const NativeValue& args)>;

  using ExtensionContext::ExtensionContext;

  // Replaces an earlier handler of the same name.
  void define(const std::string& name, Handler handler);
  bool defines(const std::string& name) const { return handlers_.count(name) != 0; }

  // Implements ExtensionContext: an unknown name, or a handler that throws, raises rt::Error.
  NativeValue call(const std::string& name, const NativeValue& args) override;

private:
  std::map<std::string, Handler> handlers_;
};

}  // namespace rt::native
