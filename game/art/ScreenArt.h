#pragma once
// The art of the screens, drawn procedurally in the 640 by 480 design space: background, sponsor
// logo, title, buttons and icons, level tile frames, the credits and congratulations pictures, and
// the sponsor splash's timeline. Pictures without behaviour, made afresh on each call; round shapes
// are drawn narrower so that they look round once the screens scale by 1.6 by 1.25. Loop thread only,
// whenever a runtime exists.
#include <memory>
#include <string>

#include "rt/display/Container.h"
#include "rt/display/MovieClip.h"

namespace game::art {

// 670 by 520 design units from its origin: a soft sky over rolling hills.
std::shared_ptr<rt::Container> makeBackground();
// The sponsor's badge, drawn where it sits in the design space (the bottom left corner).
std::shared_ptr<rt::Container> makeSponsorLogo();
// The "Lumvar" logo with the hero, centred on its origin.
std::shared_ptr<rt::Container> makeTitle();

enum class ButtonColor { Orange, Green, Blue, Purple, Pink };
constexpr double CAPTION_BUTTON_HEIGHT = 42;
// A glossy rounded button with a caption, centred on its origin (180 by 42 unless told).
std::shared_ptr<rt::Container> makeCaptionButton(const std::string& caption, ButtonColor color, double width = 180,
                                                 double height = CAPTION_BUTTON_HEIGHT);
// Lays out, unseen, the title's word and the given captions as caption buttons of the usual height
// show them, so that their fonts are loaded at those sizes before a screen of them is built: the
// first use of a font at a size costs a millisecond or more.
void prepareTitleAndCaptionText(const std::string& captions);
enum class Icon { Close, MoreGames };
// A round-cornered icon button, 30 by 30, centred on its origin.
std::shared_ptr<rt::Container> makeIconButton(Icon icon);
// The sound icon, 30 by 30, centred: frame 1 sound on, frame 2 sound off.
std::shared_ptr<rt::MovieClip> makeSoundIcon();
// The mail button of the credits and congratulations, centred.
std::shared_ptr<rt::Container> makeMailButton();

// The level tile's frame, exactly 55 by 55, centred: frame 1 open, frame 2 locked.
std::shared_ptr<rt::MovieClip> makeLevelTileArt();

// The credits panel, its registration point 95 below its top edge: placed at y 119 it spans 24 to
// 234 and holds the mail button at y 200 in its lower part.
std::shared_ptr<rt::Container> makeCreditsPicture();
// The congratulations picture, centred on its origin.
std::shared_ptr<rt::Container> makeCongratulationsPicture();

// The sponsor splash: fills the given clip's timeline (SPLASH_FRAMES frames, no actions) with the
// picture, the sponsor logo (linkMC), the play button clip (PLAY_BUTTON_FRAMES frames: out of view on
// frame 1, in view from frame 10, pressed from 11 to 20) and the cat animation (CAT_FRAMES frames).
constexpr int SPLASH_FRAMES = 90;
constexpr int PLAY_BUTTON_FRAMES = 20;
constexpr int CAT_FRAMES = 75;
struct PellmoorSplashParts {
  std::shared_ptr<rt::MovieClip> linkMC;
  std::shared_ptr<rt::MovieClip> playButton;
  std::shared_ptr<rt::MovieClip> cat;
};
PellmoorSplashParts buildPellmoorSplash(rt::MovieClip& splash);

}  // namespace game::art
