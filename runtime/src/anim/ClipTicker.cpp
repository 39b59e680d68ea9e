#include "rt/anim/ClipTicker.h"

#include <algorithm>

#include "rt/core/Runtime.h"
#include "rt/display/MovieClip.h"

namespace rt {

ClipTicker::ClipTicker(Runtime& runtime) : loop_(runtime.loop()) {
  handler_ = loop_.scopedFrameHandler(FramePhase::Clips, [this] { step(); });
  runtime.addPurgeHook([this, alive = lifetime_.watch()](Domain& domain) {
    if (alive) purge(domain);
  });
}

ClipTicker::~ClipTicker() = default;

ClipTicker* ClipTicker::current() {
  Runtime* runtime = Runtime::currentOrNull();
  return runtime ? &runtime->clips() : nullptr;
}

std::uint64_t ClipTicker::add(const std::shared_ptr<MovieClip>& clip) {
  std::uint64_t serial = nextSerial_++;
  entries_.push_back({clip, serial});
  return serial;
}

bool ClipTicker::listed(const Entry& entry, const std::shared_ptr<MovieClip>& clip) const {
  // A clip that stopped (or stopped and played again) no longer matches its old entry.
  return clip && entry.serial != 0 && clip->tickSerial_ == entry.serial && clip->playing_;
}

std::size_t ClipTicker::count() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return listed(e, e.clip.lock());
  }));
}

void ClipTicker::purge(const Domain& domain) {
  for (Entry& e : entries_) {
    auto clip = e.clip.lock();
    if (clip && clip->owner().belongsTo(domain)) {
      if (clip->tickSerial_ == e.serial) clip->tickSerial_ = 0;
      e.serial = 0;
    }
  }
}

void ClipTicker::step() {
  if (stepping_) return;
  stepping_ = true;
  // Clips that start playing during this pass are appended and wait for the next frame.
  std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry entry = entries_[i];  // copied: actions may append and move the list
    auto clip = entry.clip.lock();
    if (!listed(entry, clip)) continue;
    if (!clip->owner().alive()) {
      clip->tickSerial_ = 0;
      continue;
    }
    clip->advance();
  }
  stepping_ = false;
  std::erase_if(entries_, [&](const Entry& e) { return !listed(e, e.clip.lock()); });
}

}  // namespace rt
