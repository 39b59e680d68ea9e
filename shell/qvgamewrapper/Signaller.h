#pragma once
// Passes the name of every game command, once the game host has handled it, to the callbacks bound
// to it, in binding order. Owned by the game host; loop thread only.
#include <functional>
#include <string>
#include <vector>

namespace shell {

class Signaller {
public:
  using Callback = std::function<void(const std::string& command)>;

  void bind(Callback callback) { callbacks_.push_back(std::move(callback)); }
  void dispatch(const std::string& command) {
    // A callback may bind another one; that one hears the next command.
    const std::vector<Callback> callbacks = callbacks_;
    for (const Callback& callback : callbacks) callback(command);
  }

private:
  std::vector<Callback> callbacks_;
};

}  // namespace shell
