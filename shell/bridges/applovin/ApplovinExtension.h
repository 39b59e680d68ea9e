#pragma once
// Bridge to the native AppLovin extension ("com.zam.applovin"): set-up once per context, showing an
// interstitial, and the native side's "status" reports as ApplovinEvent "adStatusUpdated". Owned by
// the AppLovin adapter; without the extension it does nothing. Loop thread only.
#include <memory>
#include <string>

#include "rt/events/Event.h"
#include "rt/events/EventDispatcher.h"
#include "rt/native/ExtensionContext.h"

namespace shell {

class ApplovinEvent : public rt::Event {
public:
  static constexpr const char* AD_STATUS_UPDATED = "adStatusUpdated";

  explicit ApplovinEvent(std::string type, bool adDisplaySuccess = true)
      : rt::Event(std::move(type), false, false), adDisplaySuccess(adDisplaySuccess) {}

  bool adDisplaySuccess;
};

class ApplovinExtension : public rt::EventDispatcher {
public:
  static constexpr const char* EXTENSION_ID = "com.zam.applovin";
  static constexpr const char* CONTEXT_TYPE = "ApplovinExtension";

  ApplovinExtension();
  ~ApplovinExtension() override;

  void showInterstitialAd();
  bool available() const { return native_ != nullptr; }

private:
  std::shared_ptr<rt::native::ExtensionContext> native_;
  rt::native::StatusListenerId statusListener_;
};

}  // namespace shell
