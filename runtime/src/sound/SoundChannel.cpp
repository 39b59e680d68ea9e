#include "rt/sound/SoundChannel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace rt {

namespace {
std::atomic<std::uint64_t> nextChannelId{1};
}

double clampVolume(double volume) {
  if (std::isnan(volume)) return 0;
  return std::clamp(volume, 0.0, 1.0);
}

SoundChannel::SoundChannel(std::string soundName, int loops, double startMs, double volume)
    : id_(nextChannelId++),
      soundName_(std::move(soundName)),
      loops_(loops),
      startMs_(startMs),
      volume_(clampVolume(volume)) {}

SoundChannel::~SoundChannel() = default;

void SoundChannel::setVolume(double volume) {
  volume_ = clampVolume(volume);
  if (playing_) applyVolume(volume_);
}

void SoundChannel::stop() {
  if (!playing_) return;
  // Mark first: a backend that reports the end from inside halt() must not see a live playback.
  playing_ = false;
  halt();
}

double SoundChannel::positionMs() const { return startMs_; }

void SoundChannel::setCompleteHandler(std::function<void()> handler) {
  completeHandler_ = std::move(handler);
  completeTag_ = DomainTag();
}

void SoundChannel::markEnded(bool complete) {
  if (!playing_) return;
  playing_ = false;
  if (!complete || !completeHandler_) return;
  // The handler may drop the last reference to this channel; run copies so nothing dangles.
  auto handler = std::move(completeHandler_);
  completeHandler_ = nullptr;
  DomainTag tag = completeTag_;
  tag.invoke(handler);
}

}  // namespace rt
