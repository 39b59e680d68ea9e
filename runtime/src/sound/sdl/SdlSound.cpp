#include "SdlSound.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "rt/core/Log.h"
#include "../null/NullSound.h"

namespace rt {

namespace {

constexpr int SLOT_COUNT = 32;
constexpr int REQUESTED_FREQUENCY = 44100;
constexpr int REQUESTED_CHANNELS = 2;
constexpr int CHUNK_SIZE = 1024;
constexpr const char* TAG = "sound";

int mixerVolume(double volume) { return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)); }

double cleanOffset(double startMs) { return std::isfinite(startMs) && startMs > 0 ? startMs : 0; }

}  // namespace

// --- SdlMixer

SdlMixer::SdlMixer(int frequency, Uint16 format, int channels, int slotCount)
    : frequency(frequency), format(format), channels(channels), slots(static_cast<std::size_t>(slotCount)) {}

SdlMixer::~SdlMixer() {
  sdlmixer::Mix_HaltChannel(-1);
  for (std::size_t i = 0; i < slots.size(); ++i) release(static_cast<int>(i));
  sdlmixer::Mix_CloseAudio();
  sdlmixer::Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::uint32_t SdlMixer::frameBytes() const {
  return static_cast<std::uint32_t>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
}

void SdlMixer::release(int index) {
  SdlSlot& slot = slots[static_cast<std::size_t>(index)];
  if (!slot.active) return;
  if (slot.slice && slot.data && slot.slice != slot.data->chunk) sdlmixer::Mix_FreeChunk(slot.slice);
  slot.slice = nullptr;
  slot.data.reset();
  slot.channel.reset();
  slot.tag = DomainTag(std::shared_ptr<Domain>());
  slot.active = false;
  ++slot.generation;
}

// --- SdlChannel

SdlChannel::SdlChannel(std::string soundName, int loops, double startMs, double volume,
                       std::weak_ptr<SdlMixer> mixer, int slot, std::uint32_t generation)
    : SoundChannel(std::move(soundName), loops, startMs, volume),
      mixer_(std::move(mixer)),
      slot_(slot),
      generation_(generation) {}

SdlSlot* SdlChannel::liveSlot(const std::shared_ptr<SdlMixer>& mixer) const {
  if (!mixer || slot_ < 0) return nullptr;
  SdlSlot& slot = mixer->slots[static_cast<std::size_t>(slot_)];
  return slot.active && slot.generation == generation_ ? &slot : nullptr;
}

void SdlChannel::applyVolume(double volume) {
  auto mixer = mixer_.lock();
  if (liveSlot(mixer)) sdlmixer::Mix_Volume(slot_, mixerVolume(volume));
}

void SdlChannel::halt() {
  auto mixer = mixer_.lock();
  if (!liveSlot(mixer)) return;
  sdlmixer::Mix_HaltChannel(slot_);
  mixer->release(slot_);
}

double SdlChannel::positionMs() const {
  auto mixer = mixer_.lock();
  const SdlSlot* slot = liveSlot(mixer);
  if (!slot || slot->sliceMs <= 0) return startMs();
  // The mixer does not report its read position; the time since the start within the current
  // repetition is accurate to one mixing buffer.
  double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - slot->started).count();
  double within = std::min(std::fmod(elapsed, slot->sliceMs), slot->sliceMs);
  return cleanOffset(startMs()) + within;
}

// --- SdlSound

SdlSound::SdlSound(int frequency, Uint16 format, int channels, int slotCount)
    : mixer_(std::make_shared<SdlMixer>(frequency, format, channels, slotCount)) {
  sdlmixer::Mix_AllocateChannels(slotCount);
}

SdlSound::~SdlSound() {
  // Chunks go before the device closes: the mixer frees what its playbacks hold, then closes.
  sounds_.clear();
  mixer_.reset();
}

bool SdlSound::store(const std::string& name, Mix_Chunk* chunk, const std::string& from) {
  if (!chunk) {
    logWarning(TAG, "cannot decode sound '" + name + "' from " + from + ": " + Mix_GetError());
    return false;
  }
  if (chunk->alen < mixer_->frameBytes()) {
    sdlmixer::Mix_FreeChunk(chunk);
    logWarning(TAG, "sound '" + name + "' from " + from + " holds no samples");
    return false;
  }
  sounds_[name] = std::make_shared<SdlSoundData>(chunk);
  return true;
}

bool SdlSound::load(const std::string& name, const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    logWarning(TAG, "cannot open sound '" + name + "' at " + path + ": " + SDL_GetError());
    return false;
  }
  return store(name, sdlmixer::Mix_LoadWAV_RW(rw, 1), path);
}

bool SdlSound::loadBytes(const std::string& name, std::vector<std::uint8_t> bytes) {
  return loadView(name, bytes);
}

bool SdlSound::loadView(const std::string& name, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    logWarning(TAG, "cannot decode sound '" + name + "': no bytes");
    return false;
  }
  // The chunk holds decoded samples of its own, so the bytes may go once it is made.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    logWarning(TAG, std::string("cannot read sound bytes of '") + name + "': " + SDL_GetError());
    return false;
  }
  return store(name, sdlmixer::Mix_LoadWAV_RW(rw, 1), std::to_string(bytes.size()) + " bytes");
}

bool SdlSound::has(const std::string& name) const { return sounds_.count(name) != 0; }

double SdlSound::lengthMs(const std::string& name) const {
  auto it = sounds_.find(name);
  if (it == sounds_.end()) return 0;
  return mixer_->framesToMs(static_cast<double>(it->second->chunk->alen / mixer_->frameBytes()));
}

std::shared_ptr<SoundChannel> SdlSound::play(const std::string& name, int loops, double startMs, double volume) {
  auto it = sounds_.find(name);
  if (it == sounds_.end()) {
    logWarning(TAG, "cannot play unknown sound '" + name + "'");
    return nullptr;
  }
  const std::shared_ptr<SdlSoundData>& data = it->second;
  std::uint32_t frameBytes = mixer_->frameBytes();
  std::uint32_t frames = data->chunk->alen / frameBytes;
  double offsetFrames = std::floor(cleanOffset(startMs) * mixer_->frequency / 1000.0);
  if (offsetFrames >= frames) {
    auto channel = std::make_shared<SdlChannel>(name, loops, startMs, volume, std::weak_ptr<SdlMixer>(), -1, 0);
    endedAtOnce_.push_back(channel);
    return channel;
  }

  auto& slots = mixer_->slots;
  auto free = std::find_if(slots.begin(), slots.end(), [](const SdlSlot& s) { return !s.active; });
  if (free == slots.end()) {
    logWarning(TAG, "cannot play sound '" + name + "': all " + std::to_string(slots.size()) + " channels are busy");
    return nullptr;
  }
  int index = static_cast<int>(free - slots.begin());

  // A repetition restarts where its chunk starts, so an offset is a chunk of its own over the
  // decoded samples after it; the slot keeps the samples alive while the slice plays.
  std::uint32_t offsetBytes = static_cast<std::uint32_t>(offsetFrames) * frameBytes;
  Mix_Chunk* slice = data->chunk;
  if (offsetBytes > 0) {
    slice = sdlmixer::Mix_QuickLoad_RAW(data->chunk->abuf + offsetBytes, data->chunk->alen - offsetBytes);
    if (!slice) {
      logWarning(TAG, "cannot play sound '" + name + "' from an offset: " + Mix_GetError());
      return nullptr;
    }
  }
  sdlmixer::Mix_Volume(index, mixerVolume(volume));
  if (sdlmixer::Mix_PlayChannel(index, slice, playCount(loops) - 1) < 0) {
    logWarning(TAG, "cannot play sound '" + name + "': " + Mix_GetError());
    if (slice != data->chunk) sdlmixer::Mix_FreeChunk(slice);
    return nullptr;
  }

  SdlSlot& slot = *free;
  slot.active = true;
  slot.data = data;
  slot.slice = slice;
  slot.sliceMs = mixer_->framesToMs(frames - offsetFrames);
  slot.started = std::chrono::steady_clock::now();
  auto channel = std::make_shared<SdlChannel>(name, loops, startMs, volume, mixer_, index, slot.generation);
  slot.channel = channel;
  slot.tag = channel->domainTag();
  return channel;
}

void SdlSound::stopAll() {
  for (std::size_t i = 0; i < mixer_->slots.size(); ++i) {
    SdlSlot& slot = mixer_->slots[i];
    if (!slot.active) continue;
    if (auto channel = slot.channel.lock()) {
      channel->stop();
    } else {
      sdlmixer::Mix_HaltChannel(static_cast<int>(i));
      mixer_->release(static_cast<int>(i));
    }
  }
  for (auto& weak : std::exchange(endedAtOnce_, {}))
    if (auto channel = weak.lock()) channel->stop();
}

void SdlSound::stopChannelsOf(const Domain& domain) {
  for (std::size_t i = 0; i < mixer_->slots.size(); ++i) {
    SdlSlot& slot = mixer_->slots[i];
    if (!slot.active || !slot.tag.belongsTo(domain)) continue;
    if (auto channel = slot.channel.lock()) {
      channel->stop();
    } else {
      sdlmixer::Mix_HaltChannel(static_cast<int>(i));
      mixer_->release(static_cast<int>(i));
    }
  }
  std::erase_if(endedAtOnce_, [&](const std::weak_ptr<SdlChannel>& weak) {
    auto channel = weak.lock();
    if (!channel) return true;
    if (!channel->domainTag().belongsTo(domain)) return false;
    channel->stop();
    return true;
  });
}

void SdlSound::poll() {
  // Collect first, report after: a completion handler may start or stop playbacks.
  std::vector<std::pair<std::shared_ptr<SdlChannel>, bool>> ends;
  for (std::size_t i = 0; i < mixer_->slots.size(); ++i) {
    SdlSlot& slot = mixer_->slots[i];
    if (!slot.active) continue;
    int index = static_cast<int>(i);
    bool domainGone = !slot.tag.alive();
    if (domainGone) {
      sdlmixer::Mix_HaltChannel(index);
    } else if (sdlmixer::Mix_Playing(index)) {
      continue;
    }
    auto channel = slot.channel.lock();
    mixer_->release(index);
    if (channel) ends.emplace_back(std::move(channel), !domainGone);
  }
  for (auto& weak : std::exchange(endedAtOnce_, {}))
    if (auto channel = weak.lock()) ends.emplace_back(channel, channel->domainTag().alive());
  for (auto& [channel, complete] : ends) channel->ended(complete);
}

// --- opening the device

namespace {

// ALSA's library writes every step of a failed device search to stderr (a dozen lines when a machine
// has no sound card). While the device is opened those lines are held back; the outcome is logged
// once below. The library is the one SDL opens itself; when it is not installed there is nothing to
// quiet.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa {
public:
  QuietAlsa() {
    library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (library_) set_ = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library_, "snd_lib_error_set_handler"));
    if (set_) set_(quietAlsaError);
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);
    if (library_) dlclose(library_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
  void* library_ = nullptr;
  SetAlsaErrorHandler set_ = nullptr;
};

// Silence after the audio subsystem started but no device opened. The subsystem is let go with the
// device, not at once: quitting it waits for SDL's device-watching thread to wake from its sleep (up
// to a tenth of a second), which at start-up would hold back the first frame. ALSA stays quiet while
// that thread looks for devices.
class SilentSdlSound final : public NullSound {
public:
  explicit SilentSdlSound(std::unique_ptr<QuietAlsa> quiet) : quiet_(std::move(quiet)) {}
  ~SilentSdlSound() override {
    sdlmixer::Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

private:
  std::unique_ptr<QuietAlsa> quiet_;
};

}  // namespace

std::unique_ptr<Sound> createSdlSound() {
  if (std::string error; !loadMixer(error)) {
    logWarning(TAG, "no sound mixer (" + error + "); sound is silent");
    return createNullSound();
  }
  auto quiet = std::make_unique<QuietAlsa>();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logWarning(TAG, std::string("no audio device (") + SDL_GetError() + "); sound is silent");
    return createNullSound();
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (sdlmixer::Mix_QuerySpec(&frequency, &format, &channels) != 0) {
    // The mixer is process-wide; a second device would share its channels with the first.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    logWarning(TAG, "the audio device is already open; this sound device is silent");
    return createNullSound();
  }
  sdlmixer::Mix_Init(MIX_INIT_OGG | MIX_INIT_FLAC);  // WAV needs no decoder library; a missing one shows when a load fails
  if (sdlmixer::Mix_OpenAudio(REQUESTED_FREQUENCY, MIX_DEFAULT_FORMAT, REQUESTED_CHANNELS, CHUNK_SIZE) != 0) {
    logWarning(TAG, std::string("no audio device (") + Mix_GetError() + "); sound is silent");
    return std::make_unique<SilentSdlSound>(std::move(quiet));
  }
  sdlmixer::Mix_QuerySpec(&frequency, &format, &channels);
  const char* driver = SDL_GetCurrentAudioDriver();
  logInfo(TAG, std::string("audio on ") + (driver ? driver : "?") + ", " + std::to_string(frequency) + " Hz, " +
                   std::to_string(channels) + " channels");
  return std::make_unique<SdlSound>(frequency, format, channels, SLOT_COUNT);
}

}  // namespace rt
