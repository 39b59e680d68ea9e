#include "GameLogic/SoundsManager.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/sound/Sound.h"
#include "rt/sound/SoundChannel.h"

namespace game {

namespace {

constexpr const char* TAG = "SoundsManager";

constexpr std::array<const char*, 7> EFFECTS = {"jump_start", "land", "rotate", "transporter",
                                                "teleport",   "dead", "button"};

rt::Sound& device() { return rt::Runtime::current().sound(); }

}  // namespace

SoundsManager::SoundsManager() {
  rt::Sound& sound = device();
  for (const EmbeddedSound& embedded : embeddedSounds()) {
    // Read where the module keeps them: the device decodes at once and keeps no copy.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(embedded.bytes.data()),
                                              embedded.bytes.size());
    // The device says why in its own log line; the game goes on without that sound.
    if (!sound.loadView(std::string(embedded.name), bytes))
      rt::logWarning(TAG, "the sound '" + std::string(embedded.name) + "' is not available");
  }
}

SoundsManager::~SoundsManager() = default;

bool SoundsManager::isEffect(const std::string& name) {
  for (const char* effect : EFFECTS)
    if (name == effect) return true;
  return false;
}

void SoundsManager::playBackMusic(const std::string& name) {
  if (music_) music_->stop();
  music_.reset();
  musicName_ = name;
  if (name != MENU_MUSIC && name != GAME_MUSIC) {
    rt::logWarning(TAG, "no music named '" + name + "'");
    return;
  }
  // Music asked for while sound is off still starts, silently, so switching on lets it be heard.
  musicVolume_ = soundIsOn_ && soundFXIsOn_ ? MUSIC_VOLUME : 0.0;
  music_ = device().play(name, MUSIC_LOOPS, MUSIC_START_MS, muted_ ? 0.0 : musicVolume_);
}

void SoundsManager::playobjectSound(const std::string& name) {
  if (!soundFXIsOn_ || muted_ || !isEffect(name)) return;
  auto channel = device().play(name, 1, 0, EFFECT_VOLUME);
  if (!channel) return;
  // Earlier effects are let go and play to their end.
  lastEffect_ = std::move(channel);
  lastEffectVolume_ = EFFECT_VOLUME;
}

void SoundsManager::changeSoundFXOn() { soundFXIsOn_ = !soundFXIsOn_; }

void SoundsManager::changeSoundOn() {
  soundIsOn_ = !soundIsOn_;
  musicVolume_ = soundIsOn_ ? MUSIC_VOLUME : 0.0;
  lastEffectVolume_ = soundIsOn_ ? EFFECT_SWITCHED_ON_VOLUME : 0.0;
  applyVolumes();
}

void SoundsManager::pauseMute() {
  if (muted_) return;
  muted_ = true;
  applyVolumes();
}

void SoundsManager::resumeUnmute() {
  if (!muted_) return;
  muted_ = false;
  applyVolumes();
}

void SoundsManager::applyVolumes() {
  // The music is never stopped here: switching back on continues it from where it has got to.
  if (music_) music_->setVolume(muted_ ? 0.0 : musicVolume_);
  if (lastEffect_ && lastEffect_->playing()) lastEffect_->setVolume(muted_ ? 0.0 : lastEffectVolume_);
}

}  // namespace game
