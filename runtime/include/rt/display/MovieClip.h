#pragma once
// A container with a timeline of numbered frames (from 1): each frame shows its own children, frames
// may carry actions that run when the clip enters them, and a playing clip advances one frame per
// display frame whether or not it is on display (the runtime's clip phase). Loop thread only.
//
// Timeline rules:
// - Each frame lists its content; entering a frame shows exactly that content (in list order, below
//   children added by code, which the timeline leaves alone) and gives every object that frame's
//   placement values. An object listed on consecutive frames stays the same child.
// - An action runs when the clip enters its frame: by playing on, or inside the goto call that moves
//   there. A goto to the frame already shown enters nothing. A new clip rests on frame 1 without having
//   entered it, so its first goto (frame 1 included) or play runs frame 1's action.
// - Inside an action, play and stop take effect at once; a goto waits until the action has returned and
//   then enters its frame (no recursion). An action that calls stop() holds the clip on its frame.
// - A playing clip wraps from its last frame to frame 1; a clip of one frame stays where it is.
// - Clips are made stopped.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/display/Container.h"

namespace rt {

// How one object appears on one frame.
struct FramePlacement {
  std::shared_ptr<DisplayObject> object = nullptr;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
};

class MovieClip : public Container {
public:
  MovieClip();
  ~MovieClip() override;

  // Timeline building: a clip starts with one empty frame, which stands in until the timeline is built.
  // Adds a frame at the end and returns its number; the first frame added to a clip whose timeline was
  // never touched fills that stand-in frame 1, so adding N frames makes N frames.
  int addFrame(std::vector<FramePlacement> content = {});
  void setFrameContent(int frame, std::vector<FramePlacement> content);
  // An action that runs whenever the clip enters the frame (by playing or by a goto); one per frame,
  // a later one replaces it; null removes it. Runs in the domain current when it was added.
  void addFrameScript(int frame, std::function<void()> action);
  void setFrameLabel(int frame, const std::string& label);
  // The building calls throw rt::Error for a frame number outside 1..totalFrames.

  int currentFrame() const { return currentFrame_; }
  int totalFrames() const { return static_cast<int>(frames_.size()); }
  // The label of the current frame or, failing that, of the nearest labelled frame before it.
  std::string currentLabel() const;
  bool isPlaying() const { return playing_; }

  void play();
  void stop();
  // Frame numbers outside 1..totalFrames are clamped; labels resolve to their frame (the first frame
  // carrying it); an unknown label throws rt::Error.
  void gotoAndStop(int frame);
  void gotoAndPlay(int frame);
  void gotoAndStop(const std::string& label);
  void gotoAndPlay(const std::string& label);
  // Step one frame and stop; no wrapping.
  void nextFrame();
  void prevFrame();

  // One step of the timeline: called by the runtime's clip phase for playing clips.
  void advance();

private:
  friend class ClipTicker;

  struct Frame {
    std::vector<FramePlacement> content;
    std::function<void()> action;
    DomainTag actionTag;
    std::string label;
  };

  Frame& frameAt(int frame, const char* operation);
  int frameOfLabel(const std::string& label) const;
  void gotoFrame(int frame, bool play);
  void enterFrame(int frame);
  void runAction(int frame);
  void showFrame(int frame);
  void setPlaying(bool playing);

  std::vector<Frame> frames_;
  // Timeline objects now shown, in frame order.
  std::vector<std::weak_ptr<DisplayObject>> placed_;
  int currentFrame_ = 1;
  bool playing_ = false;
  bool entered_ = false;
  bool timelineBuilt_ = false;
  bool inAction_ = false;
  int pendingGoto_ = 0;
  // The registration with the clip ticker while playing; 0 when not listed.
  std::uint64_t tickSerial_ = 0;
};

}  // namespace rt
