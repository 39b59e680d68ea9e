/*
 * Picks the active clip's frame from a running sum of speed units taken modulo the clip's length.
 * A clip has to be made active before stepping can start, and changing or resetting it stops
 * stepping, so the owner must start it again. Clips come from ready-made ones or from builders,
 * which share one lookup.
 */
#include "ClipPlayer.h"

#include <cmath>

#include "rt/core/Error.h"
#include "rt/core/Runtime.h"

namespace game {

namespace {
std::int64_t toUnits(double speed, std::int64_t units) {
  // Rounding gives whole units, so 0.15 becomes 1500; an infinite or NaN speed becomes 0 and the
  // clip stands still.
  return std::isfinite(speed) ? std::llround(speed * static_cast<double>(units)) : 0;
}
}  // namespace

ClipPlayer::ClipPlayer(Clips clips, double speed, bool showsClip)
    : clips_(std::move(clips)), speedUnits_(toUnits(speed, UNITS)), speed_(speed), showsClip_(showsClip) {
  for (auto& [key, clip] : clips_) {
    if (!clip) throw rt::Error("clip player: no clip under the key '" + key + "'");
    clip->stop();
  }
}

ClipPlayer::ClipPlayer(ClipBuilders builders, double speed, bool showsClip)
    : builders_(std::move(builders)), speedUnits_(toUnits(speed, UNITS)), speed_(speed), showsClip_(showsClip) {
  for (auto& [key, builder] : builders_)
    if (!builder) throw rt::Error("clip player: no clip under the key '" + key + "'");
}

ClipPlayer::~ClipPlayer() { listen(false); }

std::shared_ptr<rt::MovieClip> ClipPlayer::clip(const std::string& key) const {
  if (auto it = clips_.find(key); it != clips_.end()) return it->second;
  auto builder = builders_.find(key);
  if (builder == builders_.end()) return nullptr;
  auto made = builder->second();
  if (!made) throw rt::Error("clip player: no clip under the key '" + key + "'");
  made->stop();
  // Erased only once a clip is made, so a builder that fails stays and is tried again on the next
  // request.
  builders_.erase(builder);
  clips_[key] = made;
  return made;
}

void ClipPlayer::changeActiveClip(const std::string& key) {
  // Looked up before anything changes: an unknown key throws with the current clip still active
  // and playing.
  auto next = clip(key);
  if (!next) throw rt::Error("clip player: no clip under the key '" + key + "'");
  reset();
  if (active_ && showsClip_ && active_->parent() == this) removeChild(active_);
  active_ = std::move(next);
  activeKey_ = key;
  active_->stop();
  active_->gotoAndStop(1);
  if (showsClip_) addChild(active_);
}

void ClipPlayer::startPlayingByFrames() {
  if (!active_) return;
  started_ = true;
  listen(true);
}

void ClipPlayer::stopPlaying() {
  started_ = false;
  listen(false);
}

void ClipPlayer::reset() {
  accumulator_ = UNITS;
  ++generation_;
  stopPlaying();
  if (active_) active_->gotoAndStop(1);
}

void ClipPlayer::setSpeed(double speed) {
  speed_ = speed;
  speedUnits_ = toUnits(speed, UNITS);
}

void ClipPlayer::step() {
  if (!started_ || !active_) return;
  // A frame action may drop the player or replace active_, so both are held until the step ends.
  auto keep = std::static_pointer_cast<ClipPlayer>(shared_from_this());
  auto clip = active_;
  const std::int64_t frames = clip->totalFrames();
  accumulator_ += speedUnits_;
  const std::int64_t span = frames * UNITS;
  // The second modulo keeps negative speeds in range: with 4 frames, -1500 becomes 38500, which
  // rounds to frame 4.
  const std::int64_t remainder = ((accumulator_ % span) + span) % span;
  // Halves round up.
  const std::int64_t index = (remainder + UNITS / 2) / UNITS;
  // Index 0 falls just after the last frame: the clip stays there, and since a goto to the frame
  // already shown enters nothing, the last frame's action does not run a second time.
  clip->gotoAndStop(index == 0 ? static_cast<int>(frames) : static_cast<int>(index));
}

void ClipPlayer::listen(bool on) {
  if (on) {
    // A second handler would step the clip twice per frame.
    if (handler_) return;
    rt::Runtime* runtime = rt::Runtime::currentOrNull();
    if (!runtime) return;
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    handler_ = runtime->loop().scopedFrameHandler(rt::FramePhase::Clips, [weak] {
      if (auto self = std::static_pointer_cast<ClipPlayer>(weak.lock())) self->step();
    });
    return;
  }
  handler_.reset();
}

}  // namespace game
