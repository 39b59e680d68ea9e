#pragma once
// The CPMStar banner network as the in-game banner reaches it: the ad networks' SDK layer
// (AdNetworkSdk, extension id "com.quorvel.adsdk.cpmstar"), asked for a banner with the app's two
// network ids. The native side draws the banner itself over the display object this layer returns. A
// build without the native side (the Linux desktop registers none) gets an empty banner, said once in
// the log. Loop thread only.
#include <memory>

namespace rt {
class Container;
class DisplayObject;
class Stage;
}  // namespace rt

namespace shell {

class CPMStarSdk {
public:
  static constexpr const char* SHORT_NAME = "cpmstar";
  static constexpr const char* EXTENSION_ID = "com.quorvel.adsdk.cpmstar";
  static constexpr const char* LOAD_AD = "loadAd";

  // The display object that holds the network's banner inside the container (never null).
  static std::shared_ptr<rt::DisplayObject> loadAd(rt::Stage& stage, rt::Container& container, int firstId,
                                                   int secondId);
  // Forgets the channel and the logged absence (tests with a new runtime).
  static void reset();
};

}  // namespace shell
