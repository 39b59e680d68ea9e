#pragma once
// The SDL2_mixer sound device: decoded chunks by name and one mixer channel per playback. Owned by
// the Runtime through the Sound interface; called only from the loop thread. Ended playbacks are
// found by asking the mixer in poll(), so no code of ours ever runs on the audio thread.
#include "MixerLibrary.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/sound/Sound.h"

namespace rt {

class SdlChannel;

// One decoded sound in the device's format; freed when no name and no playback holds it.
struct SdlSoundData {
  explicit SdlSoundData(Mix_Chunk* c) : chunk(c) {}
  ~SdlSoundData() { sdlmixer::Mix_FreeChunk(chunk); }
  SdlSoundData(const SdlSoundData&) = delete;
  SdlSoundData& operator=(const SdlSoundData&) = delete;
  Mix_Chunk* chunk;
};

// One mixer channel and the playback on it. A generation counter tells a channel handle whether
// the slot still holds its own playback.
struct SdlSlot {
  std::uint32_t generation = 0;
  bool active = false;
  std::shared_ptr<SdlSoundData> data;
  // The chunk handed to the mixer: data's own, or a slice of it starting at the offset (owned here).
  Mix_Chunk* slice = nullptr;
  double sliceMs = 0;
  std::weak_ptr<SdlChannel> channel;
  DomainTag tag;
  std::chrono::steady_clock::time_point started;
};

// The open mixer; channel handles hold it weakly so that they go inert when the device closes.
struct SdlMixer {
  SdlMixer(int frequency, Uint16 format, int channels, int slotCount);
  ~SdlMixer();
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  std::uint32_t frameBytes() const;
  double framesToMs(double frames) const { return frames * 1000.0 / frequency; }
  // Frees the slot's slice and data; the handle of the old playback no longer matches.
  void release(int index);

  int frequency;
  Uint16 format;
  int channels;
  std::vector<SdlSlot> slots;
};

class SdlChannel final : public SoundChannel {
public:
  SdlChannel(std::string soundName, int loops, double startMs, double volume, std::weak_ptr<SdlMixer> mixer,
             int slot, std::uint32_t generation);

  double positionMs() const override;
  void ended(bool complete) { markEnded(complete); }

private:
  void applyVolume(double volume) override;
  void halt() override;
  // The slot when the device is open and still plays this channel's playback.
  SdlSlot* liveSlot(const std::shared_ptr<SdlMixer>& mixer) const;

  std::weak_ptr<SdlMixer> mixer_;
  int slot_;
  std::uint32_t generation_;
};

class SdlSound final : public Sound {
public:
  // Takes over an open mixer (Mix_OpenAudio done); createSdlSound() does the opening.
  SdlSound(int frequency, Uint16 format, int channels, int slotCount);
  ~SdlSound() override;

  // Implements Sound.
  std::string backendName() const override { return "sdl"; }
  bool load(const std::string& name, const std::string& path) override;
  bool loadBytes(const std::string& name, std::vector<std::uint8_t> bytes) override;
  bool loadView(const std::string& name, std::span<const std::uint8_t> bytes) override;
  bool has(const std::string& name) const override;
  double lengthMs(const std::string& name) const override;
  std::shared_ptr<SoundChannel> play(const std::string& name, int loops, double startMs, double volume) override;
  void stopAll() override;
  void stopChannelsOf(const Domain& domain) override;
  void poll() override;

private:
  bool store(const std::string& name, Mix_Chunk* chunk, const std::string& from);

  std::shared_ptr<SdlMixer> mixer_;
  std::map<std::string, std::shared_ptr<SdlSoundData>> sounds_;
  // Playbacks whose offset lay past the end: they end on the next poll.
  std::vector<std::weak_ptr<SdlChannel>> endedAtOnce_;
};

}  // namespace rt
