#pragma once
// The values of one HTTP exchange and the seam under rt::Http: a transport moves the bytes of the
// requests it is given and reports each one's end. Owned by rt::Http; called only on the loop thread.
#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rt/loop/Loop.h"

namespace rt {

// Header lines in the order they are sent or arrived.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The most body bytes any reply may bring (the largest are downloaded code modules and bundles).
constexpr std::uint64_t DEFAULT_MAX_REPLY_BYTES = 64ull << 20;

// How long a download of a large file may go without a byte before it ends (Http::download).
constexpr double DOWNLOAD_STALL_TIMEOUT_MS = 30000;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  // Whole-transfer and connect limits; a value that is not positive means the default.
  double timeoutMs = 30000;
  double connectTimeoutMs = 10000;
  // When positive, the transfer has no whole-transfer limit (timeoutMs is not used): it ends once no
  // byte has arrived for this long, so a large file still completes over a slow link.
  double stallTimeoutMs = 0;
  // Body bytes the reply may have; one past them ends the transfer and the request fails. A request
  // may lower it; 0, or more than the default, means the default.
  std::uint64_t maxReplyBytes = DEFAULT_MAX_REPLY_BYTES;
};

struct HttpResponse {
  int status = 0;
  HttpHeaders headers;  // of the final response, after redirects
  std::string body;     // the bytes as received

  std::string text() const { return body; }
  const std::string& bytes() const { return body; }
};

// Takes one header line as the transport receives it (CR LF included): a status line starts the
// headers of a new answer (an interim or redirect answer is over, only the last one counts); a
// "name: value" line is kept trimmed; anything else is ignored.
void takeHeaderLine(HttpResponse& response, std::string_view line);

struct HttpError {
  int status = 0;  // the status of a completed non-2xx answer; 0 when the transfer itself failed
  std::string message;
};

struct HttpRequestId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  auto operator<=>(const HttpRequestId&) const = default;
};

// How a transfer ended: completed (any status) with what was received, or failed with a readable text.
struct HttpTransferResult {
  bool completed = false;
  HttpResponse response;
  std::string error;
};

struct HttpTransferCallbacks {
  // Bytes of the response body received so far; total is -1 while the length is unknown.
  std::function<void(std::uint64_t loaded, std::int64_t total)> progress;
  std::function<void(HttpTransferResult result)> done;
};

// The failure text of a reply cut at its limit, the same from every transport.
std::string replyTooLarge(std::uint64_t maxBytes);

// A transport calls back only from poll(), never from inside start() or cancel(); after cancel(id),
// nothing more is heard of id. done is called exactly once for every request not cancelled; a reply
// body over the request's maxReplyBytes ends it as a failure.
class HttpTransport : public LoopSource {
public:
  virtual void start(HttpRequestId id, const HttpRequest& request, HttpTransferCallbacks callbacks) = 0;
  virtual void cancel(HttpRequestId id) = 0;
};

// The transport rt::Http uses when given none (libcurl), for callers that wrap it.
std::unique_ptr<HttpTransport> makeCurlTransport();

}  // namespace rt
