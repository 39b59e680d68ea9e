#pragma once
// A loopback HTTP/1.1 server for integration tests: listens on 127.0.0.1 at an ephemeral port, records
// every request exactly as it arrived (headers in arrival order; requests in the order their
// connections were accepted, so requests sent one after the other are listed so however the serving
// threads run) and answers each path with a scripted reply or fault. Serves on its own threads, one connection per request; every public member is
// thread-safe. Owned by the test; its destructor stops it, releasing anything still held.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace rt::testing {

using StubPairs = std::vector<std::pair<std::string, std::string>>;

struct StubRequest {
  std::string method;
  std::string target;  // as on the request line
  std::string path;
  std::string query;   // raw, without '?'
  StubPairs queryParams;  // decoded
  StubPairs headers;   // in arrival order, names as sent
  std::string body;    // raw bytes
  std::uint64_t connection = 0;  // the connection's place in accept order, from 1

  // The first header of that name, compared without case; empty when absent.
  std::string header(std::string_view name) const;
};

enum class StubFault {
  None,
  GarbledBody,        // a chunked body whose framing is broken
  GarbledReply,       // bytes that are not an HTTP answer at all
  CutMidBody,         // a Content-Length larger than the body, then the connection closes
  CloseWithoutReply,  // the request is read and the connection closed
  Reset,              // the request is read and the connection reset
  Endless,            // a chunked body (the body, or 16 KiB of 'x') repeated until the peer goes away
};

struct StubReply {
  int status = 200;
  std::string body = {};
  // Sent in this order. Content-Length (or chunked framing) is added unless given here.
  StubPairs headers = {};
  int delayMs = 0;
  // Answer only after release(); a hung peer while never released.
  bool hold = false;
  // Send the body chunked, without a Content-Length.
  bool chunked = false;
  // Send the body a byte at a time, this many milliseconds apart: a peer that trickles.
  int dripMs = 0;
  StubFault fault = StubFault::None;
};

class StubServer {
public:
  using Handler = std::function<StubReply(const StubRequest&)>;

  // Throws rt::Error when it cannot listen.
  StubServer();
  ~StubServer();
  StubServer(const StubServer&) = delete;
  StubServer& operator=(const StubServer&) = delete;

  int port() const { return port_; }
  std::string baseUrl() const;
  std::string url(std::string_view pathAndQuery) const;

  // Answers for a path (any method, any query). Unrouted paths get a 404.
  void route(std::string path, StubReply reply);
  void route(std::string path, Handler handler);

  // Lets every reply held so far go out; later ones hold again.
  void release();

  std::vector<StubRequest> requests() const;
  std::size_t requestCount() const;
  // True once at least count requests arrived; false after timeoutMs.
  bool waitForRequests(std::size_t count, int timeoutMs) const;

  // "a=1&b=x%20y" -> {{"a","1"},{"b","x y"}}; '+' reads as a space.
  static StubPairs parseQuery(std::string_view query);

private:
  void acceptLoop();
  void serve(int fd, std::uint64_t connection);
  bool readRequest(int fd, StubRequest& request);
  void answer(int fd, const StubReply& reply);
  bool pause(const StubReply& reply, std::uint64_t releasesSeen);
  // Sends the bytes one at a time, dripMs apart; false once the peer is gone or the server stops.
  bool drip(int fd, std::string_view bytes, int dripMs);

  int listenFd_ = -1;
  int wakeFd_ = -1;
  int port_ = 0;
  std::thread acceptThread_;
  std::vector<std::thread> connections_;  // touched by the accept thread, then by the destructor

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<StubRequest> requests_;
  std::map<std::string, Handler> routes_;
  std::set<int> openFds_;
  std::uint64_t releases_ = 0;
  std::uint64_t accepted_ = 0;
  bool stopping_ = false;
};

}  // namespace rt::testing
