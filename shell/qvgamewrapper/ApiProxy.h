#pragma once
// The game host's handle on the loaded game's host API class: hands over the command handler,
// delivers notifications and disposes the game's API object. Made by the game host when a module has
// loaded and dropped at its shutdown; loop thread only. The class object is the module's; once the
// module is unloaded its members answer nothing.
#include <memory>
#include <string>

#include "rt/value/ClassObject.h"
#include "rt/value/Value.h"

namespace shell {

class ApiProxy {
public:
  ApiProxy(std::shared_ptr<rt::ClassObject> apiClass, rt::Callback handler)
      : apiClass_(std::move(apiClass)), handler_(std::move(handler)) {}

  // The host side of the handshake; the game's first commands may arrive before it returns.
  void tellGameAPIReady() { apiClass_->call("__containerReady", {rt::Value(handler_)}); }
  // Errors the game's handling raises reach the caller.
  void notifyGame(const std::string& message) {
    apiClass_->call("__onContainerMessage", {rt::Value(message), rt::Value(rt::ValueList{rt::Value(0)})});
  }
  void dispose() {
    if (apiClass_->hasFunction("__dispose") || apiClass_->hasMember("__dispose")) apiClass_->call("__dispose");
  }

  const std::shared_ptr<rt::ClassObject>& apiClass() const { return apiClass_; }

private:
  std::shared_ptr<rt::ClassObject> apiClass_;
  rt::Callback handler_;
};

}  // namespace shell
