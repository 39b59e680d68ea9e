#pragma once
// One release-notification channel polled by the native notification service. Every object shares one
// native context, made by the first construction that finds the extension (which then starts the
// service once per process); a construction that finds none leaves the next one to try again. Loop
// thread only.
#include <optional>
#include <string>

#include "bridges/qvnotifyservice/INotifyPolling.h"

namespace shell {

class QVNotifyExtension {
public:
  static constexpr const char* EXTENSION_ID = "com.quorvel.qvnotifyservice";
  static constexpr const char* CONTEXT_TYPE = "QVNotifyExtension";
  static constexpr const char* CHANNEL_ERROR = "Channel must be alphanumeric, no spaces, periods, symbols, etc.";

  QVNotifyExtension();

  // Throws rt::Error(CHANNEL_ERROR) for a channel with anything but A-Z, a-z, 0-9 and "_", and
  // rt::Error when there is no notification service or it refuses the channel.
  void checkPollService(const std::string& channel, const std::optional<std::string>& context);

  static bool validChannel(const std::string& channel);
  // Forgets the shared context, so the next object asks again (tests).
  static void reset();
};

// Start-up's polling: a new extension object per channel.
class NotifyPolling : public INotifyPolling {
public:
  // Implements INotifyPolling.
  void checkPollService(const std::string& channel, const std::optional<std::string>& context) override {
    QVNotifyExtension().checkPollService(channel, context);
  }
};

}  // namespace shell
