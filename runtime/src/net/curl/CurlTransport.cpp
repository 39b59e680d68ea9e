#include "CurlTransport.h"

#include "CurlLibrary.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>

#include "rt/core/Error.h"
#include "rt/text/TextUtil.h"
#include "rt/value/Value.h"

namespace rt {

namespace {
// Enough for any sane chain of redirects, few enough to end a loop quickly.
constexpr long MAX_REDIRECTS = 10;

// Loopback peers (the test stubs, a local service) are reached directly whatever proxy is configured.
constexpr const char* NO_PROXY = "127.0.0.1,localhost,::1";

long toCurlMs(double ms) { return static_cast<long>(std::clamp(std::ceil(ms), 1.0, static_cast<double>(LONG_MAX))); }
}  // namespace

struct CurlTransport::Transfer {
  HttpRequestId id;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpTransferCallbacks callbacks;
  HttpResponse response;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::uint64_t reportedLoaded = 0;
  std::int64_t reportedTotal = -1;
  std::uint64_t maxReplyBytes = DEFAULT_MAX_REPLY_BYTES;
  // Why one of our callbacks stopped the transfer; it is the request's error then.
  std::string stopped;
  // With a stall limit, when the last bytes (or the start) were; curl counts stalls only in whole
  // seconds, so the transport keeps the time itself.
  double stallTimeoutMs = 0;
  std::chrono::steady_clock::time_point lastArrival = std::chrono::steady_clock::now();

  double msUntilStalled(std::chrono::steady_clock::time_point now) const {
    return stallTimeoutMs - std::chrono::duration<double, std::milli>(now - lastArrival).count();
  }

  // The easy handle goes first because it still refers to the header list. The handle must already
  // be out of the multi handle.
  ~Transfer() {
    if (easy) curllib::curl_easy_cleanup(easy);
    curllib::curl_slist_free_all(headers);
  }

  // curl's callbacks are called from C: an exception must not cross them. One that a callback meets
  // (out of memory, say) stops the transfer, and the request ends with it as its error.
  template <class F>
  size_t guarded(size_t taken, F&& fn) {
    // curl expects the number of bytes it offered; the 0 returned for a refused chunk makes it
    // abort with a write error.
    try {
      return fn() ? taken : 0;
    } catch (const std::exception& e) {
      stopped = std::string("the reply could not be kept: ") + e.what();
    } catch (...) {
      stopped = "the reply could not be kept";
    }
    return 0;
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    transfer.lastArrival = std::chrono::steady_clock::now();
    return transfer.guarded(size * count, [&] {
      if (transfer.response.body.size() + size * count > transfer.maxReplyBytes) {
        transfer.stopped = replyTooLarge(transfer.maxReplyBytes);
        return false;
      }
      transfer.response.body.append(data, size * count);
      return true;
    });
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    transfer.lastArrival = std::chrono::steady_clock::now();
    return transfer.guarded(size * count, [&] {
      takeHeaderLine(transfer.response, std::string_view(data, size * count));
      return true;
    });
  }

  // Returns an empty text when curl took every option.
  std::string configure(const HttpRequest& request) {
    CURLcode failed = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
      if (failed == CURLE_OK) failed = curllib::curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_PRIVATE, static_cast<void*>(this));
    set(CURLOPT_ERRORBUFFER, errorBuffer);
    set(CURLOPT_NOSIGNAL, 1L);
    // Ending a transfer whose name lookup is still running must not wait for the name server.
    set(CURLOPT_QUICK_EXIT, 1L);
    set(CURLOPT_URL, request.url.c_str());
    // Neither a caller nor a redirect can turn a request into a file read or another protocol.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    set(CURLOPT_NOPROXY, NO_PROXY);
    stallTimeoutMs = request.stallTimeoutMs > 0 ? request.stallTimeoutMs : 0;
    if (stallTimeoutMs == 0) set(CURLOPT_TIMEOUT_MS, toCurlMs(request.timeoutMs));
    set(CURLOPT_CONNECTTIMEOUT_MS, toCurlMs(request.connectTimeoutMs));
    // A declared length over the limit fails before any of the body arrives.
    maxReplyBytes = request.maxReplyBytes;
    const auto declaredLimit = std::min<std::uint64_t>(maxReplyBytes, std::numeric_limits<curl_off_t>::max());
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(declaredLimit));
    set(CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));

    if (request.method == "GET" && request.body.empty()) {
      set(CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
      set(CURLOPT_NOBODY, 1L);
    } else {
      if (request.method != "POST") set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
      if (request.method == "POST" || !request.body.empty()) {
        // The size first, so that bodies with NUL bytes are copied whole.
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        set(CURLOPT_COPYPOSTFIELDS, request.body.c_str());
      }
    }

    for (const auto& [name, value] : request.headers) {
      // "Name:" would remove the header; "Name;" sends it with an empty value.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      curl_slist* next = curllib::curl_slist_append(headers, line.c_str());
      if (!next) return "out of memory for headers";
      headers = next;
    }
    if (headers) set(CURLOPT_HTTPHEADER, headers);
    if (failed != CURLE_OK) return std::string("cannot set up the transfer: ") + curllib::curl_easy_strerror(failed);
    return {};
  }

  std::int64_t contentLength() const {
    curl_off_t length = -1;
    if (curllib::curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
    return length < 0 ? -1 : static_cast<std::int64_t>(length);
  }
};

CurlTransport::CurlTransport() {
  // Has to come before any curllib call, whose pointers are null until then.
  if (std::string error; !loadCurl(error)) throw Error("no HTTP library (" + error + ")");
  if (curllib::curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw Error("libcurl could not be initialised");
  multi_ = curllib::curl_multi_init();
  if (!multi_) {
    // The destructor does not run when a constructor throws, so the global setup is undone here.
    curllib::curl_global_cleanup();
    throw Error("libcurl could not create a transfer set");
  }
}

CurlTransport::~CurlTransport() {
  // Order matters: detach the easy handles, free them, then the multi handle, then the global
  // state. No done callback is called for what was still running.
  for (auto& [id, transfer] : transfers_) curllib::curl_multi_remove_handle(multi_, transfer->easy);
  transfers_.clear();
  curllib::curl_multi_cleanup(multi_);
  curllib::curl_global_cleanup();
}

// Failures are queued and reach done from the next poll(), so a caller never sees its callback run
// before start() returns. The id must not belong to a running transfer, as emplace does not
// replace an entry.
void CurlTransport::start(HttpRequestId id, const HttpRequest& request, HttpTransferCallbacks callbacks) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->easy = curllib::curl_easy_init();
  std::string problem;
  if (!transfer->easy) {
    problem = "cannot create a transfer";
  } else {
    problem = transfer->configure(request);
  }
  if (problem.empty()) {
    if (CURLMcode code = curllib::curl_multi_add_handle(multi_, transfer->easy); code != CURLM_OK) {
      problem = std::string("cannot start the transfer: ") + curllib::curl_multi_strerror(code);
    }
  }
  if (!problem.empty()) {
    unstarted_.push_back(Unstarted{id, std::move(callbacks), std::move(problem)});
    return;
  }
  transfer->callbacks = std::move(callbacks);
  transfers_.emplace(id, std::move(transfer));
}

// Drops the request without calling its callbacks. An id that is not known, such as one already
// finished, is ignored.
void CurlTransport::cancel(HttpRequestId id) {
  std::erase_if(unstarted_, [&](const Unstarted& u) { return u.id == id; });
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  curllib::curl_multi_remove_handle(multi_, it->second->easy);
  transfers_.erase(it);
}

void CurlTransport::poll() {
  auto unstarted = std::move(unstarted_);
  unstarted_.clear();
  for (auto& request : unstarted) {
    if (request.callbacks.done) request.callbacks.done(HttpTransferResult{false, {}, std::move(request.error)});
  }
  if (transfers_.empty()) return;
  int running = 0;
  curllib::curl_multi_perform(multi_, &running);
  deliverProgress();
  deliverCompletions();
  endStalled();
}

void CurlTransport::endStalled() {
  const auto now = std::chrono::steady_clock::now();
  std::vector<HttpRequestId> stalled;
  for (auto& [id, transfer] : transfers_)
    if (transfer->stallTimeoutMs > 0 && transfer->msUntilStalled(now) <= 0) stalled.push_back(id);
  for (HttpRequestId id : stalled) {
    std::unique_ptr<Transfer> transfer = take(id);
    if (!transfer) continue;
    HttpTransferResult result;
    result.error = "the transfer stalled: nothing arrived for " + numberToText(transfer->stallTimeoutMs / 1000) + " s";
    finish(std::move(transfer), std::move(result));
  }
}

std::unique_ptr<CurlTransport::Transfer> CurlTransport::take(HttpRequestId id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return nullptr;
  std::unique_ptr<Transfer> transfer = std::move(it->second);
  transfers_.erase(it);
  curllib::curl_multi_remove_handle(multi_, transfer->easy);
  return transfer;
}

// The transfer goes before its callback runs, which may start or cancel requests.
void CurlTransport::finish(std::unique_ptr<Transfer> transfer, HttpTransferResult result) {
  auto done = std::move(transfer->callbacks.done);
  transfer.reset();
  if (done) done(std::move(result));
}

// Callbacks may cancel or start requests, so each pass first collects what to say and then checks,
// before each call, that the transfer is still there.
void CurlTransport::deliverProgress() {
  struct Report {
    HttpRequestId id;
    std::uint64_t loaded;
    std::int64_t total;
  };
  std::vector<Report> reports;
  for (auto& [id, transfer] : transfers_) {
    std::uint64_t loaded = transfer->response.body.size();
    std::int64_t total = transfer->contentLength();
    // A new transfer holds 0 and -1, so nothing is reported until bytes arrive or the length is
    // known. A declared 500 bytes gives (0, 500) first.
    if (loaded == transfer->reportedLoaded && total == transfer->reportedTotal) continue;
    transfer->reportedLoaded = loaded;
    transfer->reportedTotal = total;
    reports.push_back({id, loaded, total});
  }
  for (const Report& report : reports) {
    auto it = transfers_.find(report.id);
    if (it == transfers_.end() || !it->second->callbacks.progress) continue;
    // Copied because the callback may cancel its own transfer, which would destroy the function
    // while it runs.
    auto fn = it->second->callbacks.progress;
    fn(report.loaded, report.total);
  }
}

void CurlTransport::deliverCompletions() {
  std::vector<std::pair<HttpRequestId, CURLcode>> finished;
  int queued = 0;
  while (CURLMsg* message = curllib::curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    char* owner = nullptr;
    curllib::curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
    if (owner) finished.emplace_back(reinterpret_cast<Transfer*>(owner)->id, message->data.result);
  }
  for (auto [id, code] : finished) {
    std::unique_ptr<Transfer> transfer = take(id);
    if (!transfer) continue;

    HttpTransferResult result;
    if (!transfer->stopped.empty()) {
      result.error = std::move(transfer->stopped);
    } else if (code == CURLE_FILESIZE_EXCEEDED) {
      result.error = replyTooLarge(transfer->maxReplyBytes);
    } else if (code == CURLE_OK) {
      long status = 0;
      curllib::curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
      result.completed = true;
      result.response = std::move(transfer->response);
      result.response.status = static_cast<int>(status);
    } else {
      result.error = trim(transfer->errorBuffer[0] ? transfer->errorBuffer : curllib::curl_easy_strerror(code));
    }
    finish(std::move(transfer), std::move(result));
  }
}

double CurlTransport::nextDeadlineMs() const {
  if (!unstarted_.empty()) return 0;
  if (transfers_.empty()) return -1;
  long ms = -1;
  if (curllib::curl_multi_timeout(multi_, &ms) != CURLM_OK) return 0;
  double next = static_cast<double>(ms);
  const auto now = std::chrono::steady_clock::now();
  for (const auto& [id, transfer] : transfers_) {
    if (transfer->stallTimeoutMs <= 0) continue;
    const double untilStalled = std::max(0.0, transfer->msUntilStalled(now));
    if (next < 0 || untilStalled < next) next = untilStalled;
  }
  return next;
}

// False means it did not wait: either queued failures are due now or nothing is running. Otherwise
// socket activity can end the wait early. Rounding up keeps 0.3 ms from becoming a busy loop of
// zero waits.
bool CurlTransport::wait(double timeoutMs) {
  if (!unstarted_.empty() || transfers_.empty()) return false;
  int ms = static_cast<int>(std::clamp(std::ceil(timeoutMs), 0.0, static_cast<double>(INT_MAX)));
  curllib::curl_multi_poll(multi_, nullptr, 0, ms, nullptr);
  return true;
}

}  // namespace rt
