/*
 * Answers HTTP on a loopback port with scripted replies and deliberate faults. One thread accepts
 * connections, and each connection gets a thread running serve, which reads a single request,
 * records it, picks the handler for its path, waits in pause and sends through answer. Routes,
 * recorded requests, the release counter, open descriptors and the stop flag are shared under
 * mutex_, while changed_ signals new requests, releases and shutdown. The destructor raises the
 * stop flag, unblocks the sockets and the accept thread, and then joins them.
 */
#include "rt/testing/StubServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "rt/core/Error.h"

namespace rt::testing {

namespace {
constexpr std::size_t MAX_HEAD_BYTES = 1 << 20;
constexpr std::size_t CHUNK_BYTES = 16 * 1024;

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, so a char above 127 has to be made unsigned
           // first.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string trim(std::string_view text) {
  auto begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  auto end = text.find_last_not_of(" \t");
  return std::string(text.substr(begin, end - begin + 1));
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes plus as a space and %XX as one byte. A percent sign without two hex digits after it
// stays as written, so "50%" and "%zz" come out unchanged.
std::string percentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      // For "%2F" this is 2 * 16 + 15 = 47, the slash.
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

bool sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error result; otherwise SIGPIPE would end the test process.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

const char* reasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

bool hasHeader(const StubPairs& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return equalsIgnoreCase(h.first, name); });
}

// Frames a body as HTTP chunks with hexadecimal sizes. 20000 bytes become a chunk of 4000 (16384)
// and one of e20 (3616), then the zero chunk. An empty body gives the zero chunk alone.
std::string chunked(std::string_view body) {
  std::string out;
  char size[32];
  for (std::size_t at = 0; at < body.size(); at += CHUNK_BYTES) {
    std::string_view piece = body.substr(at, CHUNK_BYTES);
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    out += size;
    out += piece;
    out += "\r\n";
  }
  out += "0\r\n\r\n";
  return out;
}
}  // namespace

std::string StubRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (equalsIgnoreCase(n, name)) return v;
  }
  return {};
}

// Keeps order and duplicates. "a=1&&b" gives a with "1" and b with an empty value, since empty
// parts are skipped. Splitting happens before decoding, so an encoded & or = stays inside its name
// or value.
StubPairs StubServer::parseQuery(std::string_view query) {
  StubPairs out;
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (part.empty()) continue;
    auto eq = part.find('=');
    if (eq == std::string_view::npos) {
      out.emplace_back(percentDecode(part), std::string());
    } else {
      out.emplace_back(percentDecode(part.substr(0, eq)), percentDecode(part.substr(eq + 1)));
    }
  }
  return out;
}

StubServer::StubServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw Error(std::string("stub server: socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname reads back below. Servers in
  // parallel tests therefore do not collide.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 64) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The message is taken before close, which may overwrite errno.
    std::string why = std::strerror(errno);
    ::close(listenFd_);
    throw Error("stub server: cannot listen on 127.0.0.1: " + why);
  }
  port_ = ntohs(address.sin_port);
  // A descriptor that poll can watch beside the listening socket, so the destructor can wake the
  // accept thread from its endless wait.
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
  if (wakeFd_ < 0) {
    ::close(listenFd_);
    throw Error(std::string("stub server: eventfd: ") + std::strerror(errno));
  }
  // Started last, because acceptLoop uses both descriptors at once.
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

StubServer::~StubServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Shutdown makes a blocked recv or send return, but leaves the descriptor open. Closing it
    // remains the job of serve.
    for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
  }
  changed_.notify_all();
  std::uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
  // The accept thread is joined first because it is the one that adds to connections_. The lock is
  // already released here; serve needs it to finish, so joining under it would deadlock.
  acceptThread_.join();
  for (auto& connection : connections_) connection.join();
  ::close(listenFd_);
  ::close(wakeFd_);
}

std::string StubServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string StubServer::url(std::string_view pathAndQuery) const { return baseUrl() + std::string(pathAndQuery); }

void StubServer::route(std::string path, StubReply reply) {
  // The reply is copied into the handler, so later changes to the caller's object have no effect.
  route(std::move(path), Handler([reply](const StubRequest&) { return reply; }));
}

void StubServer::route(std::string path, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[std::move(path)] = std::move(handler);
}

void StubServer::release() {
  {
    std::lock_guard lock(mutex_);
    // A counter rather than a flag: each held reply compares it with the value seen when its
    // request was recorded, so one release frees the replies held at that moment and not later
    // ones.
    ++releases_;
  }
  changed_.notify_all();
}

std::vector<StubRequest> StubServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t StubServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

// Returns at once if enough requests are already recorded, and false if the timeout passes first.
bool StubServer::waitForRequests(std::size_t count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
}

void StubServer::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    // A connection accepted while the destructor was running is closed here, since the shutdown
    // pass over openFds_ has already happened.
    if (stopping_) {
      ::close(fd);
      return;
    }
    openFds_.insert(fd);
    // Numbers connections from 1 in the order of acceptance, which is the order requests_ is kept
    // in.
    const std::uint64_t connection = ++accepted_;
    connections_.emplace_back([this, fd, connection] { serve(fd, connection); });
  }
}

void StubServer::serve(int fd, std::uint64_t connection) {
  StubRequest request;
  request.connection = connection;
  if (readRequest(fd, request)) {
    Handler handler;
    std::uint64_t releasesSeen = 0;
    {
      std::lock_guard lock(mutex_);
      // A later connection's request may have been read first.
      auto at = std::upper_bound(requests_.begin(), requests_.end(), connection,
                                 [](std::uint64_t c, const StubRequest& r) { return c < r.connection; });
      requests_.insert(at, request);
      // Read under the same lock that records the request. A test that waits for the request and
      // then calls release is therefore sure to raise the counter past this value.
      releasesSeen = releases_;
      if (auto it = routes_.find(request.path); it != routes_.end()) handler = it->second;
    }
    changed_.notify_all();
    StubReply reply;
    if (handler) {
      // Runs without the lock, so a handler may call the server's own methods. Handlers of
      // different connections can run at the same time.
      reply = handler(request);
    } else {
      reply.status = 404;
      reply.body = "no route for " + request.path;
    }
    if (pause(reply, releasesSeen)) answer(fd, reply);
  }
  {
    std::lock_guard lock(mutex_);
    // Removed before the close: once closed, the number may be reused, and the destructor would
    // shut down an unrelated descriptor.
    openFds_.erase(fd);
  }
  ::close(fd);
}

// Reads the head up to the blank line, then exactly Content-Length bytes of body. False means the
// connection ended early or the request could not be parsed; serve then neither records nor
// answers it.
bool StubServer::readRequest(int fd, StubRequest& request) {
  std::string data;
  char buffer[16 * 1024];
  auto receive = [&] {
    for (;;) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
  };
  std::size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > MAX_HEAD_BYTES || !receive()) return false;
  }
  // This view points into data, which may reallocate when more is received. The parts that are
  // needed are copied out before the body is read.
  std::string_view head(data.data(), headEnd);
  auto lineEnd = head.find("\r\n");
  std::string_view requestLine = head.substr(0, lineEnd);
  auto space1 = requestLine.find(' ');
  auto space2 = requestLine.rfind(' ');
  // The target lies between the first and the last space, so a line with fewer than two spaces is
  // refused.
  if (space1 == std::string_view::npos || space2 == space1) return false;
  request.method = std::string(requestLine.substr(0, space1));
  request.target = std::string(requestLine.substr(space1 + 1, space2 - space1 - 1));
  auto question = request.target.find('?');
  request.path = request.target.substr(0, question);
  if (question != std::string::npos) {
    request.query = request.target.substr(question + 1);
    if (auto hash = request.query.find('#'); hash != std::string::npos) request.query.resize(hash);
    request.queryParams = parseQuery(request.query);
  }
  // The head excludes its final line break, so the last header finds no further break and ends the
  // loop. A request without headers skips it.
  while (lineEnd != std::string_view::npos) {
    std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    std::string_view line = head.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(std::string(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }

  std::size_t length = 0;
  if (std::string value = request.header("Content-Length"); !value.empty()) {
    // Twelve digits fit in 64 bits, so stoull cannot overflow. Signs and other characters are
    // refused here too.
    if (value.find_first_not_of("0123456789") != std::string::npos || value.size() > 12) return false;
    length = std::stoull(value);
  }
  std::size_t bodyStart = headEnd + 4;
  // A client that sent Expect may hold its body back until it sees this interim answer. It is
  // skipped when the whole body has already arrived.
  if (length > 0 && data.size() < bodyStart + length && equalsIgnoreCase(request.header("Expect"), "100-continue")) {
    if (!sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return false;
  }
  while (data.size() < bodyStart + length) {
    if (!receive()) return false;
  }
  request.body = data.substr(bodyStart, length);
  return true;
}

// Applies the delay first and the hold second. A release during the delay already satisfies the
// hold, because the counter was sampled earlier. False means the server is stopping and nothing
// should be sent.
bool StubServer::pause(const StubReply& reply, std::uint64_t releasesSeen) {
  std::unique_lock lock(mutex_);
  if (reply.delayMs > 0) {
    changed_.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [&] { return stopping_; });
  }
  if (reply.hold) changed_.wait(lock, [&] { return stopping_ || releases_ != releasesSeen; });
  return !stopping_;
}

void StubServer::answer(int fd, const StubReply& reply) {
  switch (reply.fault) {
    case StubFault::CloseWithoutReply:
      ::shutdown(fd, SHUT_WR);
      return;
    case StubFault::Reset: {
      // With linger on and a time of zero, the close in serve sends a reset instead of an orderly
      // end.
      linger hard{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      return;
    }
    case StubFault::GarbledReply:
      sendAll(fd, "\x01\x02 this is not an answer \xff\r\n\r\n" + reply.body);
      return;
    case StubFault::Endless: {
      std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
      for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
      head += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
      // An empty body is replaced by 16 KiB of x, so there is always something to repeat. The last
      // five bytes, "0\r\n\r\n", are cut off below.
      const std::string piece = chunked(reply.body.empty() ? std::string(CHUNK_BYTES, 'x') : reply.body);
      // Without its last-chunk marker: the body never ends. The destructor's shutdown ends the sends.
      const std::string_view open(piece.data(), piece.size() - 5);
      for (bool more = sendAll(fd, head); more; more = sendAll(fd, open)) {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
      }
      return;
    }
    default:
      break;
  }

  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
  for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
  // Length headers set by the route win, so a test can announce a length that differs from the
  // body.
  bool framed = hasHeader(reply.headers, "Content-Length") || hasHeader(reply.headers, "Transfer-Encoding");
  std::string body = reply.body;
  if (reply.fault == StubFault::GarbledBody) {
    if (!framed) head += "Transfer-Encoding: chunked\r\n";
    // "zz" is not a hexadecimal size, so a client that decodes chunks fails at the first one.
    body = "zz\r\n" + reply.body + "\r\nnot a chunk\r\n";
  } else if (reply.fault == StubFault::CutMidBody) {
    // Promises more than is sent: a body of 4 bytes announces 20, one of 100 announces 200. The
    // close then comes too early.
    if (!framed) head += "Content-Length: " + std::to_string(body.size() + std::max<std::size_t>(body.size(), 16)) + "\r\n";
  } else if (reply.chunked) {
    if (!framed) head += "Transfer-Encoding: chunked\r\n";
    body = chunked(body);
  } else if (!framed) {
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  head += "Connection: close\r\n\r\n";
  if (!sendAll(fd, head)) return;
  if (reply.dripMs > 0) {
    drip(fd, body, reply.dripMs);
  } else {
    sendAll(fd, body);
  }
}

bool StubServer::drip(int fd, std::string_view bytes, int dripMs) {
  for (char byte : bytes) {
    if (!sendAll(fd, std::string_view(&byte, 1))) return false;
    std::unique_lock lock(mutex_);
    // Waiting on changed_ instead of sleeping lets the destructor interrupt a slow reply. The
    // pause also follows the last byte, so 5 bytes at 100 ms take about half a second.
    if (changed_.wait_for(lock, std::chrono::milliseconds(dripMs), [&] { return stopping_; })) return false;
  }
  return true;
}

}  // namespace rt::testing
