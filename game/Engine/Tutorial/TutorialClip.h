#pragma once
// The base of the tutorial clips: a timeline clip of art drawn in the level's design space, with its
// fade-in and fade-out and its frame behaviour while it fades in (playing as drawn, or held on frame 1
// and then played from frame 1). Clips ignore the pointer so that the clicks they point at reach the
// grid and the menus beneath. Made with create by the tutorial's steps, owned by their step; loop
// thread only, with a runtime current.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/display/MovieClip.h"

namespace game {

class TutorialClip : public rt::MovieClip {
public:
  enum class Frames {
    // The timeline plays from the moment the clip is made, fades included.
    PlaysAsDrawn,
    // Frame 1 stays while the clip fades in; once fully shown it plays from frame 1.
    HoldsFirstFrame,
  };

  // A new clip of the named class (lvlOneTutor, ..., lvl20Tutor), started as its art defines; null
  // for a name that names no tutorial clip class.
  static std::shared_ptr<TutorialClip> create(const std::string& className);
  // The twelve class names.
  static const std::vector<std::string>& classNames();

  ~TutorialClip() override;

  // Opacity from 0 to 1 over the fade time, with the frame behaviour above.
  void ShowTutor() { ShowTutor(0); }
  // The same from the given opacity (a clip called back while it was fading out).
  void ShowTutor(double from);
  // Opacity from where it is to 0 over the fade time; done runs when the fade has ended (not when a
  // later fade of the clip replaces this one).
  void HideTutor(std::function<void()> done = {});

  Frames frames() const { return frames_; }

protected:
  // Draws the art of the named clip class onto this clip's timeline.
  TutorialClip(const std::string& className, Frames frames);

private:
  // What create does once the clip is held by a shared_ptr: plays a clip that plays as drawn.
  void begin();

  Frames frames_;
};

}  // namespace game
