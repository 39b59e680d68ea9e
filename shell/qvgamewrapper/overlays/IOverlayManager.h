#pragma once
// The promotion overlays as start-up and the device store's ready step use them: registering the
// overlays of setting ovr and showing those of a location. Held by ShellServices; loop thread only.
#include <string>

namespace shell {

class IOverlayManager {
public:
  virtual ~IOverlayManager() = default;
  // One entry of ovr: an overlay name, optionally ",", a vertical and ",", a horizontal alignment.
  virtual void registerOverlay(const std::string& entry) = 0;
  virtual void checkOverlaysWithGameLocation(const std::string& location) = 0;
};

class NullOverlayManager : public IOverlayManager {
public:
  void registerOverlay(const std::string&) override {}
  void checkOverlaysWithGameLocation(const std::string&) override {}
};

}  // namespace shell
