#pragma once
// Shows one of a set of keyed timeline clips and steps it on every display frame at a fractional
// speed, choosing the frame by rounding an accumulator; the clips never run on their own timeline.
// Owned by the hero or by an animated cell element. Loop thread only; a clip's frame action may call
// back into the player (replace, reset or stop it) while it steps.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "rt/display/Container.h"
#include "rt/display/MovieClip.h"
#include "rt/loop/Loop.h"

namespace game {

class ClipPlayer : public rt::Container {
public:
  using Clips = std::map<std::string, std::shared_ptr<rt::MovieClip>>;
  // Makes a clip the first time its key is asked for (a hero has 32 clips and shows few of them).
  using ClipBuilder = std::function<std::shared_ptr<rt::MovieClip>()>;
  using ClipBuilders = std::map<std::string, ClipBuilder>;

  // speed: clip frames per display frame. With showsClip false the owner shows the clips elsewhere
  // and the player only steps them. Every clip is stopped.
  ClipPlayer(Clips clips, double speed, bool showsClip = true);
  // The clips are built when first needed; a builder that makes no clip is an error then.
  ClipPlayer(ClipBuilders builders, double speed, bool showsClip = true);
  ~ClipPlayer() override;

  // Resets, puts the outgoing clip back on frame 1 and off the player, and shows the clip under the
  // key, stopped on frame 1. Throws rt::Error for a key the player does not hold.
  void changeActiveClip(const std::string& key);
  // From the next display frame on, steps the active clip from where the accumulator stands. Does
  // nothing without an active clip.
  void startPlayingByFrames();
  // Stops stepping; the clip keeps its frame and the accumulator its value.
  void stopPlaying();
  // Accumulator to 1, the active clip to frame 1, stepping stopped.
  void reset();
  void setSpeed(double speed);

  std::shared_ptr<rt::MovieClip> activeClip() const { return active_; }
  const std::string& activeKey() const { return activeKey_; }
  std::shared_ptr<rt::MovieClip> clip(const std::string& key) const;
  double speed() const { return speed_; }
  bool started() const { return started_; }
  // The accumulator, as a real number.
  double currentFrame() const { return static_cast<double>(accumulator_) / UNITS; }
  // Changes whenever the active clip is reset or replaced: lets an owner tell whether a clip it
  // stopped is still the one to go on with.
  std::uint64_t generation() const { return generation_; }

  // One display frame of stepping; the player's frame handler calls it.
  void step();

private:
  // The accumulator and the speed are kept in exact ten-thousandths of a frame, so that repeated
  // additions never drift across a rounding boundary.
  static constexpr std::int64_t UNITS = 10'000;

  void listen(bool on);

  // Built clips, and the builders of those not built yet.
  mutable Clips clips_;
  mutable ClipBuilders builders_;
  std::int64_t speedUnits_;
  double speed_;
  bool showsClip_;
  std::shared_ptr<rt::MovieClip> active_;
  std::string activeKey_;
  std::int64_t accumulator_ = UNITS;
  bool started_ = false;
  std::uint64_t generation_ = 0;
  // Dropped with the player; harmless when the loop went first with its runtime.
  rt::ScopedFrameHandler handler_;
};

}  // namespace game
