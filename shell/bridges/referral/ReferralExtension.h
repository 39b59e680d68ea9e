#pragma once
// Bridge to the install-referral extension "com.zam.extensions.referral": the device id sent with
// every statistics request, the package name, the install referral (a tag and key-value pairs), and
// the reporting of that referral once per destination (run). Each call asks the native side; without
// the extension, or when a call fails, the fixed fallbacks below answer. Held by ShellServices; loop
// thread only.
#include <string>

#include <nlohmann/json.hpp>

#include "bridges/referral/IReferralExtension.h"

namespace shell {

class ReferralExtension : public IReferralExtension {
public:
  static constexpr const char* EXTENSION_ID = "com.zam.extensions.referral";
  static constexpr const char* CONTEXT_TYPE = "SampleExtension";
  static constexpr const char* APPEBEE_BASE_SETTING = "arb";
  static constexpr const char* DEFAULT_APPEBEE_BASE = "https://referral.appebee.example/";
  static constexpr const char* APPEBEE_PATH = "web_services/google_play_notification.php";

  // The two destinations' addresses.
  static std::string zamEndpoint();
  static std::string appebeeEndpoint();

  // Implements IReferralExtension.
  void run(const std::string& context = "unknown") override;
  std::string getDeviceID() override;

  std::string getPackageName();
  std::string getReferralTag();
  // The referral as an object of its pairs; false without the extension; {transmitted: "false"}
  // when the call fails or answers no list.
  nlohmann::json getReferral();
  void init();
  bool available();

  // Makes the next call ask the registry for the extension again (tests).
  static void reset();
};

}  // namespace shell
