/*
 * Plays the transport's part in memory: started requests are kept by id, the test queues progress
 * and ends for them, and poll() hands these to the callbacks in queue order. A request counts as
 * ended once its end is queued, before its callback has run.
 */
#include "rt/testing/FakeHttp.h"

#include <algorithm>

#include "rt/core/Error.h"

namespace rt::testing {

std::vector<FakeHttp::Request> FakeHttp::pending() const {
  std::vector<Request> out;
  for (const auto& [id, e] : entries_) {
    if (!e.ended && !e.cancelled) out.push_back({id, e.request});
  }
  return out;
}

std::size_t FakeHttp::pendingCount() const {
  return std::count_if(entries_.begin(), entries_.end(),
                       [](const auto& e) { return !e.second.ended && !e.second.cancelled; });
}

const HttpRequest& FakeHttp::request(HttpRequestId id) const { return entry(id).request; }

bool FakeHttp::wasCancelled(HttpRequestId id) const { return entry(id).cancelled; }

void FakeHttp::reply(HttpRequestId id, int status, std::string body, HttpHeaders headers) {
  HttpTransferResult result;
  result.completed = true;
  result.response.status = status;
  result.response.body = std::move(body);
  result.response.headers = std::move(headers);
  end(id, std::move(result));
}

void FakeHttp::fail(HttpRequestId id, std::string error) { end(id, HttpTransferResult{false, {}, std::move(error)}); }

void FakeHttp::progress(HttpRequestId id, std::uint64_t loaded, std::int64_t total) {
  // Refused as soon as an end is queued, even if not yet delivered. Progress for a cancelled
  // request is accepted here and dropped in poll().
  if (entry(id).ended) throw Error("fake HTTP: progress for request " + std::to_string(id.value) + " after its end");
  Event event;
  event.id = id;
  event.isProgress = true;
  event.loaded = loaded;
  event.total = total;
  queued_.push_back(std::move(event));
}

void FakeHttp::end(HttpRequestId id, HttpTransferResult result) {
  Entry& e = entry(id);
  if (e.ended) throw Error("fake HTTP: request " + std::to_string(id.value) + " already ended");
  // From here on pending() leaves the request out and a second end throws.
  e.ended = true;
  Event event;
  event.id = id;
  event.result = std::move(result);
  queued_.push_back(std::move(event));
}

void FakeHttp::start(HttpRequestId id, const HttpRequest& request, HttpTransferCallbacks callbacks) {
  history_.push_back({id, request});
  // emplace leaves an existing entry alone, so a repeated id cannot replace the callbacks of the
  // first.
  if (!entries_.emplace(id, Entry{request, std::move(callbacks)}).second) {
    throw Error("fake HTTP: request " + std::to_string(id.value) + " started twice");
  }
}

void FakeHttp::cancel(HttpRequestId id) {
  // An unknown id is ignored. The entry stays, so a late reply can still be queued for it.
  if (auto it = entries_.find(id); it != entries_.end()) it->second.cancelled = true;
}

void FakeHttp::poll() {
  // Only what was queued before this turn; whatever a callback queues waits for the next one.
  auto events = std::move(queued_);
  // A moved-from deque has no guaranteed content, so it is emptied explicitly before callbacks add
  // to it.
  queued_.clear();
  for (Event& event : events) {
    // Looked up at delivery, so a callback that cancels another request also silences that one's
    // events later in this same turn.
    Entry& e = entry(event.id);
    // A transport says nothing more of a cancelled request, even when its answer was queued.
    if (e.cancelled) continue;
    if (event.isProgress) {
      if (e.callbacks.progress) {
        // Copied, because more progress may follow for the same request.
        auto fn = e.callbacks.progress;
        fn(event.loaded, event.total);
      }
    } else if (e.callbacks.done) {
      // Moved out, because end() lets only one end through per request.
      auto done = std::move(e.callbacks.done);
      done(std::move(event.result));
    }
  }
}

FakeHttp::Entry& FakeHttp::entry(HttpRequestId id) {
  // Casting const away is sound because this overload runs only on a non-const object.
  return const_cast<Entry&>(static_cast<const FakeHttp&>(*this).entry(id));
}

const FakeHttp::Entry& FakeHttp::entry(HttpRequestId id) const {
  if (auto it = entries_.find(id); it != entries_.end()) return it->second;
  throw Error("fake HTTP: no request " + std::to_string(id.value));
}

}  // namespace rt::testing
