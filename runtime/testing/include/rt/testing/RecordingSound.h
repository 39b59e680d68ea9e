#pragma once
// A sound device for tests: records every call made to it and to its channels, in order, and lets
// the test end playbacks as if they had run out. Built by a test (or handed to the Runtime in its
// place); called only from the loop thread. Its channels go inert when the device is gone.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/sound/Sound.h"

namespace rt::testing {

struct SoundCall {
  enum class Kind { Load, LoadBytes, Play, SetVolume, Stop, StopAll, StopChannelsOf };
  Kind kind;
  std::string name;  // the sound's name; the domain's name for StopChannelsOf
  std::string path;  // Load only
  int loops = 0;
  double startMs = 0;
  double volume = 0;         // Play and SetVolume
  std::uint64_t channel = 0;  // Play (0 when it gave no channel), SetVolume and Stop

  // One line for comparisons: "play main 2147483647 5300 0.5", "volume 7 0.3", "stop 7", "load main x.ogg",
  // "loadBytes main", "stopAll", "stopChannelsOf game".
  std::string text() const;
};

class RecordingSound final : public Sound {
public:
  RecordingSound();
  ~RecordingSound() override;

  const std::vector<SoundCall>& calls() const;
  // calls() as text(), for comparing whole sequences.
  std::vector<std::string> callTexts() const;
  void clearCalls();

  // What lengthMs answers for a name (0 unless set).
  void setLengthMs(const std::string& name, double ms);

  // The playbacks still playing, in the order they started.
  std::vector<std::shared_ptr<SoundChannel>> playingChannels() const;
  // Ends a playback as if it had run out; like a real device, it reports on the next poll().
  void finish(const std::shared_ptr<SoundChannel>& channel);

  // Implements Sound. Loads always succeed (nothing is read); playing an unknown name gives null.
  std::string backendName() const override { return "recording"; }
  bool load(const std::string& name, const std::string& path) override;
  bool loadBytes(const std::string& name, std::vector<std::uint8_t> bytes) override;
  bool has(const std::string& name) const override;
  double lengthMs(const std::string& name) const override;
  std::shared_ptr<SoundChannel> play(const std::string& name, int loops, double startMs, double volume) override;
  void stopAll() override;
  void stopChannelsOf(const Domain& domain) override;
  void poll() override;

  struct State;

private:
  std::shared_ptr<State> state_;
};

}  // namespace rt::testing
