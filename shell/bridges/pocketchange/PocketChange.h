#pragma once
// The bridge to the native PocketChange rewards service: its start and its rewards and shop screens.
// Static; the native context is made on first use. Every call does nothing without the extension, and
// a failing call is ignored. Loop thread only.
#include <memory>
#include <string>

#include "bridges/pocketchange/IPocketChange.h"

namespace shell {

class PocketChange {
public:
  static constexpr const char* EXTENSION_ID = "com.quorvel.pocketchange";
  static constexpr const char* CONTEXT_TYPE = "PocketChangeExtension";

  static void init(const std::string& appId);
  static void showRewards();
  static void showShop();
  static void reset();
};

// The rewards bridge as ShellServices holds it, with the desktop build's tap-to-close pictures.
class PocketChangeBridge : public IPocketChange {
public:
  // Implements IPocketChange.
  void init(const std::string& applicationId) override { PocketChange::init(applicationId); }
  void showRewards() override { PocketChange::showRewards(); }
  void showShop() override { PocketChange::showShop(); }
  std::shared_ptr<rt::DisplayObject> makeRewardsPopup() override;
  std::shared_ptr<rt::DisplayObject> makeShopPopup() override;
};

}  // namespace shell
