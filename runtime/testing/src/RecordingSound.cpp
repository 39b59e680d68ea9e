/*
 * Stands in for a sound backend by recording calls and playing nothing. RecordingSound and the
 * channels it hands out write to one shared State, so volume changes and stops made on a channel
 * land in the same ordered list as loads and plays. Time never ends a sound here: a test marks a
 * channel with finish, and the next poll delivers that end.
 */
#include "rt/testing/RecordingSound.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "rt/core/Log.h"

namespace rt::testing {

namespace {

SoundCall makeCall(SoundCall::Kind kind, std::string name = "", std::uint64_t channel = 0, double volume = 0) {
  SoundCall call{kind, std::move(name), "", 0, 0, volume, channel};
  return call;
}

// Stream formatting keeps the texts short: 1.0 becomes "1" and 0.5 stays "0.5", where
// std::to_string would print six decimals.
std::string number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

class RecordingChannel;

// Channels hold this weakly, so one that outlives its RecordingSound simply stops recording. The
// channel lists are weak as well, which leaves the lifetime of a channel to whoever called play.
struct RecordingSound::State {
  std::vector<SoundCall> calls;
  std::map<std::string, double> lengths;
  std::vector<std::string> names;
  std::vector<std::weak_ptr<RecordingChannel>> live;
  std::vector<std::weak_ptr<RecordingChannel>> finished;
};

class RecordingChannel final : public SoundChannel {
public:
  RecordingChannel(std::string name, int loops, double startMs, double volume,
                   std::weak_ptr<RecordingSound::State> state)
      : SoundChannel(std::move(name), loops, startMs, volume), state_(std::move(state)) {}

  // Lets RecordingSound end a channel without going through halt, so no Stop call is recorded for
  // it.
  void ended(bool complete) { markEnded(complete); }

private:
  void applyVolume(double volume) override {
    if (auto state = state_.lock())
      state->calls.push_back(makeCall(SoundCall::Kind::SetVolume, soundName(), id(), volume));
  }
  void halt() override {
    if (auto state = state_.lock()) state->calls.push_back(makeCall(SoundCall::Kind::Stop, soundName(), id()));
  }

  std::weak_ptr<RecordingSound::State> state_;
};

std::string SoundCall::text() const {
  switch (kind) {
    case Kind::Load: return "load " + name + " " + path;
    case Kind::LoadBytes: return "loadBytes " + name;
    case Kind::Play:
      return "play " + name + " " + std::to_string(loops) + " " + number(startMs) + " " + number(volume);
    case Kind::SetVolume: return "volume " + std::to_string(channel) + " " + number(volume);
    case Kind::Stop: return "stop " + std::to_string(channel);
    case Kind::StopAll: return "stopAll";
    case Kind::StopChannelsOf: return "stopChannelsOf " + name;
  }
  return "?";
}

RecordingSound::RecordingSound() : state_(std::make_shared<State>()) {}

RecordingSound::~RecordingSound() = default;

const std::vector<SoundCall>& RecordingSound::calls() const { return state_->calls; }

std::vector<std::string> RecordingSound::callTexts() const {
  std::vector<std::string> texts;
  for (const SoundCall& call : state_->calls) texts.push_back(call.text());
  return texts;
}

void RecordingSound::clearCalls() { state_->calls.clear(); }

void RecordingSound::setLengthMs(const std::string& name, double ms) { state_->lengths[name] = ms; }

std::vector<std::shared_ptr<SoundChannel>> RecordingSound::playingChannels() const {
  std::vector<std::shared_ptr<SoundChannel>> channels;
  for (const auto& weak : state_->live)
    if (auto channel = weak.lock(); channel && channel->playing()) channels.push_back(channel);
  return channels;
}

// Queues the end for the next poll instead of ending the channel now. A null channel, or one that
// is not in the live list, is ignored.
void RecordingSound::finish(const std::shared_ptr<SoundChannel>& channel) {
  for (const auto& weak : state_->live)
    if (auto mine = weak.lock(); mine && mine == channel) state_->finished.push_back(mine);
}

bool RecordingSound::load(const std::string& name, const std::string& path) {
  SoundCall call = makeCall(SoundCall::Kind::Load, name);
  call.path = path;
  state_->calls.push_back(call);
  // Loading a name again is recorded again, but the name is kept once.
  if (!has(name)) state_->names.push_back(name);
  return true;
}

bool RecordingSound::loadBytes(const std::string& name, std::vector<std::uint8_t> bytes) {
  state_->calls.push_back(makeCall(SoundCall::Kind::LoadBytes, name));
  if (!has(name)) state_->names.push_back(name);
  return true;
}

bool RecordingSound::has(const std::string& name) const {
  return std::find(state_->names.begin(), state_->names.end(), name) != state_->names.end();
}

// A sound without a length set by setLengthMs reports 0, whether or not it was loaded.
double RecordingSound::lengthMs(const std::string& name) const {
  auto it = state_->lengths.find(name);
  return it == state_->lengths.end() ? 0 : it->second;
}

std::shared_ptr<SoundChannel> RecordingSound::play(const std::string& name, int loops, double startMs,
                                                   double volume) {
  SoundCall call = makeCall(SoundCall::Kind::Play, name, 0, volume);
  call.loops = loops;
  call.startMs = startMs;
  // An unknown name is still recorded, with channel 0, before the warning and the null result.
  if (!has(name)) {
    state_->calls.push_back(call);
    logWarning("sound", "cannot play unknown sound '" + name + "'");
    return nullptr;
  }
  auto channel = std::make_shared<RecordingChannel>(name, loops, startMs, volume, state_);
  // The id exists only once the channel is built, so the call is completed here and recorded
  // afterwards.
  call.channel = channel->id();
  state_->calls.push_back(call);
  // Drops channels that are gone or no longer playing, so the live list does not grow with each
  // play.
  std::erase_if(state_->live, [](const auto& weak) {
    auto c = weak.lock();
    return !c || !c->playing();
  });
  state_->live.push_back(channel);
  return channel;
}

void RecordingSound::stopAll() {
  state_->calls.push_back(makeCall(SoundCall::Kind::StopAll));
  // Recorded as the one call it is, not as a stop per channel.
  for (auto& weak : state_->live)
    if (auto channel = weak.lock()) channel->ended(false);
}

void RecordingSound::stopChannelsOf(const Domain& domain) {
  state_->calls.push_back(makeCall(SoundCall::Kind::StopChannelsOf, domain.name()));
  for (auto& weak : state_->live)
    if (auto channel = weak.lock(); channel && channel->domainTag().belongsTo(domain)) channel->ended(false);
}

// Ends the channels queued by finish, and also playing ones whose domain is no longer alive. A
// finished channel counts as complete only if its domain is still alive.
void RecordingSound::poll() {
  std::vector<std::pair<std::shared_ptr<RecordingChannel>, bool>> ends;
  // Taking the list out empties it, so a finish made while ends are delivered waits for the
  // following poll.
  for (auto& weak : std::exchange(state_->finished, {}))
    if (auto channel = weak.lock()) ends.emplace_back(channel, channel->domainTag().alive());
  for (auto& weak : state_->live)
    if (auto channel = weak.lock(); channel && channel->playing() && !channel->domainTag().alive())
      ends.emplace_back(channel, false);
  // Ending comes after both lists were walked, so whatever an end sets off cannot change a list
  // during its iteration. The shared pointers in ends keep the channels alive until then.
  for (auto& [channel, complete] : ends) channel->ended(complete);
}

}  // namespace rt::testing
