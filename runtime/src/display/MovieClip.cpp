/*
 * Plays a timeline of frames, each holding placed objects, a label and an action. Gotos and
 * advance() lead to enterFrame(), which puts the frame's objects on the clip, records the frame as
 * current and then runs its action. A goto made inside an action is only noted in pendingGoto_,
 * and the loop in enterFrame() carries it out once the action has returned. Playing also needs a
 * registration with the current ClipTicker, kept as tickSerial_.
 */
#include "rt/display/MovieClip.h"

#include <algorithm>

#include "rt/anim/ClipTicker.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"

namespace rt {

namespace {
// Actions that keep sending the clip elsewhere (frame 2 goes to 3, 3 back to 2) would never let the
// goto return; past this many frame entries in one call the chain is cut.
constexpr int MAX_CHAINED_ENTRIES = 10'000;
}  // namespace

MovieClip::MovieClip() : frames_(1) {}

MovieClip::~MovieClip() = default;

MovieClip::Frame& MovieClip::frameAt(int frame, const char* operation) {
  if (frame < 1 || frame > totalFrames())
    throw Error(std::string(operation) + ": no frame " + std::to_string(frame) + " (the clip has " +
                std::to_string(totalFrames()) + ")");
  return frames_[static_cast<std::size_t>(frame - 1)];
}

// A clip starts with one empty frame, which the first call fills instead of appending: on a fresh
// clip two calls return 1 and 2. Once a script or label has been set on frame 1, that frame counts
// as built and the first call returns 2.
int MovieClip::addFrame(std::vector<FramePlacement> content) {
  if (!timelineBuilt_) {
    setFrameContent(1, std::move(content));
    return 1;
  }
  frames_.push_back(Frame{std::move(content), {}, {}, {}});
  return totalFrames();
}

void MovieClip::setFrameContent(int frame, std::vector<FramePlacement> content) {
  frameAt(frame, "setFrameContent").content = std::move(content);
  timelineBuilt_ = true;
  // Content set for the frame on display appears at once, but the frame's action is not run.
  if (frame == currentFrame_) showFrame(frame);
}

void MovieClip::addFrameScript(int frame, std::function<void()> action) {
  Frame& f = frameAt(frame, "addFrameScript");
  f.action = std::move(action);
  f.actionTag = DomainTag();
  timelineBuilt_ = true;
}

void MovieClip::setFrameLabel(int frame, const std::string& label) {
  frameAt(frame, "setFrameLabel").label = label;
  timelineBuilt_ = true;
}

// A label holds until the next labelled frame: with labels on frames 1 and 5, frame 4 reports that
// of frame 1.
std::string MovieClip::currentLabel() const {
  for (int f = currentFrame_; f >= 1; --f)
    if (const auto& label = frames_[static_cast<std::size_t>(f - 1)].label; !label.empty()) return label;
  return {};
}

// The first of several equal labels wins, and an empty label throws like an unknown one.
int MovieClip::frameOfLabel(const std::string& label) const {
  for (std::size_t i = 0; i < frames_.size(); ++i)
    if (!label.empty() && frames_[i].label == label) return static_cast<int>(i) + 1;
  throw Error("frame label '" + label + "' not found in clip '" + name() + "'");
}

void MovieClip::play() {
  setPlaying(true);
  // A new clip enters frame 1 when it first plays, as if it had been shown there from the start.
  if (!entered_ && !inAction_) enterFrame(currentFrame_);
}

void MovieClip::stop() { setPlaying(false); }

void MovieClip::gotoAndStop(int frame) { gotoFrame(frame, false); }
void MovieClip::gotoAndPlay(int frame) { gotoFrame(frame, true); }
void MovieClip::gotoAndStop(const std::string& label) { gotoFrame(frameOfLabel(label), false); }
void MovieClip::gotoAndPlay(const std::string& label) { gotoFrame(frameOfLabel(label), true); }
void MovieClip::nextFrame() { gotoFrame(currentFrame_ + 1, false); }
void MovieClip::prevFrame() { gotoFrame(currentFrame_ - 1, false); }

void MovieClip::gotoFrame(int frame, bool play) {
  frame = std::clamp(frame, 1, totalFrames());
  // The playing state changes at once, before the frame's action can change it again.
  setPlaying(play);
  if (inAction_) {
    // The last goto of an action wins. Frames count from 1, so 0 can mean that none is waiting.
    pendingGoto_ = frame;
    return;
  }
  // On the last frame nextFrame() is clamped back to it, so it stops the clip without running the
  // action again.
  if (entered_ && frame == currentFrame_) return;
  enterFrame(frame);
}

void MovieClip::advance() {
  if (!playing_ || inAction_ || totalFrames() <= 1) return;
  enterFrame(currentFrame_ == totalFrames() ? 1 : currentFrame_ + 1);
}

void MovieClip::enterFrame(int frame) {
  // An action may drop the last owner of the clip; it must live until the call returns.
  auto keep = weak_from_this().lock();
  for (int entries = 1;; ++entries) {
    // The action runs last, so it finds its own frame's objects in place and currentFrame_ up to
    // date.
    showFrame(frame);
    currentFrame_ = frame;
    entered_ = true;
    runAction(frame);
    if (!pendingGoto_) return;
    frame = std::clamp(pendingGoto_, 1, totalFrames());
    pendingGoto_ = 0;
    // A goto to the frame just entered ends the chain; its action does not run twice.
    if (frame == currentFrame_) return;
    if (entries >= MAX_CHAINED_ENTRIES) {
      logError("movieclip", "clip '" + name() + "': frame actions keep moving the clip; stopped on frame " +
                                std::to_string(currentFrame_));
      setPlaying(false);
      return;
    }
  }
}

void MovieClip::runAction(int frame) {
  Frame& f = frames_[static_cast<std::size_t>(frame - 1)];
  if (!f.action) return;
  // Copied: the action may replace itself or rebuild the timeline while it runs.
  auto action = f.action;
  // The tag is copied too, since an addFrame() inside the action can reallocate frames_ and leave
  // f dangling.
  DomainTag tag = f.actionTag;
  inAction_ = true;
  tag.invoke(action);
  inAction_ = false;
}

void MovieClip::showFrame(int frame) {
  // Copied: added/removed listeners may rebuild the timeline.
  std::vector<FramePlacement> content = frames_[static_cast<std::size_t>(frame - 1)].content;
  auto listed = [&](const DisplayObject* object) {
    return std::any_of(content.begin(), content.end(), [&](const FramePlacement& p) { return p.object.get() == object; });
  };
  // placed_ lists what the timeline put here, so children added by other code are not removed. An
  // object listed in both the old and new frame stays a child throughout.
  auto previous = std::move(placed_);
  placed_.clear();
  for (auto& weak : previous) {
    auto object = weak.lock();
    if (object && object->parent() == this && !listed(object.get())) removeChild(object);
  }
  std::size_t index = 0;
  for (const FramePlacement& p : content) {
    // Skipped entries use up no index: A, null, A, B puts A at 0 and B at 1, and A keeps its first
    // placement.
    if (!p.object || p.object.get() == this) continue;
    bool placedAlready = std::any_of(placed_.begin(), placed_.end(),
                                     [&](const auto& w) { return w.lock() == p.object; });
    if (placedAlready) continue;
    DisplayObject& o = *p.object;
    o.setPosition(p.x, p.y);
    o.setScaleX(p.scaleX);
    o.setScaleY(p.scaleY);
    o.setRotation(p.rotation);
    o.setAlpha(p.alpha);
    o.setVisible(p.visible);
    if (o.parent() != this || getChildIndex(&o) != static_cast<int>(index)) addChildAt(p.object, index);
    placed_.push_back(p.object);
    ++index;
  }
}

void MovieClip::setPlaying(bool playing) {
  playing_ = playing;
  if (!playing) {
    tickSerial_ = 0;
    return;
  }
  // A serial of 0 means not registered, so a second play() adds no second registration. After the
  // failure below it is still 0, and a later play() tries again.
  if (tickSerial_) return;
  ClipTicker* ticker = ClipTicker::current();
  auto self = std::static_pointer_cast<MovieClip>(weak_from_this().lock());
  if (!ticker || !self) {
    logWarning("movieclip", "clip '" + name() + "' cannot play: no runtime, or the clip is not held by a shared_ptr");
    return;
  }
  tickSerial_ = ticker->add(self);
}

}  // namespace rt
