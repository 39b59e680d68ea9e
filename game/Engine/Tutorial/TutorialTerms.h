#pragma once
// One step of a tutorial: the kind of event that ends it, which click ends it, and the clip it shows
// (a new instance for every level build). Built from a level document's step description and never
// changed; owned by its tutorial. Also gives the text form of a tutorial click that a step's target is
// compared with. Loop thread only (the clip is art).
#include <memory>
#include <string>
#include <vector>

#include "Engine/Levels/XMLPar/LevelDescription.h"
#include "Engine/Tutorial/TutorialClip.h"

namespace game {

class TutorialEvent;

class TutorialTerms {
public:
  // The target that every tutorial click matches.
  static constexpr const char* ANY_TARGET = "null";

  TutorialTerms(std::string type, std::string target, std::shared_ptr<TutorialClip> clip);

  // A step with a new instance of the clip it names; a name that names no clip class leaves the step
  // without a picture (logged), so the steps after it still come in order.
  static TutorialTerms fromDescription(const TutorialStepDescription& step);
  static std::vector<TutorialTerms> fromDescriptions(const std::vector<TutorialStepDescription>& steps);

  const std::string& type() const { return type_; }
  const std::string& target() const { return target_; }
  const std::shared_ptr<TutorialClip>& clip() const { return clip_; }

  // Whether an event of that type whose click reads as clickText ends this step.
  bool matches(const std::string& eventType, const std::string& clickText) const;

  // The text form of a click: "[object " and the element kind a menu button gives ("WallPropertie",
  // "ArrowCellProperties", ...) for an element-menu button, "[object Cell]" for a grid cell, and for
  // anything else the text its source gave ("[object start_btn]", "[object backBtn]", ...), else
  // "[object " and the clicked object's name.
  static std::string textForm(const TutorialEvent& click);

private:
  std::string type_;
  std::string target_;
  std::shared_ptr<TutorialClip> clip_;
};

}  // namespace game
