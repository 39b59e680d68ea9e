#pragma once
// One playback of a sound: its volume (changeable while it plays), stop, whether it still plays, and an
// optional completion callback. Made by a Sound device and shared with the caller; the device keeps
// only a weak reference, so dropping the channel does not stop the playback. Once the playback has
// ended, or its device is gone, the channel is inert: every call is safe and changes nothing audible.
// Called only from the loop thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "rt/core/Domain.h"

namespace rt {

class SoundChannel {
public:
  virtual ~SoundChannel();
  SoundChannel(const SoundChannel&) = delete;
  SoundChannel& operator=(const SoundChannel&) = delete;

  // A number unique within the process, for logs and test records.
  std::uint64_t id() const { return id_; }
  const std::string& soundName() const { return soundName_; }
  int loops() const { return loops_; }
  double startMs() const { return startMs_; }

  // As of the last loop turn: a playback that ran out is reported on the turn after its last sample.
  bool playing() const { return playing_; }

  double volume() const { return volume_; }
  // 0..1 (clamped; NaN counts as 0). Applies at once while playing; kept but inaudible afterwards.
  void setVolume(double volume);

  // Ends the playback now. The completion callback does not run for a stopped playback.
  void stop();

  // Milliseconds into the sound, counted from its beginning (the start offset included), within the
  // current repetition. Backends that cannot tell report the start offset.
  virtual double positionMs() const;

  // Runs on the loop thread once, when the playback reaches its natural end (all repetitions done).
  // Tagged with the domain current when it is set; dropped when that domain is gone.
  void setCompleteHandler(std::function<void()> handler);

  // The domain current when the playback started; its death stops the playback.
  const DomainTag& domainTag() const { return tag_; }

protected:
  SoundChannel(std::string soundName, int loops, double startMs, double volume);

  // Backend hooks, called only while playing.
  virtual void applyVolume(double volume) {}
  virtual void halt() {}

  // The device reports the end: playing() turns false; with complete, the handler runs now.
  void markEnded(bool complete);

private:
  std::uint64_t id_;
  std::string soundName_;
  int loops_;
  double startMs_;
  double volume_;
  bool playing_ = true;
  DomainTag tag_;
  std::function<void()> completeHandler_;
  DomainTag completeTag_;
};

// Volume as a device applies it: clamped to 0..1, NaN as 0.
double clampVolume(double volume);

}  // namespace rt
