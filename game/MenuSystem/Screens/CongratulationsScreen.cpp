/*
 * Slides three elements through the screen by tweens: the constructor parks them above the top
 * edge, Show brings them to their resting heights and Hide drops them past the bottom. Back asks
 * the manager for the level selection, and the screen counts as hidden once the last tween of Hide
 * has called Hided.
 */
#include "MenuSystem/Screens/CongratulationsScreen.h"

#include "MenuSystem/HostCalls.h"
#include "MenuSystem/ScreenManager.h"
#include "art/ScreenArt.h"
#include "qvgameapi/QVGameAPI.h"

namespace game {

namespace {

constexpr double CENTRE_X = 320;
constexpr double ENTRY_TIME = 0.5;
constexpr double EXIT_TIME = 0.4;
constexpr double GONE_Y = 530 + BaseScreen::CELL_HEIGHT;  // 619.85

}  // namespace

CongratulationsScreen::CongratulationsScreen(std::weak_ptr<ScreenManager> manager) {
  setName("congratulationsScreen");
  back_ = rt::make<MenuButton>("backButton", art::makeCaptionButton("Back", art::ButtonColor::Pink), [manager] {
    // The manager is looked up at click time, so with an expired one the click does nothing.
    if (auto m = manager.lock()) m->changeToLevelsScreen();
  });
  picture_ = art::makeCongratulationsPicture();
  picture_->setName("congratsPicture");
  // The mail button is a picture of a button: it has no action.
  mail_ = rt::make<MenuButton>("mailBtn", art::makeMailButton());
  for (const auto& element : {back_->self(), picture_, mail_->self()}) placeAboveTop(element, CENTRE_X);

  addElement(back_);
  addElement(picture_);
  addElement(mail_);
}

CongratulationsScreen::~CongratulationsScreen() = default;

void CongratulationsScreen::Show() {
  BaseScreen::Show();
  scaleToModule();
  host::reportGameState(QVGameAPI::GAMESTATE_GAME_END);
  moveY(picture_, 200, ENTRY_TIME, 0, "easeOutBack");
  moveY(mail_, 350, ENTRY_TIME, 0, "easeOutBack");
  moveY(back_, 450, ENTRY_TIME, 0.3, "easeOutBack");
  host::show3rdPartyAd("", "");
}

void CongratulationsScreen::Hide() {
  auto weak = weakSelf<CongratulationsScreen>();
  moveY(picture_, GONE_Y, EXIT_TIME);
  moveY(mail_, GONE_Y, 0.15, 0, "easeOutBack");
  // Back finishes last, at 0.45 + 0.4 = 0.85 s against 0.4 s for the picture, so its end stands
  // for all three.
  moveY(back_, GONE_Y, EXIT_TIME, 0.45, "easeOutBack", [weak] {
    if (auto screen = weak.lock()) screen->Hided();
  });
}

}  // namespace game
