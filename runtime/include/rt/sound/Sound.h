#pragma once
// The sound device: sounds registered by name, played as channels, several at once. One exists per
// Runtime, which owns it and adds it to the loop as a source: its poll() delivers completions of
// ended playbacks and stops playbacks whose domain has died. Called only from the loop thread.
//
// Backends: SDL2_mixer (createSdlSound, falling back to the null device when no audio device opens),
// null (plays nothing), and a recording one for tests (runtime/testing).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "rt/core/Domain.h"
#include "rt/loop/Loop.h"
#include "rt/sound/SoundChannel.h"

namespace rt {

class Sound : public LoopSource {
public:
  ~Sound() override;

  // "sdl", "null" or "recording": which device is behind the interface.
  virtual std::string backendName() const = 0;

  // Registers a sound under a name from a file (WAV or OGG) or from its bytes, replacing an earlier one
  // of that name (its playbacks go on with the old data). False and a log line if it cannot be decoded.
  virtual bool load(const std::string& name, const std::string& path) = 0;
  virtual bool loadBytes(const std::string& name, std::vector<std::uint8_t> bytes) = 0;
  // The same from bytes that stay the caller's (a module's embedded sounds): devices that decode at
  // once or keep nothing read them in place. By default a copy goes to loadBytes.
  virtual bool loadView(const std::string& name, std::span<const std::uint8_t> bytes);
  virtual bool has(const std::string& name) const = 0;
  // Length of one repetition from the beginning; 0 for an unknown name or when the device cannot tell.
  virtual double lengthMs(const std::string& name) const = 0;

  // Starts a playback. loops is the number of times the sound plays in all: 0 and 1 play it once, N
  // plays it N times (negative counts as once). Every repetition starts again at startMs, so a loop
  // repeats only the part after the offset. startMs below 0 counts as 0; an offset at or past the end
  // gives a playback that ends at once (its completion arrives on the next turn). Volume 0..1.
  // Null (and a log line) for an unknown name or when the device has no free channel.
  virtual std::shared_ptr<SoundChannel> play(const std::string& name, int loops, double startMs,
                                             double volume) = 0;

  // Ends every playback (no completion callbacks).
  virtual void stopAll() = 0;
  // Ends the playbacks started while the domain was current (no completion callbacks). poll() does
  // the same by itself for playbacks whose domain has died.
  virtual void stopChannelsOf(const Domain& domain) = 0;

  // Implements LoopSource: completions and domain deaths, on the loop thread.
  void poll() override = 0;
};

// The number of times a playback plays the sound for a loops argument (see Sound::play).
int playCount(int loops);

// The SDL2_mixer device; honours SDL_AUDIODRIVER. When the audio device cannot be opened, logs one
// line and returns the null device so the app still runs.
std::unique_ptr<Sound> createSdlSound();
// A device without output: sounds load (files must be readable), playbacks end at once.
std::unique_ptr<Sound> createNullSound();

}  // namespace rt
