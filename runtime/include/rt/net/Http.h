#pragma once
// The HTTP client the rest of the system calls: hands requests to its transport and delivers each
// outcome once, on the loop thread, through the domain that made the request. Owned by the Runtime;
// called only on the loop thread. Callbacks may start and cancel requests; they never run inside a call
// made on this object.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/Domain.h"
#include "rt/core/LifeGuard.h"
#include "rt/core/ScopedHandle.h"
#include "rt/loop/Loop.h"
#include "rt/net/HttpTransport.h"
#include "rt/net/UriEncode.h"

namespace rt {

// A reply is a completed transfer with a 2xx status; everything else (no connection, timeout, a cut
// transfer, any other status) goes to onError. Any may be left empty.
struct HttpCallbacks {
  std::function<void(const HttpResponse&)> onReply = nullptr;
  std::function<void(const HttpError&)> onError = nullptr;
  std::function<void(std::uint64_t loaded, std::int64_t total)> onProgress = nullptr;  // total -1: unknown
  // Set by a caller whose onError writes its own warning naming the address: the client then writes
  // none, so that one failure is one warning. Otherwise the client warns of every failure.
  bool callerWarns = false;
};

class Http final : private LoopSource {
public:
  using Headers = HttpHeaders;

  // A null transport means the real one (libcurl), opened after the loop's first frame: requests
  // sent before it start then, so that loading the library does not hold back the first picture.
  // The loop must outlive this object.
  explicit Http(Loop& loop, std::unique_ptr<HttpTransport> transport = nullptr);
  ~Http() override;
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  HttpRequestId get(std::string url, HttpCallbacks callbacks, Headers headers = {});
  // A GET of a large file (a module, a bundle): it ends on a stall of DOWNLOAD_STALL_TIMEOUT_MS, not
  // after a total time.
  HttpRequestId download(std::string url, HttpCallbacks callbacks);
  // Sends contentType as the first header.
  HttpRequestId post(std::string url, std::string body, std::string contentType, HttpCallbacks callbacks,
                     Headers headers = {});
  // Body from formEncode(fields), as application/x-www-form-urlencoded.
  HttpRequestId postForm(std::string url, const HttpFields& fields, HttpCallbacks callbacks, Headers headers = {});
  // A request that cannot be sent as given (a method that is not a token, a header with a line break)
  // is refused: its onError runs on the next loop turn. A reply body over request.maxReplyBytes
  // (DEFAULT_MAX_REPLY_BYTES at most) goes to onError.
  HttpRequestId send(HttpRequest request, HttpCallbacks callbacks);

  // From now on the request's callbacks never run. False when it already ended or is unknown.
  bool cancel(HttpRequestId id);
  // Reads dead once this client is destroyed; scoped requests check it before cancelling.
  LifeGuard::Watch lifeWatch() const { return lifeGuard_.watch(); }
  std::size_t inFlight() const { return requests_.size(); }

  // The transport; the real one (libcurl) is made when first needed. Throws rt::Error when it cannot be.
  HttpTransport& transport();

private:
  void start(HttpRequestId id, const HttpRequest& request);
  bool realTransportWaits() const;

  struct Pending {
    HttpCallbacks callbacks;
    DomainTag tag;
    std::string method;
    std::string url;  // without credentials, query or fragment: it goes into messages and logs
    std::uint64_t maxReplyBytes = DEFAULT_MAX_REPLY_BYTES;
  };

  // Implements LoopSource.
  void poll() override;
  double nextDeadlineMs() const override;
  bool wait(double timeoutMs) override;

  void progress(HttpRequestId id, std::uint64_t loaded, std::int64_t total);
  void finish(HttpRequestId id, HttpTransferResult result);

  Loop& loop_;
  std::unique_ptr<HttpTransport> transport_;
  std::map<HttpRequestId, Pending> requests_;
  std::vector<std::pair<HttpRequestId, std::string>> refused_;
  // Sent before the real transport could be opened, in order.
  std::vector<std::pair<HttpRequestId, HttpRequest>> waiting_;
  std::uint64_t nextId_ = 1;
  LifeGuard lifeGuard_;
};

// A request cancelled when this handle is dropped (a request that already ended is left alone).
using ScopedRequest = ScopedHandle<Http, HttpRequestId, &Http::cancel>;

// The URL as it may appear in a log line: scheme, host, port and path only.
std::string redactUrl(const std::string& url);

}  // namespace rt
