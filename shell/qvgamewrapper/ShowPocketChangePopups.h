#pragma once
// The tap-to-close pictures the desktop build shows in place of the PocketChange shop and rewards
// screens: a packaged picture for the shell's orientation, drawn at the popup's origin at its own size.
// The caller adds the popup on top of the display; a tap anywhere on it takes it away for good. Loop
// thread only.
#include <memory>
#include <string>

#include "rt/display/Bitmap.h"
#include "rt/display/Container.h"

namespace shell {

class PocketChangePopup : public rt::Container {
public:
  // The picture that was loaded (empty when the file could not be read).
  const std::string& picturePath() const { return path_; }
  bool closed() const { return !clickListener_; }

protected:
  PocketChangePopup(const char* name, const std::string& landscapePicture, const std::string& portraitPicture);

private:
  void onTap(rt::Event& event);

  std::string path_;
  rt::ScopedListener clickListener_;
};

class ShowPocketChangeShop : public PocketChangePopup {
public:
  static constexpr const char* LANDSCAPE = "assets/pocketLandscape.png";
  static constexpr const char* PORTRAIT = "assets/pocketPortrait.png";
  ShowPocketChangeShop() : PocketChangePopup("pocketChangeShop", LANDSCAPE, PORTRAIT) {}
};

class ShowPocketChangeRewards : public PocketChangePopup {
public:
  static constexpr const char* LANDSCAPE = "assets/dailyRewardLandscape.png";
  static constexpr const char* PORTRAIT = "assets/dailyRewardPortrait.png";
  ShowPocketChangeRewards() : PocketChangePopup("pocketChangeRewards", LANDSCAPE, PORTRAIT) {}
};

}  // namespace shell
