#pragma once
// Static bridge to the partner's native Ostrel advert network ("com.zam.intents"): one call that shows
// its advert. The context is asked for on the first showing and again while it cannot be made; its
// failures are not reported back. Loop thread only.
namespace shell {

class ZAMOstrelANE {
public:
  static constexpr const char* EXTENSION_ID = "com.zam.intents";
  static constexpr const char* CONTEXT_TYPE = "ZAMOstrelANE";

  static void showAd();
  // Tests: the next call asks for the context again.
  static void reset();
};

}  // namespace shell
