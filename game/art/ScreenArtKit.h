#pragma once
// Drawing helpers of the screens' art: squeezed round shapes, labels in the game's fonts, glossy
// button bodies, stars and soft shadows. Loop thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "art/ArtKit.h"
#include "rt/display/Container.h"
#include "rt/display/Filters.h"
#include "rt/display/TextField.h"

namespace game::art {

// Horizontal squeeze that the screens' 1.6 by 1.25 scale undoes.
constexpr double SQ = 1.25 / 1.6;
constexpr const char* DISPLAY_FONT = "MarioLuigi2Name";
constexpr const char* BODY_FONT = "Arial";

// A vertical gradient over [top, bottom] through the given colours (evenly spaced).
rt::Gradient verticalStops(double top, double bottom, const std::vector<std::uint32_t>& colors, double left = -400,
                           double width = 800);

// A label whose laid-out text is centred on (cx, cy), squeezed by sx; its field is just the text.
std::shared_ptr<rt::TextField> label(const std::string& text, double size, std::uint32_t color, double cx, double cy,
                                     const std::string& font = DISPLAY_FONT, double sx = SQ, bool bold = false);
// The same label over a solid outline of the given thickness (copies of it around the text).
std::shared_ptr<rt::Container> outlinedLabel(const std::string& text, double size, std::uint32_t fill,
                                             std::uint32_t outline, double thickness, double cx, double cy,
                                             const std::string& font = DISPLAY_FONT, double sx = SQ);

// The size of a caption button's caption for the button's height.
inline double captionSize(double buttonHeight) { return buttonHeight * 0.6; }

// A rounded rectangle centred on (cx, cy) whose corners look round on screen.
void roundRect(rt::Graphics& g, double cx, double cy, double w, double h, double radius);
// The glossy body of a button centred on its origin: rim, gradient face and a light sheen.
void glossyBody(rt::Graphics& g, double w, double h, double radius, std::uint32_t base);
// A circle on screen: an ellipse squeezed by SQ.
void roundDot(rt::Graphics& g, double cx, double cy, double r, std::uint32_t color, double alpha = 1);
std::vector<rt::Point> starPoints(double cx, double cy, double outer, double inner, int points = 5,
                                  double rotationDeg = -90);
rt::DropShadowFilter softShadow(double distance = 3, double alpha = 0.35, double blur = 4,
                                std::uint32_t color = 0x1A3350);
std::shared_ptr<rt::Container> newContainer(const std::string& name = "");

}  // namespace game::art
