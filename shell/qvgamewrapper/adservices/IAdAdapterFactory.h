#pragma once
// Makes the interstitial ad-network adapters by class name; each adapter registers itself with the
// scheduler while it is made. Held by ShellServices; called by start-up on the loop thread.
#include <array>
#include <string>

namespace shell {

struct InterstitialAdapterEntry {
  const char* key;           // the setting whose presence asks for the adapter
  const char* adapterClass;  // the adapter made
};

// The scheduler's pool order: start-up makes the adapters in exactly this order.
inline constexpr std::array<InterstitialAdapterEntry, 14> INTERSTITIAL_ADAPTERS{{
    {"zap", "HeyzapAd"},
    {"tft", "TapForTapAd"},
    {"cbi", "ChartBoostAd"},
    {"adb", "AdBudizAd"},
    {"rev", "RevMobAd"},
    {"sky", "SkyRocketAd"},
    {"gho", "GameHouseAd"},
    {"lov", "ApplovinAd"},
    {"qlm", "QuilmsAdSystem"},
    {"vun", "VungleAd"},
    {"tit", "TapItAd"},
    {"mco", "MobileCoreAd"},
    {"zam", "ZAMOstrelAd"},
    {"hou", "HouseXMLAd"},
}};

class IAdAdapterFactory {
public:
  virtual ~IAdAdapterFactory() = default;
  virtual void makeAdapter(const std::string& adapterClass) = 0;
};

class NullAdAdapterFactory : public IAdAdapterFactory {
public:
  void makeAdapter(const std::string&) override {}
};

}  // namespace shell
