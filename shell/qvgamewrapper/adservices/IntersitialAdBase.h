#pragma once
// The base of every interstitial ad-network adapter: the network's fixed name, showing an advert at
// a location and hearing game states. Adapters are made once by start-up, registered with the
// scheduler, and live as long as it does; loop thread only.
#include <string>

namespace shell {

class IntersitialAdBase {
public:
  virtual ~IntersitialAdBase() = default;
  IntersitialAdBase(const IntersitialAdBase&) = delete;
  IntersitialAdBase& operator=(const IntersitialAdBase&) = delete;

  // Writes the base line; subclasses call it first where their network does, then show.
  virtual void showAd(const std::string& location);
  virtual void receiveGameState(const std::string& state);

  const std::string networkName;

protected:
  // The name is known before anything else of the adapter: the creation line carries it.
  explicit IntersitialAdBase(std::string networkName);
};

}  // namespace shell
