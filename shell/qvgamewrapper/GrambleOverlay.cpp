/*
 * Does its work in the constructor: it reads two settings, makes one authenticate call, keeps the
 * outcome and builds the button. A click only writes a log line.
 */
#include "qvgamewrapper/GrambleOverlay.h"

#include "core/AppFiles.h"
#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/gameservices/GrambleService.h"
#include "rt/display/Bitmap.h"

namespace shell {

using rt::native::NativeValue;

GrambleOverlay::GrambleOverlay(rt::Stage&)
    : sdk_(GrambleService::SDK_NAME, "Gramble", "scores are not sent to Gramble") {
  setName("grambleOverlay");
  textDebug("Creating Gramble Overlay Class");
  textDebug("Getting Layer Settings");
  textDebug("Setting Visible Icon to Falase");
  textDebug("Applying Settings");
  textDebug("Initilizing Game");
  // A missing setting becomes an empty string, and the call is still made.
  const std::string id = ALSettings::getSubSetting("gra", "id").value_or("");
  const std::string key = ALSettings::getSubSetting("gra", "key").value_or("");
  // Success means that the call returned a value; without one, the button is still built.
  authenticated_ = sdk_.call("authenticate", NativeValue::array({id, key})).has_value();
  // Said only when it is so.
  if (authenticated_) textDebug("Game authenticated");

  button_ = rt::make<rt::Container>();
  button_->setName("grambleButton");
  button_->setPosition(10, 5);
  auto picture = rt::BitmapData::load(AppFiles::resolve(BUTTON_PICTURE).string());
  // The width is read before the move empties picture. A failed load leaves the button without a
  // child.
  if (picture && picture->width() > 0) button_->addChild(rt::make<rt::Bitmap>(std::move(picture), true));
  button_->addEventListener(rt::events::CLICK, [](rt::Event&) { textDebug("Activating Gramble"); });
}

}  // namespace shell
