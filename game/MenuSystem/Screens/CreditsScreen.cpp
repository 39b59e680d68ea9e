/*
 * Lays out the credits and slides them in and out. Construction needs a live manager, because the
 * sound button takes the sounds manager from its game logic; Back's action then keeps a weak
 * pointer to it. Show and Hide tween the picture, the mail button and Back, while the two icons
 * stay where the constructor puts them.
 */
#include "MenuSystem/Screens/CreditsScreen.h"

#include "Engine/IGameLogic.h"
#include "MenuSystem/HostCalls.h"
#include "MenuSystem/MenuElements/SoundButton.h"
#include "MenuSystem/ScreenManager.h"
#include "art/ScreenArt.h"
#include "rt/core/Error.h"

namespace game {

namespace {

constexpr double CENTRE_X = 320;
constexpr double ENTRY_TIME = 0.5;
constexpr double EXIT_TIME = 0.4;
constexpr double GONE_Y = 490 + BaseScreen::CELL_HEIGHT;  // 579.85
constexpr double ICON_SIZE = 30;

}  // namespace

CreditsScreen::CreditsScreen(std::weak_ptr<ScreenManager> manager) {
  setName("creditsScreen");
  auto owner = manager.lock();
  if (!owner) throw rt::Error("the credits need their screen manager");

  back_ = rt::make<MenuButton>("backButton", art::makeCaptionButton("Back", art::ButtonColor::Pink), [manager] {
    if (auto m = manager.lock()) m->changeToMenuScreen();
  });
  picture_ = art::makeCreditsPicture();
  picture_->setName("creditsPicture");
  // The mail button is a picture of a button: it has no action.
  mail_ = rt::make<MenuButton>("mailBtn", art::makeMailButton());
  // These three start out of sight, so that Show has a place to slide them in from; the icons
  // below are placed for good.
  for (const auto& element : {back_->self(), picture_, mail_->self()}) placeAboveTop(element, CENTRE_X);

  sound_ = rt::make<SoundButton>(owner->gameLogic().soundsManager());
  moreGames_ = rt::make<MenuButton>("moreGamesBtn", art::makeIconButton(art::Icon::MoreGames),
                                    [] { host::showMoreGames(); });
  for (const auto& icon : {sound_, moreGames_}) {
    icon->setWidth(ICON_SIZE);
    icon->setHeight(ICON_SIZE);
  }
  sound_->setPosition(600, 25);
  moreGames_->setPosition(560, 25);

  addElement(back_);
  addElement(picture_);
  addElement(mail_);
  addElement(sound_);
  addElement(moreGames_);
}

CreditsScreen::~CreditsScreen() = default;

void CreditsScreen::Show() {
  BaseScreen::Show();
  scaleToModule();
  moveY(picture_, 119, ENTRY_TIME, 0, "easeOutBack");
  moveY(mail_, 200, ENTRY_TIME, 0, "easeOutBack");
  moveY(back_, 450, ENTRY_TIME, 0.3, "easeOutBack");
}

void CreditsScreen::Hide() {
  auto weak = weakSelf<CreditsScreen>();
  moveY(picture_, GONE_Y, EXIT_TIME);
  moveY(mail_, GONE_Y, 0.15, 0, "easeOutBack");
  // The longest of the three exits, 0.85 s in all, so Hided is called when nothing is moving any
  // more. The weak pointer lets a screen released earlier go without that call.
  moveY(back_, GONE_Y, EXIT_TIME, 0.45, "easeOutBack", [weak] {
    if (auto screen = weak.lock()) screen->Hided();
  });
}

}  // namespace game
