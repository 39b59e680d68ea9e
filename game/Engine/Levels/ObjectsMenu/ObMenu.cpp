/*
 * Show turns the entries into numbered buttons that slide in one after another, and a per-frame
 * watch sets them on their resting places until no slide is left. A click moves one element
 * between a button's count, the level's selection and the cursor's icon. The held element's id is
 * read as a button number, which is how addOne finds where to return it.
 */
#include "Engine/Levels/ObjectsMenu/ObMenu.h"

#include "Engine/Levels/CellsMap/CellProperties/ArrowCellProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/CellPropertie.h"
#include "Engine/Levels/CellsMap/CellProperties/ColoredWallProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/KeyProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/TransporterProperties.h"
#include "Engine/Levels/ILevel.h"
#include "Engine/Levels/ObjectsMenu/Cursor.h"
#include "Engine/Levels/ObjectsMenu/objectBtn.h"
#include "Engine/Tutorial/TutorialEvent.h"
#include "rt/core/Runtime.h"

namespace game {

namespace {

// The class name of the element a button gives, as the tutorial's targets name it.
std::string kindName(const CellPropertie& p) {
  if (dynamic_cast<const ArrowCellProperties*>(&p)) return "ArrowCellProperties";
  if (dynamic_cast<const TransporterProperties*>(&p)) return "TransporterProperties";
  if (dynamic_cast<const ColoredWallProperties*>(&p)) return "ColoredWallProperties";
  if (dynamic_cast<const KeyProperties*>(&p)) return "KeyProperties";
  // Any kind not tested above gets this name too, not only a plain wall.
  return "WallPropertie";
}

}  // namespace

ObMenu::ObMenu(std::vector<MenuEntry> entries, std::weak_ptr<ILevel> level)
    : entries_(std::move(entries)), level_(std::move(level)) {
  setName("ObMenu");
}

ObMenu::~ObMenu() = default;

void ObMenu::Show() {
  auto& tweens = rt::Runtime::current().tweens();
  // Needs the menu to be owned by a shared_ptr already, so this cannot run in the constructor. The
  // handlers hold it weakly, as a strong reference would make the menu keep itself alive.
  std::weak_ptr<ObMenu> weakMenu = std::static_pointer_cast<ObMenu>(shared_from_this());
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const int i = static_cast<int>(k) + 1;
    auto button = rt::make<objectBtn>(entries_[k].propertie, entries_[k].count, i);
    button->setX(START_X);
    button->setY(ROW_Y);
    std::weak_ptr<objectBtn> weakButton = button;
    button->addEventListener(rt::events::CLICK, [weakMenu, weakButton](rt::Event&) {
      auto menu = weakMenu.lock();
      auto b = weakButton.lock();
      if (menu && b) menu->onButtonClicked(b);
    });
    addChild(button);
    buttons_.push_back(button);
    // Slides share their index with buttons_, which settle relies on. The delay grows with the
    // number: button 3 waits 0.3, then slides for 0.3 to x = 50 + 70 * 2 = 190.
    slides_.push_back(tweens.to(button, {.props = {{"x", restX(i)}}, .time = SLIDE_TIME, .delay = SLIDE_DELAY * i}));
  }
  if (!buttons_.empty() && !watch_) {
    watch_ = rt::Runtime::current().loop().scopedFrameHandler(rt::FramePhase::Clips, [weakMenu] {
      if (auto menu = weakMenu.lock()) menu->settle();
    });
  }
}

void ObMenu::settle() {
  auto& tweens = rt::Runtime::current().tweens();
  bool sliding = false;
  for (std::size_t k = 0; k < buttons_.size(); ++k) {
    if (tweens.active(slides_[k])) {
      sliding = true;
      continue;
    }
    buttons_[k]->setX(restX(static_cast<int>(k) + 1));
  }
  if (!sliding) watch_.reset();
}

void ObMenu::addOne(int id) {
  if (auto button = getBtnById(id)) button->setCount(button->count() + 1);
}

std::shared_ptr<objectBtn> ObMenu::getBtnById(int id) const {
  for (const auto& b : buttons_)
    if (b->id() == id) return b;
  return nullptr;
}

void ObMenu::onButtonClicked(const std::shared_ptr<objectBtn>& button) {
  // Holds the menu until the handler returns, even if a call below releases its owner's reference.
  auto keep = shared_from_this();
  auto level = level_.lock();
  if (!level) return;
  // This path returns early, so giving an element back raises no tutorial click.
  if (auto held = level->selectedCellProperties()) {
    // A second click while holding an element only gives it back to the button it came from.
    addOne(held->id());
    level->setSelectedCellProperties(nullptr);
    level->removePropertieClip();
    return;
  }
  if (button->count() > 0) {
    auto element = button->properties();
    level->setSelectedCellProperties(element);
    // The count drops at pick-up, not at placement, so a return must add it back.
    button->setCount(button->count() - 1);
    Cursor::getCursor()->setPropertieClip(objectBtn::makeIcon(*element));
  }
  // Raised even when the count was 0 and nothing was picked up; a key's button gives "[object
  // KeyProperties]".
  TutorialEvent click(TutorialEvent::CLICK, button, "[object " + kindName(*button->properties()) + "]");
  dispatchEvent(click);
}

}  // namespace game
