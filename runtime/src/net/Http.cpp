#include "rt/net/Http.h"

#include <cmath>
#include <utility>

#include "rt/core/Log.h"
#include "curl/CurlTransport.h"

namespace rt {

namespace {
constexpr double DEFAULT_TIMEOUT_MS = 30000;
constexpr double DEFAULT_CONNECT_TIMEOUT_MS = 10000;

// The characters HTTP allows in a method or header name. Spaces, colons, control characters and
// bytes above 127 all fail.
bool isTokenChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+': case '-': case '.':
    case '^': case '_': case '`': case '|': case '~': return true;
    default: return false;
  }
}

bool isToken(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!isTokenChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A line break in a header would let its value write further headers or a second request.
std::string whyUnsendable(const HttpRequest& request) {
  if (!isToken(request.method)) return "the method is not a valid token";
  for (const auto& [name, value] : request.headers) {
    if (!isToken(name)) return "the header name '" + name + "' is not a valid token";
    // The explicit length of 3 keeps the NUL in the search set; a plain C string would end before
    // it.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      return "the value of header '" + name + "' contains a line break or NUL";
    }
  }
  return {};
}

// Zero, negative, infinite and NaN values all count as unset.
double orDefault(double value, double fallback) { return std::isfinite(value) && value > 0 ? value : fallback; }
}  // namespace

std::string replyTooLarge(std::uint64_t maxBytes) {
  return "the reply is larger than the limit of " + std::to_string(maxBytes) + " bytes";
}

// Strips user info, query and fragment, so that logs and error messages do not show them. With
// u:p@host/a?k=1 after the scheme, what remains there is host/a. A "://" that comes after a slash,
// question mark or hash is not taken for a scheme, as it belongs to the path or query.
std::string redactUrl(const std::string& url) {
  std::string out;
  std::size_t pos = 0;
  if (auto scheme = url.find("://"); scheme != std::string::npos && url.find_first_of("/?#") > scheme) {
    std::size_t authorityStart = scheme + 3;
    std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string::npos) authorityEnd = url.size();
    std::string authority = url.substr(authorityStart, authorityEnd - authorityStart);
    // The last @ ends the user info, so a password that itself holds an @ is removed whole:
    // a:b@c@host becomes host.
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    out = url.substr(0, authorityStart) + authority;
    pos = authorityEnd;
  }
  std::size_t pathEnd = url.find_first_of("?#", pos);
  out += url.substr(pos, pathEnd == std::string::npos ? std::string::npos : pathEnd - pos);
  return out;
}

std::unique_ptr<HttpTransport> makeCurlTransport() { return std::make_unique<CurlTransport>(); }

Http::Http(Loop& loop, std::unique_ptr<HttpTransport> transport)
    : loop_(loop), transport_(std::move(transport)) {
  loop_.addSource(this);
}

Http::~Http() { loop_.removeSource(this); }

HttpRequestId Http::get(std::string url, HttpCallbacks callbacks, Headers headers) {
  HttpRequest request;
  request.url = std::move(url);
  request.headers = std::move(headers);
  return send(std::move(request), std::move(callbacks));
}

HttpRequestId Http::download(std::string url, HttpCallbacks callbacks) {
  HttpRequest request;
  request.url = std::move(url);
  request.stallTimeoutMs = DOWNLOAD_STALL_TIMEOUT_MS;
  return send(std::move(request), std::move(callbacks));
}

HttpRequestId Http::post(std::string url, std::string body, std::string contentType, HttpCallbacks callbacks,
                         Headers headers) {
  HttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.headers.reserve(headers.size() + 1);
  request.headers.emplace_back("Content-Type", std::move(contentType));
  for (auto& header : headers) request.headers.push_back(std::move(header));
  request.body = std::move(body);
  return send(std::move(request), std::move(callbacks));
}

HttpRequestId Http::postForm(std::string url, const HttpFields& fields, HttpCallbacks callbacks, Headers headers) {
  return post(std::move(url), formEncode(fields), "application/x-www-form-urlencoded", std::move(callbacks),
              std::move(headers));
}

HttpRequestId Http::send(HttpRequest request, HttpCallbacks callbacks) {
  HttpRequestId id{nextId_++};
  request.timeoutMs = orDefault(request.timeoutMs, DEFAULT_TIMEOUT_MS);
  request.connectTimeoutMs = orDefault(request.connectTimeoutMs, DEFAULT_CONNECT_TIMEOUT_MS);
  request.stallTimeoutMs = orDefault(request.stallTimeoutMs, 0);
  if (request.maxReplyBytes == 0 || request.maxReplyBytes > DEFAULT_MAX_REPLY_BYTES)
    request.maxReplyBytes = DEFAULT_MAX_REPLY_BYTES;
  requests_.emplace(id, Pending{std::move(callbacks), DomainTag(), request.method, redactUrl(request.url),
                                request.maxReplyBytes});
  if (std::string why = whyUnsendable(request); !why.empty()) {
    refused_.emplace_back(id, "refused: " + why);
    return id;
  }
  if (realTransportWaits()) {
    waiting_.emplace_back(id, std::move(request));
    return id;
  }
  start(id, request);
  return id;
}

// On the wall clock the loop draws its first frame on its first turn; a loop on a test's clock, or
// one without frames, does not wait for it.
bool Http::realTransportWaits() const {
  // Holds only until a transport exists, so an injected transport does not wait at all.
  return !transport_ && !loop_.clock().manual() && loop_.framesEnabled() && loop_.frameCount() == 0;
}

void Http::start(HttpRequestId id, const HttpRequest& request) {
  HttpTransferCallbacks transfer;
  // The callbacks carry the id, not the entry, so a report that arrives after a cancel looks it
  // up, finds nothing and returns.
  transfer.progress = [this, id](std::uint64_t loaded, std::int64_t total) { progress(id, loaded, total); };
  transfer.done = [this, id](HttpTransferResult result) { finish(id, std::move(result)); };
  HttpTransport* transport = nullptr;
  try {
    transport = &this->transport();
  } catch (const std::exception& e) {
    // The transport itself could not be made, so there is nothing to cancel. The next request
    // tries to make it again.
    refused_.emplace_back(id, e.what());
    return;
  }
  try {
    transport->start(id, request, std::move(transfer));
  } catch (const std::exception& e) {
    // Out of memory setting it up, say: the request ends like any other failure, not silently.
    transport->cancel(id);
    refused_.emplace_back(id, std::string("cannot start the transfer: ") + e.what());
  }
}

// Returns false when the request is unknown or has already ended. An entry left in refused_ is
// harmless, as finish will not find its id.
bool Http::cancel(HttpRequestId id) {
  auto it = requests_.find(id);
  if (it == requests_.end()) return false;
  requests_.erase(it);
  std::erase_if(waiting_, [id](const auto& w) { return w.first == id; });
  if (transport_) transport_->cancel(id);
  return true;
}

void Http::poll() {
  if (!waiting_.empty() && !realTransportWaits()) {
    // The list is emptied before anything starts, which puts its items out of cancel's reach; the
    // lookup in requests_ skips those cancelled meanwhile.
    for (auto& [id, request] : std::exchange(waiting_, {}))
      if (requests_.count(id)) start(id, request);
  }
  // Taken out first, because an onError callback may send again and be refused; that refusal goes
  // into the fresh list and is reported on the next poll.
  auto refused = std::move(refused_);
  refused_.clear();
  for (auto& [id, why] : refused) finish(id, HttpTransferResult{false, {}, std::move(why)});
  if (transport_) transport_->poll();
}

double Http::nextDeadlineMs() const {
  // 0 means poll has work now. Requests still held for the first frame do not count, and without a
  // transport the answer is -1.
  if (!refused_.empty() || (!waiting_.empty() && !realTransportWaits())) return 0;
  return transport_ ? transport_->nextDeadlineMs() : -1;
}

bool Http::wait(double timeoutMs) {
  // Declines to block while anything is queued here, since the transport knows nothing of those
  // requests.
  return refused_.empty() && waiting_.empty() && transport_ && transport_->wait(timeoutMs);
}

HttpTransport& Http::transport() {
  // libcurl is opened with the first request that starts: runs that never go online do not load it.
  if (!transport_) transport_ = std::make_unique<CurlTransport>();
  return *transport_;
}

void Http::progress(HttpRequestId id, std::uint64_t loaded, std::int64_t total) {
  auto it = requests_.find(id);
  if (it == requests_.end() || !it->second.callbacks.onProgress) return;
  // Copies, because the callback may cancel its own request and so destroy the originals.
  auto fn = it->second.callbacks.onProgress;
  DomainTag tag = it->second.tag;
  tag.invoke([&] { fn(loaded, total); });
}

void Http::finish(HttpRequestId id, HttpTransferResult result) {
  auto it = requests_.find(id);
  if (it == requests_.end()) return;
  Pending request = std::move(it->second);
  requests_.erase(it);

  // Transports cut a reply at the limit; this also holds for one that does not.
  if (result.completed && result.response.body.size() > request.maxReplyBytes)
    result = HttpTransferResult{false, {}, replyTooLarge(request.maxReplyBytes)};
  int status = result.response.status;
  if (result.completed && status >= 200 && status <= 299) {
    if (request.callbacks.onReply) request.tag.invoke([&] { request.callbacks.onReply(result.response); });
    return;
  }
  HttpError error;
  if (result.completed) {
    error.status = status;
    error.message = "HTTP " + std::to_string(status) + " from " + request.url;
  } else {
    error.message = request.method + " " + request.url + " failed: " + result.error;
  }
  if (!(request.callbacks.callerWarns && request.callbacks.onError)) logWarning("http", error.message);
  if (request.callbacks.onError) request.tag.invoke([&] { request.callbacks.onError(error); });
}

}  // namespace rt
