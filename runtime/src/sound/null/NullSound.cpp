/*
 * Acts as a sound backend without a device: it remembers names and hands out channels that need no
 * decoded sound. Loading only checks that there are bytes and records the name, which play() then
 * requires. Each new channel waits in pending_ until the next poll() ends it, unless stopAll() or
 * stopChannelsOf() stops it first.
 */
#include "NullSound.h"

#include <fstream>
#include <utility>

#include "rt/core/Log.h"

namespace rt {

namespace {
constexpr const char* TAG = "sound";
}

bool NullSound::load(const std::string& name, const std::string& path) {
  // Without a device nothing is decoded; an unreadable or empty file still fails as it would there.
  std::ifstream file(path, std::ios::binary);
  if (!file || file.peek() == std::ifstream::traits_type::eof()) {
    logWarning(TAG, "cannot read sound '" + name + "' at " + path);
    return false;
  }
  names_.insert(name);
  return true;
}

bool NullSound::loadBytes(const std::string& name, std::vector<std::uint8_t> bytes) {
  // The base class's loadView() calls loadBytes(); only the override below keeps the two from
  // calling each other forever.
  return loadView(name, bytes);
}

bool NullSound::loadView(const std::string& name, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    logWarning(TAG, "cannot decode sound '" + name + "': no bytes");
    return false;
  }
  names_.insert(name);
  return true;
}

bool NullSound::has(const std::string& name) const { return names_.count(name) != 0; }

std::shared_ptr<SoundChannel> NullSound::play(const std::string& name, int loops, double startMs, double volume) {
  if (!has(name)) {
    logWarning(TAG, "cannot play unknown sound '" + name + "'");
    return nullptr;
  }
  auto channel = std::make_shared<NullChannel>(name, loops, startMs, volume);
  // Held weakly, so a channel its caller lets go of disappears without being ended.
  pending_.push_back(channel);
  return channel;
}

void NullSound::stopAll() {
  for (auto& weak : std::exchange(pending_, {}))
    if (auto channel = weak.lock()) channel->stop();
}

void NullSound::stopChannelsOf(const Domain& domain) {
  // Channels already gone are removed on the way; living ones of other domains stay pending.
  std::erase_if(pending_, [&](const std::weak_ptr<NullChannel>& weak) {
    auto channel = weak.lock();
    if (!channel) return true;
    if (!channel->domainTag().belongsTo(domain)) return false;
    channel->stop();
    return true;
  });
}

void NullSound::poll() {
  // Handlers may start new playbacks; those end on the next turn.
  for (auto& weak : std::exchange(pending_, {}))
    if (auto channel = weak.lock()) channel->ended(channel->domainTag().alive());
}

std::unique_ptr<Sound> createNullSound() { return std::make_unique<NullSound>(); }

}  // namespace rt
