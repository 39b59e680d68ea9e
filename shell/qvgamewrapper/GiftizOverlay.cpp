/*
 * Sends SDK calls out through one channel and takes status reports back on it. A report sets the
 * button's visibility and, for three statuses, its picture. Clicks and missions are only passed
 * on, so the button changes when a report arrives.
 */
#include "qvgamewrapper/GiftizOverlay.h"

#include "core/AppFiles.h"
#include "core/DebugLog.h"

namespace shell {

GiftizOverlay::GiftizOverlay(rt::Stage&)
    : sdk_(SDK_NAME, "Giftiz", "its rewards button stays off") {
  setName("giftizOverlay");
  button_ = rt::make<rt::Container>();
  button_->setName("giftizButton");
  button_->setPosition(10, 5);
  bitmap_ = rt::make<rt::Bitmap>(nullptr, true);
  button_->addChild(bitmap_);
  button_->addEventListener(rt::events::CLICK, [this](rt::Event&) { buttonClicked(); });
  sdk_.call("create");
  // Set before "activate", so a report that activation brings finds its handler in place.
  sdk_.onReport([this](const rt::native::StatusEvent& event) {
    if (event.code == BUTTON_UPDATE) updateButton(event.level);
  });
  sdk_.call("activate");
}

void GiftizOverlay::missionComplete() { sdk_.call("missionComplete"); }

void GiftizOverlay::buttonClicked() { sdk_.call("buttonClicked"); }

void GiftizOverlay::updateButton(const std::string& status) {
  // Shown first, so an unlisted status leaves the button visible with its last picture.
  button_->setVisible(true);
  textDebug("Giftiz Button State:" + status);
  if (status == "ButtonInvisible") button_->setVisible(false);
  else if (status == "ButtonNaked") showPicture("assets/giftiz_logo.png");
  else if (status == "ButtonBadge") showPicture("assets/giftiz_logo_badge.png");
  else if (status == "ButtonWarning") showPicture("assets/giftiz_logo_warning.png");
}

void GiftizOverlay::showPicture(const std::string& path) {
  auto& data = loaded_[path];
  if (!data) {
    data = rt::BitmapData::load(AppFiles::resolve(path).string());
    if (!data || data->width() == 0) {
      // A zero-width bitmap left in the map would pass for loaded next time. The erase ends the
      // life of data, so return without using it.
      loaded_.erase(path);
      textDebug("Error loading Giftiz button.");
      return;
    }
    textDebug("Giftiz Button Loaded");
  }
  bitmap_->setBitmapData(data);
  picture_ = path;
}

}  // namespace shell
