/*
 * Exercises the sound devices behind one Sound interface: the null device, the SDL_mixer device on
 * a dummy driver, and a recording device. Input sounds are built in memory by makeWav and go
 * through TempDir when a test needs a file path. SoundDeviceTest runs its cases against both the
 * null and the SDL backend, while SdlSoundTest also checks SDL_mixer's own channels. Both fixtures
 * draw on the one SDL device kept in dummySdlSlot, so a test that takes it out either returns it
 * or leaves the slot empty for a new one. Completions arrive through poll(), so tests call it
 * before counting them.
 */
#include "rt/sound/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "rt/core/Domain.h"
#include "rt/testing/Harness.h"
#include "rt/testing/RecordingSound.h"

namespace fs = std::filesystem;
using rt::Sound;
using rt::SoundChannel;
using rt::testing::Harness;
using rt::testing::RecordingSound;

namespace {

// A mono 16-bit PCM WAV of a quiet square wave.
std::vector<std::uint8_t> makeWav(double ms, int rate = 22050) {
  // The cast drops a partial frame: 30 ms at 22050 Hz is 661.5 frames, so 661 are written. Length
  // checks elsewhere therefore allow a small tolerance.
  auto frames = static_cast<std::uint32_t>(ms * rate / 1000);
  std::uint32_t dataBytes = frames * 2;
  std::vector<std::uint8_t> out;
  // Copies exactly four characters, so a shorter tag must be padded, as "fmt " is with its space.
  auto text = [&](const char* s) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(s[i]));
  };
  // RIFF numbers are little-endian; shifting writes the low byte first whatever the host's byte
  // order.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  text("RIFF");
  // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of
  // data header make 36, plus the samples. For 100 ms that is 2205 frames, 4410 bytes of data and
  // a size of 4446.
  u32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  // Bytes per second: one channel of two-byte samples, so 22050 Hz gives 44100. The block size of
  // 2 and the 16 bits per sample below must agree with it.
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  text("data");
  u32(dataBytes);
  // As signed samples the two levels are 1024 and -1024. The level flips every 50 frames, starting
  // with the negative one.
  for (std::uint32_t i = 0; i < frames; ++i) u16((i / 50) % 2 ? 0x0400 : 0xFC00);
  return out;
}

// A directory of its own for each instance, deleted with its contents when the instance goes out
// of scope.
class TempDir {
public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // and not a literal.
    std::string pattern = (fs::temp_directory_path() / "sound_test_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error code remove_all reports a filesystem failure instead of throwing, which
    // matters inside a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    fs::path p = path_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller hands the path to a loader.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

// The SDL device on SDL's dummy driver, which consumes samples in real time without any hardware.
std::unique_ptr<Sound> openDummySdl() {
  // The variable only needs to be set while the device opens. It is removed right after, so that
  // later code does not inherit the choice.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto sound = rt::createSdlSound();
  unsetenv("SDL_AUDIODRIVER");
  return sound;
}

// Closing an SDL device waits for the dummy driver's thread (some 50 ms), so the tests share one
// device and each starts with nothing playing. Never closed at exit: the process ending frees it.
std::unique_ptr<Sound>& dummySdlSlot() {
  static auto* slot = new std::unique_ptr<Sound>();
  return *slot;
}

// Opens the shared device on first use or after it was taken, then silences it. The result may be
// the null device when SDL cannot open the driver, so callers check backendName().
Sound& dummySdl() {
  auto& slot = dummySdlSlot();
  if (!slot) slot = openDummySdl();
  slot->stopAll();
  slot->poll();
  return *slot;
}

// For a test that must see the device go away; the next one opens a new device.
std::unique_ptr<Sound> takeDummySdl() {
  // Called for its effect: the slot is filled and quiet before the move. Moving leaves the slot
  // null, which is how the next dummySdl() knows to open a device.
  dummySdl();
  return std::move(dummySdlSlot());
}

// Real time, bounded: the dummy driver plays at the pace of the wall clock.
bool waitFor(Sound& sound, const std::function<bool()>& pred, int maxMs = 1500) {
  // Each round polls before testing the condition, because poll() is what lets the device notice
  // ended playbacks. The steady clock keeps the limit unaffected by changes to the system time.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  while (std::chrono::steady_clock::now() < until) {
    sound.poll();
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Shared behaviour of the devices with output semantics (null and SDL on the dummy driver).
struct Backend {
  // Must equal what backendName() returns, since SetUp compares the two. It also becomes the
  // suffix of the test names.
  const char* name;
  std::function<std::unique_ptr<Sound>()> take;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

class SoundDeviceTest : public ::testing::TestWithParam<Backend> {
protected:
  void SetUp() override {
    sound = GetParam().take();
    // createSdlSound falls back to the null device, so a differing name means SDL did not open.
    // Skipping avoids running the null cases twice under the SDL name.
    if (sound->backendName() != GetParam().name) GTEST_SKIP() << "no " << GetParam().name << " audio device here";
  }
  // The pointer is null after a test that destroyed the device, and then the slot stays empty. A
  // null device is not put in the slot; it dies with the fixture.
  void TearDown() override {
    // The shared SDL device goes back for the next test.
    if (sound && sound->backendName() == "sdl" && !dummySdlSlot()) dummySdlSlot() = std::move(sound);
  }

  // Declared before the device, so it is destroyed after it: members go in reverse order.
  Harness harness;
  std::unique_ptr<Sound> sound;
};

TEST_P(SoundDeviceTest, loadsFilesAndBytesByNameAndRefusesWhatCannotBeRead) {
  TempDir dir;
  EXPECT_TRUE(sound->load("tone", dir.write("tone.wav", makeWav(200)).string()));
  EXPECT_TRUE(sound->loadBytes("bytes", makeWav(100)));
  EXPECT_TRUE(sound->has("tone"));
  EXPECT_TRUE(sound->has("bytes"));

  // Drops whatever the successful loads logged, so the count of 3 below means one line for each
  // refused load.
  harness.clearLog();
  EXPECT_FALSE(sound->load("missing", (dir.path() / "nope.wav").string()));
  EXPECT_FALSE(sound->load("empty", dir.write("empty.wav", {}).string()));
  EXPECT_FALSE(sound->loadBytes("none", {}));
  EXPECT_FALSE(sound->has("missing"));
  EXPECT_FALSE(sound->has("none"));
  EXPECT_EQ(harness.log().size(), 3u);
}

TEST_P(SoundDeviceTest, bytesLoadedFromAViewAreTheDevicesOwnOnceTheCallReturns) {
  std::vector<std::uint8_t> bytes = makeWav(400);
  ASSERT_TRUE(sound->loadView("view", bytes));
  const double length = sound->lengthMs("view");
  // The caller's bytes are gone (a module unmapped): the sound is still there, the same length.
  std::fill(bytes.begin(), bytes.end(), 0);
  // clear() keeps the storage and shrink_to_fit() is only a request to free it, so zeroing first
  // makes sure a device still reading the old header there would not find it.
  bytes.clear();
  bytes.shrink_to_fit();
  EXPECT_TRUE(sound->has("view"));
  EXPECT_DOUBLE_EQ(sound->lengthMs("view"), length);
  EXPECT_TRUE(sound->play("view", 1, 0, 1) != nullptr);
  EXPECT_FALSE(sound->loadView("nothing", {}));
}

TEST_P(SoundDeviceTest, playingAnUnknownNameGivesNoChannelAndALogLine) {
  harness.clearLog();
  EXPECT_EQ(sound->play("nothing", 1, 0, 1), nullptr);
  EXPECT_TRUE(harness.logged("nothing"));
}

TEST_P(SoundDeviceTest, stopAllEndsEveryPlaybackWithoutCompletion) {
  ASSERT_TRUE(sound->loadBytes("tone", makeWav(500)));
  int completions = 0;
  auto a = sound->play("tone", 1, 0, 1);
  auto b = sound->play("tone", 3, 100, 0.5);
  ASSERT_TRUE(a && b);
  a->setCompleteHandler([&] { ++completions; });
  b->setCompleteHandler([&] { ++completions; });
  sound->stopAll();
  EXPECT_FALSE(a->playing());
  EXPECT_FALSE(b->playing());
  // This is the turn on which a completion would be delivered, so the count is checked only after
  // it.
  sound->poll();
  EXPECT_EQ(completions, 0);
}

TEST_P(SoundDeviceTest, playbacksOfADeadDomainStopAndOthersGoOn) {
  ASSERT_TRUE(sound->loadBytes("tone", makeWav(1000)));
  auto game = rt::Domain::create("game", harness.runtime().systemDomain());
  auto other = rt::Domain::create("other", harness.runtime().systemDomain());
  std::shared_ptr<SoundChannel> mine, theirs, shells;
  {
    // A playback belongs to the domain that is current when play() is called; the scope makes that
    // the game.
    rt::DomainScope scope(game);
    mine = sound->play("tone", 1, 0, 1);
  }
  {
    rt::DomainScope scope(other);
    theirs = sound->play("tone", 1, 0, 1);
  }
  // Started outside both scopes, so neither killing the game nor stopping the other domain's
  // channels may end it.
  shells = sound->play("tone", 1, 0, 1);
  bool completed = false;
  mine->setCompleteHandler([&] { completed = true; });

  game->kill();
  // Playbacks of a killed domain are checked after a poll, whereas stopChannelsOf below has to
  // take effect without one.
  sound->poll();
  EXPECT_FALSE(mine->playing());
  EXPECT_FALSE(completed);

  sound->stopChannelsOf(*other);
  EXPECT_FALSE(theirs->playing());
  // The null device ends every playback on the next poll, so this one is already over there. Only
  // SDL can show that it was spared.
  if (GetParam().name == std::string("sdl")) {
    EXPECT_TRUE(shells->playing());
  }
}

TEST_P(SoundDeviceTest, aChannelOutlivingItsDeviceIsInert) {
  ASSERT_TRUE(sound->loadBytes("tone", makeWav(1000)));
  auto channel = sound->play("tone", 5, 0, 1);
  ASSERT_TRUE(channel);
  // The fixture owns the device outright, so this really closes it while the channel handle lives
  // on. The handle must still store a volume and answer queries without reaching the device.
  sound.reset();
  channel->setVolume(0.2);
  channel->stop();
  EXPECT_FALSE(channel->playing());
  EXPECT_DOUBLE_EQ(channel->volume(), 0.2);
  EXPECT_GE(channel->positionMs(), 0);
}

TEST_P(SoundDeviceTest, volumesAreClampedToTheUnitRange) {
  ASSERT_TRUE(sound->loadBytes("tone", makeWav(300)));
  auto channel = sound->play("tone", 1, 0, 7);
  ASSERT_TRUE(channel);
  EXPECT_DOUBLE_EQ(channel->volume(), 1);
  channel->setVolume(-1);
  EXPECT_DOUBLE_EQ(channel->volume(), 0);
  // NaN compares false with every number, so a plain range test would let it through; the volume
  // must still read 0.
  channel->setVolume(std::nan(""));
  EXPECT_DOUBLE_EQ(channel->volume(), 0);
}

TEST_P(SoundDeviceTest, anOffsetPastTheEndEndsOnTheNextTurnWithItsCompletion) {
  ASSERT_TRUE(sound->loadBytes("tone", makeWav(100)));
  // The offset of 5300 ms lies far past the 100 ms sound. Even with the largest loop count there
  // is nothing to repeat, so one poll ends it and a second must not report it again.
  auto channel = sound->play("tone", 2147483647, 5300, 0.5);
  ASSERT_TRUE(channel);
  int completions = 0;
  channel->setCompleteHandler([&] { ++completions; });
  sound->poll();
  EXPECT_FALSE(channel->playing());
  EXPECT_EQ(completions, 1);
  sound->poll();
  EXPECT_EQ(completions, 1);
}

// The SDL entry takes the device out of the slot because the fixture needs a unique_ptr of its
// own. The last argument names each test after its backend.
INSTANTIATE_TEST_SUITE_P(Backends, SoundDeviceTest,
                         ::testing::Values(Backend{"null", [] { return rt::createNullSound(); }},
                                           Backend{"sdl", [] { return takeDummySdl(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayCount, loopsCountTheTimesASoundPlaysInAll) {
  // Counts below 1 still play once, so -5 and 0 both give 1; from 1 up the count is the number of
  // plays, with the largest int unchanged.
  struct Case {
    int loops, times;
  } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {2147483647, 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(rt::playCount(c.loops), c.times) << c.loops;
}

TEST(NullSound, everyPlaybackEndsOnTheNextTurnAndReportsItsCompletionOnce) {
  auto sound = rt::createNullSound();
  ASSERT_TRUE(sound->loadBytes("tone", makeWav(100)));
  // Three loops still mean a single end: the first poll reports it and the second adds nothing.
  auto channel = sound->play("tone", 3, 0, 1);
  int completions = 0;
  channel->setCompleteHandler([&] { ++completions; });
  EXPECT_TRUE(channel->playing());
  sound->poll();
  sound->poll();
  EXPECT_FALSE(channel->playing());
  EXPECT_EQ(completions, 1);
}

TEST(SdlSound, fallsBackToTheNullDeviceWithOneLogLineWhenNoAudioDeviceOpens) {
  Harness harness;
  dummySdlSlot().reset();  // an open device would keep SDL's audio up whatever the driver says
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto sound = rt::createSdlSound();
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(sound->backendName(), "null");
  EXPECT_EQ(harness.log().size(), 1u);
  // The fallback remains a usable device: loading works and play() hands out a channel.
  EXPECT_TRUE(sound->loadBytes("tone", makeWav(100)));
  EXPECT_NE(sound->play("tone", 1, 0, 1), nullptr);
}

// The SDL device on the dummy driver, inspected through the mixer itself.
class SdlSoundTest : public ::testing::Test {
protected:
  void SetUp() override {
    sound = &dummySdl();
    if (sound->backendName() != "sdl") GTEST_SKIP() << "SDL_mixer cannot open the dummy audio driver";
  }
  // SetUp assigns the pointer before it may skip, so it is valid here for skipped tests too.
  void TearDown() override { sound->stopAll(); }

  struct MixerChannel {
    Uint32 bytes;
    int volume;
  };
  static std::vector<MixerChannel> playingMixerChannels() {
    std::vector<MixerChannel> out;
    // A negative argument only asks: here for the number of channels, and in Mix_Volume below for
    // the current volume, changing neither.
    int count = Mix_AllocateChannels(-1);
    for (int i = 0; i < count; ++i)
      if (Mix_Playing(i)) out.push_back({Mix_GetChunk(i)->alen, Mix_Volume(i, -1)});
    return out;
  }

  Harness harness;
  Sound* sound = nullptr;
};

TEST_F(SdlSoundTest, aStartOffsetPlaysASliceOfTheDecodedSoundSoLoopsRepeatFromThere) {
  ASSERT_TRUE(sound->loadBytes("track", makeWav(1000)));
  EXPECT_NEAR(sound->lengthMs("track"), 1000, 1);
  auto whole = sound->play("track", 1, 0, 1);
  auto tail = sound->play("track", 2147483647, 250, 0.5);
  ASSERT_TRUE(whole && tail);
  auto channels = playingMixerChannels();
  ASSERT_EQ(channels.size(), 2u);
  // The order of mixer channels is not relied on. The whole sound plays at full volume and the
  // tail at half, so the volume tells them apart.
  const MixerChannel& full = channels[0].volume == MIX_MAX_VOLUME ? channels[0] : channels[1];
  const MixerChannel& sliced = channels[0].volume == MIX_MAX_VOLUME ? channels[1] : channels[0];
  // Cutting 250 ms from 1000 ms leaves 750, hence three quarters of the bytes. The position is
  // still counted from the start of the whole sound, so it begins at 250.
  EXPECT_NEAR(static_cast<double>(sliced.bytes) / full.bytes, 0.75, 0.001);
  EXPECT_GE(tail->positionMs(), 250);
  EXPECT_LT(tail->positionMs(), 1000);
}

TEST_F(SdlSoundTest, severalPlaybacksOfOneSoundPlayAtOnceEachWithItsOwnVolume) {
  ASSERT_TRUE(sound->loadBytes("effect", makeWav(1000)));
  auto loud = sound->play("effect", 1, 0, 1);
  auto quiet = sound->play("effect", 1, 0, 0.5);
  auto third = sound->play("effect", 1, 0, 0.5);
  ASSERT_TRUE(loud && quiet && third);
  EXPECT_EQ(Mix_Playing(-1), 3);

  quiet->setVolume(0.25);
  std::vector<int> volumes;
  for (const auto& c : playingMixerChannels()) volumes.push_back(c.volume);
  std::sort(volumes.begin(), volumes.end());
  // MIX_MAX_VOLUME is 128, so 0.25 becomes 32 and 0.5 becomes 64. Changing one playback must leave
  // the other two alone.
  EXPECT_EQ(volumes, (std::vector<int>{32, 64, MIX_MAX_VOLUME}));

  quiet->stop();
  EXPECT_FALSE(quiet->playing());
  EXPECT_EQ(Mix_Playing(-1), 2);
  EXPECT_TRUE(loud->playing());
}

TEST_F(SdlSoundTest, aPlaybackPlaysItsLoopCountThenReportsItsCompletion) {
  ASSERT_TRUE(sound->loadBytes("blip", makeWav(30)));
  auto once = sound->play("blip", 1, 0, 1);
  // Six plays of 30 ms last about 180 ms, so this one is still going when the single play ends and
  // finishes well within waitFor's limit.
  auto sixTimes = sound->play("blip", 6, 0, 1);
  ASSERT_TRUE(once && sixTimes);
  int completions = 0;
  sixTimes->setCompleteHandler([&] { ++completions; });

  ASSERT_TRUE(waitFor(*sound, [&] { return !once->playing(); }));
  EXPECT_TRUE(sixTimes->playing());
  ASSERT_TRUE(waitFor(*sound, [&] { return !sixTimes->playing(); }));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlSoundTest, aDroppedChannelPlaysOnAndAFullMixerRefusesWithALogLine) {
  ASSERT_TRUE(sound->loadBytes("effect", makeWav(1000)));
  // Each returned handle is dropped at once, yet all 32 keep playing. The sound lasts a second, so
  // none should end before the next play() finds the mixer full.
  for (int i = 0; i < 32; ++i) ASSERT_NE(sound->play("effect", 1, 0, 1), nullptr) << i;
  EXPECT_EQ(Mix_Playing(-1), 32);
  harness.clearLog();
  EXPECT_EQ(sound->play("effect", 1, 0, 1), nullptr);
  EXPECT_TRUE(harness.logged("busy"));
}

TEST_F(SdlSoundTest, replacingASoundKeepsItsPlaybacksGoing) {
  ASSERT_TRUE(sound->loadBytes("music", makeWav(1000)));
  // Starting at 200 ms leaves 800 ms of the old samples to play, which must stay valid after the
  // name is loaded again.
  auto old = sound->play("music", 1, 200, 1);
  ASSERT_TRUE(sound->loadBytes("music", makeWav(300)));
  EXPECT_NEAR(sound->lengthMs("music"), 300, 1);
  sound->poll();
  EXPECT_TRUE(old->playing());
  auto next = sound->play("music", 1, 0, 1);
  EXPECT_EQ(Mix_Playing(-1), 2);
  old->stop();
  EXPECT_TRUE(next->playing());
}

TEST_F(SdlSoundTest, bytesThatAreNoSoundAreRefused) {
  TempDir dir;
  std::vector<std::uint8_t> junk(400, 0x5A);
  EXPECT_FALSE(sound->loadBytes("junk", junk));
  EXPECT_FALSE(sound->load("junk", dir.write("junk.ogg", junk).string()));
  EXPECT_FALSE(sound->has("junk"));
  EXPECT_TRUE(harness.logged("junk"));
}

TEST(RecordingSound, recordsEveryCallInOrder) {
  RecordingSound sound;
  sound.load("main", "sounds/main.ogg");
  sound.loadBytes("land", {1, 2, 3});
  auto music = sound.play("main", 2147483647, 5300, 0.5);
  auto effect = sound.play("land", 1, 0, 1);
  // A refused play gives no channel but is still recorded, as the expected list shows.
  EXPECT_EQ(sound.play("unknown", 1, 0, 1), nullptr);
  music->setVolume(0);
  effect->stop();
  effect->setVolume(0.3);  // ended: nothing to record
  // Recorded as one call, with no separate stop line for the music it ends.
  sound.stopAll();
  std::string m = std::to_string(music->id()), e = std::to_string(effect->id());
  EXPECT_EQ(sound.callTexts(), (std::vector<std::string>{
                                   "load main sounds/main.ogg",
                                   "loadBytes land",
                                   "play main 2147483647 5300 0.5",
                                   "play land 1 0 1",
                                   "play unknown 1 0 1",
                                   "volume " + m + " 0",
                                   "stop " + e,
                                   "stopAll",
                               }));
  // Entry 2 is the first play, after the two loads. Its text carries no channel id, so the id is
  // checked on the entry.
  EXPECT_EQ(sound.calls()[2].channel, music->id());
  EXPECT_FALSE(music->playing());
}

TEST(RecordingSound, aFinishedPlaybackReportsItsCompletionOnTheNextPoll) {
  RecordingSound sound;
  sound.load("land", "land.wav");
  auto first = sound.play("land", 1, 0, 1);
  auto second = sound.play("land", 1, 0, 1);
  bool completed = false;
  first->setCompleteHandler([&] { completed = true; });
  // Only marks the playback as finished; it counts as playing until the next poll, which ends it
  // and runs the handler.
  sound.finish(first);
  EXPECT_TRUE(first->playing());
  sound.poll();
  EXPECT_TRUE(completed);
  EXPECT_FALSE(first->playing());
  EXPECT_EQ(sound.playingChannels(), (std::vector<std::shared_ptr<SoundChannel>>{second}));
}

TEST(RecordingSound, channelsGoInertWhenTheDeviceIsGone) {
  auto sound = std::make_unique<RecordingSound>();
  sound->load("main", "main.ogg");
  auto channel = sound->play("main", 1, 0, 1);
  sound.reset();
  channel->setVolume(0.5);
  channel->stop();
  EXPECT_FALSE(channel->playing());
}

TEST(SoundChannel, aCompletionHandlerBelongsToTheDomainThatSetItAndIsDroppedWithIt) {
  Harness harness;
  RecordingSound sound;
  sound.load("land", "land.wav");
  auto game = rt::Domain::create("game", harness.runtime().systemDomain());
  auto channel = sound.play("land", 1, 0, 1);  // the shell's playback
  bool ran = false;
  {
    rt::DomainScope scope(game);
    // The handler is tied to the domain current at this call, not to the one that started the
    // playback. Killing the game thus drops the handler while the playback can still finish.
    channel->setCompleteHandler([&] { ran = true; });
  }
  game->kill();
  sound.finish(channel);
  sound.poll();
  EXPECT_FALSE(channel->playing());
  EXPECT_FALSE(ran);
}

}  // namespace
