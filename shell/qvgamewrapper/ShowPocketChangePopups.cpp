/*
 * Loads one packaged picture for the current orientation and closes on the first click, with the
 * click listener doubling as the open state that closed() reads.
 */
#include "qvgamewrapper/ShowPocketChangePopups.h"

#include "core/AppFiles.h"
#include "core/DebugLog.h"
#include "qvgamewrapper/QVGameWrapper.h"

namespace shell {

PocketChangePopup::PocketChangePopup(const char* name, const std::string& landscapePicture,
                                     const std::string& portraitPicture) {
  setName(name);
  // Only the exact text "landscape" picks the landscape picture; any other value, even an empty
  // one, gets portrait.
  const std::string& picture = QVGameWrapper::ORIENTATION == "landscape" ? landscapePicture : portraitPicture;
  auto data = rt::BitmapData::load(AppFiles::resolve(picture).string());
  if (data && data->width() > 0) {
    path_ = picture;
    addChild(rt::make<rt::Bitmap>(std::move(data), true));
  } else {
    // The popup still exists without its picture, and picturePath() stays empty.
    textDebug("The rewards picture " + picture + " could not be shown.");
  }
  clickListener_ = listen(rt::events::CLICK, [this](rt::Event& e) { onTap(e); });
}

void PocketChangePopup::onTap(rt::Event&) {
  if (!clickListener_) return;
  setVisible(false);
  clickListener_.reset();
  removeFromParent();
}

}  // namespace shell
