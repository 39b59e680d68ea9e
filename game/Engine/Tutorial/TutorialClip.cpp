/*
 * Makes tutorial clips by class name and fades them in and out. A table pairs names with functions
 * that build the clips; create looks a name up there, builds the clip and then starts its timeline
 * through begin, since the constructor only names the clip, turns its mouse handling off and draws
 * its art. ShowTutor and HideTutor leave the opacity change to the current runtime's fades, and
 * both need a clip already held by a shared_ptr.
 */
#include "Engine/Tutorial/TutorialClip.h"

#include <memory>

#include "art/TutorialArt.h"
#include "lvl15Tutor.h"
#include "lvl20Tutor.h"
#include "lvl24TutoFour.h"
#include "lvl24TutorThree.h"
#include "lvl24TutorTwo.h"
#include "lvl4Tutor.h"
#include "lvl5Tutor.h"
#include "lvlOneTutor.h"
#include "lvlOneTutor2.h"
#include "lvlOneTutor3.h"
#include "lvlThreeTutor.h"
#include "lvlTwoTutor.h"
#include "rt/anim/Fades.h"
#include "rt/core/Runtime.h"

namespace game {

namespace {

// Gives the differing clip classes one plain function signature, so that a single pointer type in
// the table fits them all.
template <class T>
std::shared_ptr<TutorialClip> made() {
  return rt::make<T>();
}

struct ClipClass {
  const char* name;
  std::shared_ptr<TutorialClip> (*make)();
};

// Both create and classNames read this table, so a new clip class needs a row here to be found by
// name.
const ClipClass CLASSES[] = {
    {lvlOneTutor::NAME, made<lvlOneTutor>},         {lvlOneTutor2::NAME, made<lvlOneTutor2>},
    {lvlOneTutor3::NAME, made<lvlOneTutor3>},       {lvl24TutorTwo::NAME, made<lvl24TutorTwo>},
    {lvl24TutorThree::NAME, made<lvl24TutorThree>}, {lvl24TutoFour::NAME, made<lvl24TutoFour>},
    {lvl4Tutor::NAME, made<lvl4Tutor>},             {lvl5Tutor::NAME, made<lvl5Tutor>},
    {lvlTwoTutor::NAME, made<lvlTwoTutor>},         {lvlThreeTutor::NAME, made<lvlThreeTutor>},
    {lvl15Tutor::NAME, made<lvl15Tutor>},           {lvl20Tutor::NAME, made<lvl20Tutor>},
};

}  // namespace

std::shared_ptr<TutorialClip> TutorialClip::create(const std::string& className) {
  for (const ClipClass& c : CLASSES) {
    if (className != c.name) continue;
    auto clip = c.make();
    clip->begin();
    return clip;
  }
  return nullptr;
}

const std::vector<std::string>& TutorialClip::classNames() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const ClipClass& c : CLASSES) all.emplace_back(c.name);
    return all;
  }();
  return names;
}

TutorialClip::TutorialClip(const std::string& className, Frames frames) : frames_(frames) {
  setName(className);
  // The pictures point at things the player must be able to click through them.
  setMouseEnabled(false);
  setMouseChildren(false);
  art::drawTutorial(*this, className);
}

TutorialClip::~TutorialClip() = default;

void TutorialClip::begin() {
  if (frames_ == Frames::HoldsFirstFrame) {
    gotoAndStop(1);
    return;
  }
  play();
  // The bouncing arrows and other clips inside play along.
  for (const auto& child : children())
    if (auto nested = std::dynamic_pointer_cast<rt::MovieClip>(child)) nested->play();
}

void TutorialClip::ShowTutor(double from) {
  auto self = std::static_pointer_cast<TutorialClip>(shared_from_this());
  if (frames_ == Frames::HoldsFirstFrame) gotoAndStop(1);
  // The callback holds the clip weakly, so a fade waiting to end does not keep the clip alive
  // through it.
  std::weak_ptr<TutorialClip> weak = self;
  std::function<void()> shown;
  if (frames_ == Frames::HoldsFirstFrame) {
    shown = [weak] {
      if (auto clip = weak.lock()) clip->gotoAndPlay(1);
    };
  }
  // For a clip that plays as drawn, shown is still empty here and the timeline simply runs on from
  // begin.
  rt::Runtime::current().fades().fade(self, from, 1, std::move(shown));
}

void TutorialClip::HideTutor(std::function<void()> done) {
  auto self = shared_from_this();
  // From the opacity it has: a clip still fading in goes out without first jumping to full.
  rt::Runtime::current().fades().fade(self, alpha(), 0, std::move(done));
}

}  // namespace game
