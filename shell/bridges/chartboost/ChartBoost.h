#pragma once
// Static bridge to the native Chartboost extension ("com.quorvel.chartboost"): set-up with the app's
// id and signature, and showing an interstitial at a location. The context is made on first use;
// without it, or when a call fails, nothing happens. Loop thread only.
#include <string>

namespace shell {

class ChartBoost {
public:
  static constexpr const char* EXTENSION_ID = "com.quorvel.chartboost";
  static constexpr const char* CONTEXT_TYPE = "ChartBoost";

  static void initialize(const std::string& appId, const std::string& signature);
  // Without an argument at the empty location.
  static void showInterstitial(const std::string& location = "");
  // False when the extension is missing.
  static bool available();
  static void reset();
};

}  // namespace shell
