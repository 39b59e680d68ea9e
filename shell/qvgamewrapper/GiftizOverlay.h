#pragma once
// The Giftiz rewards button overlay: starts the Giftiz SDK, keeps a button whose picture follows the
// SDK's button status, and passes missions and clicks to the SDK. Nothing places the button on the
// screen yet. Made by start-up when gif is present; lives for the run. Loop thread only.
#include <map>
#include <memory>
#include <string>

#include "core/SdkChannel.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"

namespace rt {
class Stage;
}

namespace shell {

class GiftizOverlay : public rt::Container {
public:
  static constexpr const char* SDK_NAME = "giftiz";
  // The SDK's report of a new button status; the status is the report's level.
  static constexpr const char* BUTTON_UPDATE = "buttonUpdate";

  explicit GiftizOverlay(rt::Stage& stage);

  // The host's "grantAchievement" of the Giftiz mission ids.
  void missionComplete();
  // The host's "showShopScreen", and a tap on the button.
  void buttonClicked();
  // A button status from the SDK.
  void updateButton(const std::string& status);

  const std::shared_ptr<rt::Container>& button() const { return button_; }
  // The picture the button shows (empty before the first one).
  const std::string& buttonPicture() const { return picture_; }

private:
  void showPicture(const std::string& path);

  SdkChannel sdk_;
  std::shared_ptr<rt::Container> button_;
  std::shared_ptr<rt::Bitmap> bitmap_;
  std::string picture_;
  std::map<std::string, std::shared_ptr<rt::BitmapData>> loaded_;
};

}  // namespace shell
