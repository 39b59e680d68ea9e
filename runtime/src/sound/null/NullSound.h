#pragma once
// The sound device without output: the app runs on when no audio device opens. Sounds register when
// their file can be read; every playback ends at once and reports its completion on the next poll.
// Owned by the Runtime through the Sound interface; called only from the loop thread.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rt/sound/Sound.h"

namespace rt {

class NullChannel final : public SoundChannel {
public:
  NullChannel(std::string soundName, int loops, double startMs, double volume)
      : SoundChannel(std::move(soundName), loops, startMs, volume) {}
  void ended(bool complete) { markEnded(complete); }
};

class NullSound : public Sound {
public:
  // Implements Sound.
  std::string backendName() const override { return "null"; }
  bool load(const std::string& name, const std::string& path) override;
  bool loadBytes(const std::string& name, std::vector<std::uint8_t> bytes) override;
  bool loadView(const std::string& name, std::span<const std::uint8_t> bytes) override;
  bool has(const std::string& name) const override;
  double lengthMs(const std::string& name) const override { return 0; }
  std::shared_ptr<SoundChannel> play(const std::string& name, int loops, double startMs, double volume) override;
  void stopAll() override;
  void stopChannelsOf(const Domain& domain) override;
  void poll() override;

private:
  std::set<std::string> names_;
  std::vector<std::weak_ptr<NullChannel>> pending_;
};

}  // namespace rt
