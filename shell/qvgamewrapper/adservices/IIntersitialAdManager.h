#pragma once
// The interstitial scheduler as the game host reaches it: requests at a location, the game's end and
// every game state. Held by ShellServices; loop thread only. The null scheduler shows nothing, until
// the real one exists.
#include <string>

namespace shell {

class IIntersitialAdManager {
public:
  virtual ~IIntersitialAdManager() = default;
  virtual void showAd(const std::string& location) = 0;
  // The once-per-run house advert at the end of the game.
  virtual void gameEnd() = 0;
  // Automatic adverts at configured states, then every adapter.
  virtual void receiveGameState(const std::string& state) = 0;
};

class NullIntersitialAdManager : public IIntersitialAdManager {
public:
  void showAd(const std::string&) override {}
  void gameEnd() override {}
  void receiveGameState(const std::string&) override {}
};

}  // namespace shell
