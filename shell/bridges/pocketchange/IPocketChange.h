#pragma once
// The PocketChange rewards bridge as start-up uses it. Held by ShellServices; loop thread only.
#include <memory>
#include <string>

namespace rt {
class DisplayObject;
}

namespace shell {

class IPocketChange {
public:
  virtual ~IPocketChange() = default;
  virtual void init(const std::string& applicationId) = 0;
  // The rewards service's own screens; nothing until the bridge reaches its native side.
  virtual void showRewards() {}
  virtual void showShop() {}
  // The desktop build's tap-to-close pictures in place of those screens; null until they exist.
  virtual std::shared_ptr<rt::DisplayObject> makeRewardsPopup() { return nullptr; }
  virtual std::shared_ptr<rt::DisplayObject> makeShopPopup() { return nullptr; }
};

class NullPocketChange : public IPocketChange {
public:
  void init(const std::string&) override {}
};

}  // namespace shell
