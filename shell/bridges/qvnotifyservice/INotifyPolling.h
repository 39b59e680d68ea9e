#pragma once
// Release-notification polling: each call makes a new notification extension for one channel and
// starts its poll. Held by ShellServices; loop thread only. May throw for a channel it refuses.
#include <optional>
#include <string>

namespace shell {

class INotifyPolling {
public:
  virtual ~INotifyPolling() = default;
  // The context is the raw ctx setting (absent when not set).
  virtual void checkPollService(const std::string& channel, const std::optional<std::string>& context) = 0;
};

class NullNotifyPolling : public INotifyPolling {
public:
  void checkPollService(const std::string&, const std::optional<std::string>&) override {}
};

}  // namespace shell
