#pragma once
// The registry of playing timeline clips: advances each of them once per display frame in the loop's
// clips phase, whether or not it is on display. Owned by the Runtime; clips register themselves when
// they start playing and drop out when they stop or die (held weakly). Loop thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "rt/core/Domain.h"
#include "rt/core/LifeGuard.h"
#include "rt/loop/Loop.h"

namespace rt {

class MovieClip;
class Runtime;

class ClipTicker {
public:
  explicit ClipTicker(Runtime& runtime);
  ~ClipTicker();
  ClipTicker(const ClipTicker&) = delete;
  ClipTicker& operator=(const ClipTicker&) = delete;

  // The ticker of the current runtime, or null when there is none.
  static ClipTicker* current();

  // Called by MovieClip::play and friends; a clip registered during the clips phase first advances
  // in the next frame. Returns the registration's serial, which the clip keeps to know it is listed.
  std::uint64_t add(const std::shared_ptr<MovieClip>& clip);
  // Clips listed and still playing.
  std::size_t count() const;

  // Drops the clips made by a dead domain (the runtime's purge hook calls it).
  void purge(const Domain& domain);

  // Advances every listed clip once; the frame handler calls it.
  void step();

private:
  struct Entry {
    std::weak_ptr<MovieClip> clip;
    std::uint64_t serial;
  };

  bool listed(const Entry& entry, const std::shared_ptr<MovieClip>& clip) const;

  Loop& loop_;
  ScopedFrameHandler handler_;
  std::vector<Entry> entries_;
  std::uint64_t nextSerial_ = 1;
  bool stepping_ = false;
  LifeGuard lifetime_;
};

}  // namespace rt
