/*
 * Checks sound playback on two levels. The first tests drive SoundsManager against a recording
 * device and compare the exact text of the device calls, in order, so a changed argument or an
 * extra call fails them. They share a fixture whose call log is emptied each time it is read. The
 * GameSounds tests leave the manager aside: they look up the embedded bytes by name, decode them
 * to 16-bit samples through parseWav or decodeFlac, and measure format, peak level, length and the
 * loop join. The last test loads the same bytes into the SDL device.
 */
#include "GameLogic/SoundsManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rt/sound/Sound.h"
#include "rt/sound/SoundChannel.h"
#include "rt/testing/Harness.h"
#include "rt/testing/RecordingSound.h"

using game::SoundsManager;
using rt::SoundChannel;
using rt::testing::Harness;
using rt::testing::RecordingSound;

namespace {

// The order matters: the loading test expects these after the music names, in this sequence.
const std::vector<std::string> EFFECT_NAMES = {"jump_start", "land", "rotate", "transporter", "teleport", "dead", "button"};
const std::vector<std::string> MUSIC_NAMES = {"main", "background"};

// A runtime whose sound device records every call, and the manager playing through it.
class SoundsManagerTest : public ::testing::Test {
protected:
  // The device must be in the runtime before the manager is made, because the manager loads its
  // sounds on construction. Ownership moves to the runtime, so a raw pointer is kept for
  // inspection. The load calls are then cleared, leaving each test an empty log.
  SoundsManagerTest() {
    auto recording = std::make_unique<RecordingSound>();
    sound = recording.get();
    harness.runtime().setSound(std::move(recording));
    manager = std::make_unique<SoundsManager>();
    sound->clearCalls();
  }

  // Reading also empties the log, so each expectation covers just the calls since the previous
  // read. Tests call it and drop the result to discard their setup calls.
  std::vector<std::string> calls() {
    auto texts = sound->callTexts();
    sound->clearCalls();
    return texts;
  }

  // The player presses a sound button.
  void toggle() {
    // One press flips both flags, so two presses return to the starting state.
    manager->changeSoundFXOn();
    manager->changeSoundOn();
  }

  // The log names a running channel by its number, as in "stop 3" or "volume 3 0.5", so expected
  // texts are built from this.
  static std::string id(const std::shared_ptr<SoundChannel>& channel) { return std::to_string(channel->id()); }

  // Members are destroyed in reverse order: the manager goes before the harness whose runtime it
  // plays through.
  Harness harness;
  RecordingSound* sound = nullptr;
  std::unique_ptr<SoundsManager> manager;
};

// Built without the fixture, whose constructor clears the very load calls examined here.
TEST(SoundsManagerLoading, theNineSoundsAreLoadedUnderTheirNamesWhenTheManagerIsMade) {
  Harness harness;
  auto recording = std::make_unique<RecordingSound>();
  RecordingSound* sound = recording.get();
  harness.runtime().setSound(std::move(recording));
  SoundsManager manager;
  std::vector<std::string> expected;
  for (const auto* names : {&MUSIC_NAMES, &EFFECT_NAMES})
    for (const std::string& name : *names) expected.push_back("loadBytes " + name);
  EXPECT_EQ(sound->callTexts(), expected);
  EXPECT_TRUE(manager.soundIsOn());
  EXPECT_TRUE(manager.soundFXIsOn());
  EXPECT_EQ(manager.music(), nullptr);
}

TEST_F(SoundsManagerTest, eachMusicStartsPastItsIntroLoopingForeverAtHalfVolume) {
  manager->playBackMusic("main");
  auto menu = manager->music();
  ASSERT_NE(menu, nullptr);
  // The text reads as name, play count, start in milliseconds and volume. 2147483647 is the
  // largest 32-bit signed integer and stands for endless repetition.
  EXPECT_EQ(calls(), (std::vector<std::string>{"play main 2147483647 5300 0.5"}));

  manager->playBackMusic("background");
  ASSERT_NE(manager->music(), nullptr);
  // The old music stops before the new one starts, so the two do not sound together. The test's
  // own pointer keeps the old channel readable after the manager has moved on.
  EXPECT_EQ(calls(), (std::vector<std::string>{"stop " + id(menu), "play background 2147483647 5300 0.5"}));
  EXPECT_FALSE(menu->playing());
  EXPECT_EQ(manager->musicName(), "background");
}

TEST_F(SoundsManagerTest, askingForTheSameMusicAgainRestartsItFromItsLoopStart) {
  manager->playBackMusic("main");
  auto first = manager->music();
  calls();
  manager->playBackMusic("main");
  EXPECT_EQ(calls(), (std::vector<std::string>{"stop " + id(first), "play main 2147483647 5300 0.5"}));
  // A restart makes a new channel instead of rewinding. Holding the first one here keeps its
  // address from being reused, so the comparison is meaningful.
  EXPECT_NE(manager->music(), first);
  EXPECT_TRUE(manager->music()->playing());
}

TEST_F(SoundsManagerTest, anUnknownMusicNameOnlyStopsTheMusic) {
  manager->playBackMusic("main");
  auto menu = manager->music();
  calls();
  manager->playBackMusic("credits");
  EXPECT_EQ(calls(), (std::vector<std::string>{"stop " + id(menu)}));
  EXPECT_EQ(manager->music(), nullptr);
}

TEST_F(SoundsManagerTest, everyEffectNamePlaysOnceFromItsStartAtFullVolumeAndBecomesTheLastEffect) {
  for (const std::string& name : EFFECT_NAMES) {
    manager->playobjectSound(name);
    ASSERT_NE(manager->lastEffect(), nullptr) << name;
    EXPECT_EQ(manager->lastEffect()->soundName(), name);
    // Effects overlap: starting one stops none of the others.
    EXPECT_EQ(calls(), (std::vector<std::string>{"play " + name + " 1 0 1"})) << name;
  }
}

TEST_F(SoundsManagerTest, namesThatAreNoEffectPlayNothing) {
  manager->playobjectSound("land");
  auto land = manager->lastEffect();
  calls();
  // Matching is exact: music names, the empty name, the beginning of "jump_start" and a different
  // letter case are all turned down, and the last effect stays as it was.
  for (const char* name : {"main", "background", "", "jump", "LAND"}) manager->playobjectSound(name);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(manager->lastEffect(), land);
}

TEST_F(SoundsManagerTest, switchingOffSilencesTheMusicAndOnlyTheEffectStartedLast) {
  manager->playBackMusic("background");
  auto music = manager->music();
  manager->playobjectSound("jump_start");
  auto earlier = manager->lastEffect();
  manager->playobjectSound("land");
  auto last = manager->lastEffect();
  calls();

  toggle();
  EXPECT_FALSE(manager->soundIsOn());
  EXPECT_FALSE(manager->soundFXIsOn());
  // Silencing sets the volume to 0 without stopping the channels, so the music keeps its place.
  // The earlier effect plays on at 1, since the manager's switch reaches just the most recent one.
  EXPECT_EQ(calls(), (std::vector<std::string>{"volume " + id(music) + " 0", "volume " + id(last) + " 0"}));
  EXPECT_DOUBLE_EQ(earlier->volume(), 1.0);
  EXPECT_TRUE(earlier->playing());
  EXPECT_TRUE(music->playing());

  // No new effect starts while the sound is off.
  manager->playobjectSound("rotate");
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(manager->lastEffect(), last);
}

TEST_F(SoundsManagerTest, switchingOnAgainContinuesTheMusicAndTurnsAStillPlayingLastEffectToThirtyPercent) {
  manager->playBackMusic("main");
  auto music = manager->music();
  manager->playobjectSound("teleport");
  auto effect = manager->lastEffect();
  toggle();
  calls();

  toggle();
  EXPECT_TRUE(manager->soundIsOn());
  // The effect comes back at 0.3, not at the 1 it started with. A resume after a pause differs: it
  // restores the former volume.
  EXPECT_EQ(calls(), (std::vector<std::string>{"volume " + id(music) + " 0.5", "volume " + id(effect) + " 0.3"}));
  EXPECT_EQ(manager->music(), music);
  EXPECT_DOUBLE_EQ(effect->volume(), SoundsManager::EFFECT_SWITCHED_ON_VOLUME);
}

TEST_F(SoundsManagerTest, anEffectThatHasEndedIsLeftAloneByTheSwitch) {
  manager->playobjectSound("dead");
  auto effect = manager->lastEffect();
  // The effect is over before either press, and no music was started, so neither press has a
  // channel to adjust.
  sound->finish(effect);
  sound->poll();
  calls();
  toggle();
  toggle();
  EXPECT_TRUE(calls().empty());
}

TEST_F(SoundsManagerTest, musicAskedForWhileSoundIsOffStartsSilentlyAndIsHeardWhenSwitchedOn) {
  toggle();
  manager->playBackMusic("main");
  auto music = manager->music();
  // The music starts with its usual count and offset but volume 0. The channel therefore exists,
  // and switching on needs just a volume change, not a new start.
  EXPECT_EQ(calls(), (std::vector<std::string>{"play main 2147483647 5300 0"}));
  toggle();
  EXPECT_EQ(calls(), (std::vector<std::string>{"volume " + id(music) + " 0.5"}));
}

TEST_F(SoundsManagerTest, pausingMutesMusicAndTheLastEffectWithoutTouchingTheSwitch) {
  manager->playBackMusic("background");
  auto music = manager->music();
  manager->playobjectSound("transporter");
  auto effect = manager->lastEffect();
  calls();

  manager->pauseMute();
  // The repeated call adds nothing to the log: pausing is a state, not a counter, so one resume is
  // enough to end it.
  manager->pauseMute();
  EXPECT_EQ(calls(), (std::vector<std::string>{"volume " + id(music) + " 0", "volume " + id(effect) + " 0"}));
  EXPECT_TRUE(manager->soundIsOn());
  EXPECT_TRUE(manager->soundFXIsOn());
  EXPECT_TRUE(manager->muted());

  // Muted means no new effect either.
  manager->playobjectSound("land");
  EXPECT_TRUE(calls().empty());

  // Resuming gives back what the pause took, the effect at the volume it had; a second resume is a no-op.
  manager->resumeUnmute();
  manager->resumeUnmute();
  EXPECT_EQ(calls(), (std::vector<std::string>{"volume " + id(music) + " 0.5", "volume " + id(effect) + " 1"}));
  EXPECT_FALSE(manager->muted());
}

TEST_F(SoundsManagerTest, aPauseWhileThePlayerHasSwitchedOffKeepsItOffThroughTheResume) {
  manager->playBackMusic("main");
  auto music = manager->music();
  toggle();
  calls();

  manager->pauseMute();
  manager->resumeUnmute();
  EXPECT_FALSE(manager->soundIsOn());
  EXPECT_FALSE(manager->soundFXIsOn());
  EXPECT_DOUBLE_EQ(music->volume(), 0.0);
  // The number of calls is left open, even none, as long as each one keeps the music at 0.
  for (const std::string& call : calls()) EXPECT_EQ(call, "volume " + id(music) + " 0");
}

TEST_F(SoundsManagerTest, theSwitchUsedDuringAPauseTakesEffectOnlyAtTheResume) {
  manager->playBackMusic("main");
  auto music = manager->music();
  manager->pauseMute();
  // Two presses cancel out, so the resume restores 0.5; the single press further down leaves the
  // switch off, and that resume keeps 0.
  toggle();  // off, while muted
  toggle();  // on again, while muted
  EXPECT_DOUBLE_EQ(music->volume(), 0.0);
  manager->resumeUnmute();
  EXPECT_DOUBLE_EQ(music->volume(), SoundsManager::MUSIC_VOLUME);

  manager->pauseMute();
  toggle();  // off, while muted
  manager->resumeUnmute();
  EXPECT_DOUBLE_EQ(music->volume(), 0.0);
}

TEST_F(SoundsManagerTest, musicAskedForDuringAPauseStartsSilentAndIsHeardAtTheResume) {
  manager->pauseMute();
  manager->playBackMusic("main");
  auto music = manager->music();
  EXPECT_EQ(calls(), (std::vector<std::string>{"play main 2147483647 5300 0"}));
  manager->resumeUnmute();
  EXPECT_EQ(calls(), (std::vector<std::string>{"volume " + id(music) + " 0.5"}));
}

// --- the sounds built into the module

struct Wav {
  // Zero means no format has been read; decodeFlac takes it as a failed decode.
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<std::int16_t> samples;  // the first channel's
};

// Little-endian: the loop starts at the highest byte, so 44 AC 00 00 in hex gives 44100. The cast
// to an unsigned byte stops values from 0x80 up being sign-extended. The caller must ensure four
// bytes are available.
std::uint32_t readU32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

std::uint16_t readU16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

// A RIFF walk that accepts only uncompressed PCM; chunks it does not know are skipped.
std::optional<Wav> parseWav(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
  // The RIFF size leaves out its own eight leading bytes: a file of 144 bytes must say 136.
  // Truncated files and files with trailing bytes fail here.
  if (readU32(bytes, 4) + 8 != bytes.size()) return std::nullopt;
  Wav wav;
  bool haveFormat = false, haveData = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::string_view id = bytes.substr(at, 4);
    std::size_t size = readU32(bytes, at + 4);
    std::size_t body = at + 8;
    // A chunk claiming more than the file holds is rejected before its body is read.
    if (body + size > bytes.size()) return std::nullopt;
    if (id == "fmt ") {
      // Format tag 1 is plain PCM, and 16 bytes are the least that hold the fields read below, the
      // last ending at offset 16.
      if (size < 16 || readU16(bytes, body) != 1) return std::nullopt;
      wav.channels = readU16(bytes, body + 2);
      wav.rate = static_cast<int>(readU32(bytes, body + 4));
      wav.bits = readU16(bytes, body + 14);
      haveFormat = true;
    } else if (id == "data" && haveFormat && wav.bits == 16 && wav.channels > 0) {
      // A frame holds one 16-bit sample per channel, so stereo steps by 4 bytes and reads the
      // first 2. An incomplete last frame is dropped. Data that precedes the format, or is not
      // 16-bit, does not get here and leaves haveData false.
      std::size_t frameBytes = 2 * static_cast<std::size_t>(wav.channels);
      for (std::size_t f = body; f + frameBytes <= body + size; f += frameBytes)
        wav.samples.push_back(static_cast<std::int16_t>(readU16(bytes, f)));
      haveData = true;
    }
    // RIFF chunks are padded to an even length: a body of 5 bytes advances by 6.
    at = body + size + (size & 1);
  }
  if (!haveFormat || !haveData) return std::nullopt;
  return wav;
}

std::string_view embedded(const std::string& name) {
  for (const game::EmbeddedSound& sound : game::embeddedSounds())
    if (sound.name == name) return sound.bytes;
  // An unknown name gives an empty view, which parseWav rejects, so decoded reports it as a test
  // failure.
  return {};
}

// A FLAC file decoded to its samples.
std::optional<Wav> decodeFlac(std::string_view bytes) {
  struct Reader {
    std::string_view bytes;
    std::size_t at = 0;
    Wav wav;
  } reader{bytes};
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  if (!decoder) return std::nullopt;
  // The callbacks capture nothing, so they convert to the plain function pointers the C library
  // takes; their state arrives through the data pointer. On entry size is the buffer's capacity,
  // on return the bytes delivered, and zero signals the end.
  auto read = [](const FLAC__StreamDecoder*, FLAC__byte out[], size_t* size, void* data) {
    auto& r = *static_cast<Reader*>(data);
    *size = std::min(*size, r.bytes.size() - r.at);
    std::memcpy(out, r.bytes.data() + r.at, *size);
    r.at += *size;
    return *size ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  };
  auto write = [](const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const channels[],
                  void* data) {
    auto& wav = static_cast<Reader*>(data)->wav;
    wav.channels = static_cast<int>(frame->header.channels);
    wav.rate = static_cast<int>(frame->header.sample_rate);
    wav.bits = static_cast<int>(frame->header.bits_per_sample);
    // Called once per decoded block, so samples accumulate over calls. As with WAV, the first
    // channel alone is kept.
    for (unsigned i = 0; i < frame->header.blocksize; ++i) wav.samples.push_back(static_cast<std::int16_t>(channels[0][i]));
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  };
  auto error = [](const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
    static_cast<Reader*>(data)->wav.samples.clear();
    static_cast<Reader*>(data)->wav.channels = 0;
  };
  bool ok = FLAC__stream_decoder_init_stream(decoder, read, nullptr, nullptr, nullptr, nullptr, write, nullptr, error,
                                             &reader) == FLAC__STREAM_DECODER_INIT_STATUS_OK &&
            FLAC__stream_decoder_process_until_end_of_stream(decoder);
  // Released before the result is examined, so both the failure and the success path free the
  // decoder.
  FLAC__stream_decoder_delete(decoder);
  if (!ok || reader.wav.channels == 0) return std::nullopt;
  return reader.wav;
}

bool isFlac(std::string_view bytes) { return bytes.substr(0, 4) == "fLaC"; }

Wav decoded(const std::string& name) {
  const std::string_view bytes = embedded(name);
  auto wav = isFlac(bytes) ? decodeFlac(bytes) : parseWav(bytes);
  // A non-fatal failure, since a fatal assertion needs a function returning void. The caller goes
  // on with an empty Wav.
  if (!wav) ADD_FAILURE() << name << " is not a readable PCM WAV or FLAC file";
  return wav.value_or(Wav{});
}

double peakDb(const Wav& wav) {
  int peak = 0;
  for (std::int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // Decibels relative to full scale: a peak of 16384 gives about -6. Widening to int before taking
  // the absolute value lets -32768 count as 32768, and the floor of 1 keeps silence from taking
  // the logarithm of zero.
  return 20 * std::log10(std::max(peak, 1) / 32768.0);
}

TEST(GameSounds, theModuleCarriesExactlyTheNineSoundsTheMusicCompressedAndTheEffectsAsPcmAt44100Hz) {
  std::set<std::string> names;
  for (const game::EmbeddedSound& sound : game::embeddedSounds()) names.insert(std::string(sound.name));
  std::set<std::string> expected(EFFECT_NAMES.begin(), EFFECT_NAMES.end());
  expected.insert(MUSIC_NAMES.begin(), MUSIC_NAMES.end());
  EXPECT_EQ(names, expected);
  // Forty seconds of PCM are megabytes of every load of the module: the music is compressed.
  for (const std::string& name : MUSIC_NAMES) {
    EXPECT_TRUE(isFlac(embedded(name))) << name;
    // Mono 16-bit PCM takes two bytes per sample, so fewer bytes than samples means under half the
    // uncompressed size.
    EXPECT_LT(embedded(name).size(), decoded(name).samples.size()) << name;
  }
  for (const std::string& name : EFFECT_NAMES) EXPECT_FALSE(isFlac(embedded(name))) << name;
  for (const std::string& name : expected) {
    Wav wav = decoded(name);
    EXPECT_EQ(wav.channels, 1) << name;
    EXPECT_EQ(wav.rate, 44100) << name;
    EXPECT_EQ(wav.bits, 16) << name;
    EXPECT_FALSE(wav.samples.empty()) << name;
  }
}

TEST(GameSounds, nothingClipsAndEverySoundIsClearlyAudible) {
  for (const auto* names : {&MUSIC_NAMES, &EFFECT_NAMES}) {
    for (const std::string& name : *names) {
      Wav wav = decoded(name);
      double peak = peakDb(wav);
      // In sample values the peak must lie between roughly 3277 and 29204.
      EXPECT_LT(peak, -1.0) << name;
      EXPECT_GT(peak, -20.0) << name;
    }
  }
  for (const std::string& name : MUSIC_NAMES) EXPECT_NEAR(peakDb(decoded(name)), -3.0, 0.5) << name;
}

TEST(GameSounds, effectsAreShortAndStartAndEndInSilence) {
  for (const std::string& name : EFFECT_NAMES) {
    Wav wav = decoded(name);
    // This must be a fatal check: front and back below are undefined on an empty vector, which a
    // failed decode yields. The upper limit that follows is 66150 samples, one and a half seconds.
    ASSERT_GT(wav.samples.size(), 100u) << name;
    EXPECT_LT(wav.samples.size(), 44100u * 3 / 2) << name;
    // A sound that starts or ends away from zero clicks.
    EXPECT_LE(std::abs(wav.samples.front()), 64) << name;
    EXPECT_LE(std::abs(wav.samples.back()), 64) << name;
  }
}

// The device repeats the music from the sample at the start offset, rounded down.
constexpr std::size_t LOOP_START = static_cast<std::size_t>(SoundsManager::MUSIC_START_MS * 44100 / 1000);

TEST(GameSounds, eachMusicRunsWellPastItsLoopStartAndItsEndLeadsIntoTheLoopStartWithoutAClick) {
  for (const std::string& name : MUSIC_NAMES) {
    Wav wav = decoded(name);
    const std::vector<std::int16_t>& s = wav.samples;
    // With a start of 5300 ms the loop begins at sample 233730, so more than 586530 samples are
    // required. Being fatal, the check also keeps the indexing below in range.
    ASSERT_GT(s.size(), LOOP_START + 44100 * 8) << name << ": the loop is under eight seconds";
    std::size_t n = s.size();

    // How much neighbouring samples move in the last tenth of a second: the join may move no more.
    int maxStep = 0, maxBend = 0;
    // The bend is the second difference, the change in slope: samples 10, 14, 17 have steps 4 and
    // 3 and a bend of -1. It needs one sample more than the step, hence the extra bound.
    for (std::size_t i = n - 4410; i + 1 < n; ++i) {
      maxStep = std::max(maxStep, std::abs(s[i + 1] - s[i]));
      if (i + 2 < n) maxBend = std::max(maxBend, std::abs(s[i + 2] - 2 * s[i + 1] + s[i]));
    }
    // For an end of 100, 110 and a loop start of 119, 127, the end slope is 10, the step 9 and the
    // start slope 8. Both bends are -1, which passes if the tail itself steps by 9 or more. The
    // floor of 1 tolerates rounding when the tail is flat.
    int step = s[LOOP_START] - s[n - 1];
    int slopeAtEnd = s[n - 1] - s[n - 2];
    int slopeAtStart = s[LOOP_START + 1] - s[LOOP_START];
    EXPECT_LE(std::abs(step), std::max(maxStep, 1)) << name;
    // The sample after the join is where the end's own slope points, and the slope carries on.
    EXPECT_LE(std::abs(step - slopeAtEnd), std::max(maxBend, 1)) << name;
    EXPECT_LE(std::abs(slopeAtStart - step), std::max(maxBend, 1)) << name;
  }
}

TEST(GameSounds, theRealDeviceDecodesEverySoundAndTheMusicIsLongerThanItsStartOffset) {
  // SDL's dummy driver needs no hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The driver choice is needed while the device is created; it is cleared before the possible
  // skip so that later tests in this process do not inherit it.
  std::unique_ptr<rt::Sound> device = rt::createSdlSound();
  unsetenv("SDL_AUDIODRIVER");
  if (device->backendName() != "sdl") GTEST_SKIP() << "no SDL audio device here";
  for (const game::EmbeddedSound& sound : game::embeddedSounds()) {
    // The device takes over a vector of its own, so the embedded bytes are copied first.
    std::vector<std::uint8_t> bytes(sound.bytes.begin(), sound.bytes.end());
    EXPECT_TRUE(device->loadBytes(std::string(sound.name), std::move(bytes))) << sound.name;
  }
  // The same eight-second margin as in the loop test, here as the device measures it.
  for (const std::string& name : MUSIC_NAMES) EXPECT_GT(device->lengthMs(name), SoundsManager::MUSIC_START_MS + 8000);
  for (const std::string& name : EFFECT_NAMES) EXPECT_GT(device->lengthMs(name), 50) << name;
}

}  // namespace
