#pragma once
// A transport for unit tests: keeps every request it is given for the test to inspect, and ends them
// when and in the order the test says. What the test queues is delivered on the next loop turn, as a
// real transport would. Owned by the rt::Http it is handed to; used only on the loop thread.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "rt/net/HttpTransport.h"

namespace rt::testing {

class FakeHttp final : public HttpTransport {
public:
  struct Request {
    HttpRequestId id;
    HttpRequest request;  // method, url, headers in order, body, limits
  };

  // Requests not yet ended nor cancelled, oldest first.
  std::vector<Request> pending() const;
  std::size_t pendingCount() const;
  // Every request ever started, in start order.
  const std::vector<Request>& history() const { return history_; }
  const HttpRequest& request(HttpRequestId id) const;
  bool wasCancelled(HttpRequestId id) const;

  // Queue the end of a request: a completed answer (any status) or a failed transfer with that text.
  // A cancelled request may still be answered, as a reply racing the cancel would be. Throws for an
  // unknown id or one already ended.
  void reply(HttpRequestId id, int status, std::string body = {}, HttpHeaders headers = {});
  void fail(HttpRequestId id, std::string error);
  void progress(HttpRequestId id, std::uint64_t loaded, std::int64_t total);

  // Implements HttpTransport.
  void start(HttpRequestId id, const HttpRequest& request, HttpTransferCallbacks callbacks) override;
  void cancel(HttpRequestId id) override;

  // Implements LoopSource.
  void poll() override;
  double nextDeadlineMs() const override { return queued_.empty() ? -1 : 0; }

private:
  struct Entry {
    HttpRequest request;
    HttpTransferCallbacks callbacks;
    bool ended = false;
    bool cancelled = false;
  };
  struct Event {
    HttpRequestId id;
    bool isProgress = false;
    std::uint64_t loaded = 0;
    std::int64_t total = -1;
    HttpTransferResult result;
  };

  Entry& entry(HttpRequestId id);
  const Entry& entry(HttpRequestId id) const;
  void end(HttpRequestId id, HttpTransferResult result);

  std::vector<Request> history_;
  std::map<HttpRequestId, Entry> entries_;  // ids grow, so this is start order
  std::deque<Event> queued_;
};

}  // namespace rt::testing
