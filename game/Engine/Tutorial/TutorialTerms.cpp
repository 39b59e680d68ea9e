/*
 * Turns step descriptions into tutorial steps and decides whether a click ends a step. A click is
 * first reduced by textForm to a text such as "[object Cell]", and matches then compares that text
 * and the event type with what the step stores. The comparison is exact, so the class names
 * spelled out here have to agree letter for letter with the targets in the level documents.
 */
#include "Engine/Tutorial/TutorialTerms.h"

#include <utility>

#include "Engine/Levels/CellsMap/Cell.h"
#include "Engine/Levels/CellsMap/CellProperties/ArrowCellProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/ColoredWallProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/EmptyPropertie.h"
#include "Engine/Levels/CellsMap/CellProperties/ExitProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/KeyProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/LavaProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/PropNotChange.h"
#include "Engine/Levels/CellsMap/CellProperties/TeleportProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/TransporterProperties.h"
#include "Engine/Levels/CellsMap/CellProperties/WallPropertie.h"
#include "Engine/Levels/ObjectsMenu/objectBtn.h"
#include "Engine/Tutorial/TutorialEvent.h"
#include "rt/core/Log.h"

namespace game {

namespace {

// The class name of an element, as its text form spells it.
const char* kindName(const CellPropertie* element) {
  // The first cast that succeeds decides, and dynamic_cast also accepts derived classes, so a
  // class deriving from another in this list must be tested before its base.
  if (dynamic_cast<const WallPropertie*>(element)) return "WallPropertie";
  if (dynamic_cast<const ArrowCellProperties*>(element)) return "ArrowCellProperties";
  if (dynamic_cast<const TransporterProperties*>(element)) return "TransporterProperties";
  if (dynamic_cast<const ColoredWallProperties*>(element)) return "ColoredWallProperties";
  if (dynamic_cast<const KeyProperties*>(element)) return "KeyProperties";
  if (dynamic_cast<const EmptyPropertie*>(element)) return "EmptyPropertie";
  if (dynamic_cast<const PropNotChange*>(element)) return "PropNotChange";
  if (dynamic_cast<const LavaProperties*>(element)) return "LavaProperties";
  if (dynamic_cast<const ExitProperties*>(element)) return "ExitProperties";
  if (dynamic_cast<const TeleportProperties*>(element)) return "TeleportProperties";
  // A null element ends here too, because dynamic_cast of a null pointer gives null.
  return "CellPropertie";
}

}  // namespace

TutorialTerms::TutorialTerms(std::string type, std::string target, std::shared_ptr<TutorialClip> clip)
    : type_(std::move(type)), target_(std::move(target)), clip_(std::move(clip)) {}

TutorialTerms TutorialTerms::fromDescription(const TutorialStepDescription& step) {
  auto clip = TutorialClip::create(step.clip);
  if (!clip) rt::logWarning("tutorial", "no tutorial clip named '" + step.clip + "'; its step shows nothing");
  return TutorialTerms(step.type, step.target, std::move(clip));
}

std::vector<TutorialTerms> TutorialTerms::fromDescriptions(const std::vector<TutorialStepDescription>& steps) {
  std::vector<TutorialTerms> terms;
  terms.reserve(steps.size());
  // Steps without a picture are kept as well, so entry n here is still description n and
  // TutorialMain can use the step number as an index.
  for (const auto& step : steps) terms.push_back(fromDescription(step));
  return terms;
}

bool TutorialTerms::matches(const std::string& eventType, const std::string& clickText) const {
  // The type has to agree even for ANY_TARGET: a step with type "CLICK" and target "null" accepts
  // any click text, but no event of another type.
  return type_ == eventType && (target_ == ANY_TARGET || target_ == clickText);
}

std::string TutorialTerms::textForm(const TutorialEvent& click) {
  // The target may be null; the casts below then fail and the text sent with the click decides.
  const rt::DisplayObject* target = click.clickTarget.get();
  // A menu button reads as the element it gives, whatever text the menu sent with it.
  if (const auto* button = dynamic_cast<const objectBtn*>(target)) {
    auto element = button->properties();
    return std::string("[object ") + kindName(element.get()) + "]";
  }
  if (dynamic_cast<const Cell*>(target)) return "[object Cell]";
  if (!click.targetText.empty()) return click.targetText;
  // Reached only when the source sent no text: an object named "backBtn" then reads as "[object
  // backBtn]".
  if (target && !target->name().empty()) return "[object " + target->name() + "]";
  return "[object Object]";
}

}  // namespace game
