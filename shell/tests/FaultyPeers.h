#pragma once
// The faults a peer can have, for the fault-injection table: a hang, a slow drip, a cut mid-body, a
// 500, garbage, a huge body, a wrong content type, a refused connection, each made from the good
// answer it replaces; and the transport the table's runtimes use: libcurl with every time-out run a
// hundred times faster and the time-outs asked for recorded. Test-only; the transport is called on
// the loop thread like any other.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rt/core/Runtime.h"
#include "rt/net/HttpTransport.h"
#include "rt/testing/Harness.h"
#include "rt/testing/StubServer.h"

namespace shell::testing {

constexpr double TIME_SCALE = 0.01;
// The runtime's own limit for a request that names none: none of these requests names another.
constexpr double DEFAULT_LIMIT_MS = 30000;
// Real time a fallback may take beyond its scaled time-out (a loaded machine, the sanitizers).
constexpr int SLACK_MS = 4000;

// An address on the loopback where nothing listens: a port just bound and let go.
inline std::string refusingBaseUrl() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

// libcurl underneath, every time-out shortened by TIME_SCALE; the time-outs the shell asked for are
// kept per address. A request whose address holds refusePath goes to a port where nothing listens
// instead: a peer that refuses one request while the others are answered.
class ScaledTimeouts : public rt::HttpTransport {
public:
  struct Asked {
    std::string url;
    double timeoutMs;
    double connectTimeoutMs;
    double stallTimeoutMs;
  };
  ScaledTimeouts(std::shared_ptr<std::vector<Asked>> asked, std::string refusePath)
      : inner_(rt::makeCurlTransport()), asked_(std::move(asked)), refusePath_(std::move(refusePath)) {}

  // Implements HttpTransport.
  void start(rt::HttpRequestId id, const rt::HttpRequest& request, rt::HttpTransferCallbacks callbacks) override {
    asked_->push_back({request.url, request.timeoutMs, request.connectTimeoutMs, request.stallTimeoutMs});
    rt::HttpRequest scaled = request;
    scaled.timeoutMs = request.timeoutMs * TIME_SCALE;
    scaled.connectTimeoutMs = request.connectTimeoutMs * TIME_SCALE;
    scaled.stallTimeoutMs = request.stallTimeoutMs * TIME_SCALE;
    if (!refusePath_.empty()) {
      if (auto at = request.url.find(refusePath_); at != std::string::npos)
        scaled.url = refusingBaseUrl() + request.url.substr(at + 1);
    }
    inner_->start(id, scaled, std::move(callbacks));
  }
  void cancel(rt::HttpRequestId id) override { inner_->cancel(id); }
  void poll() override { inner_->poll(); }
  double nextDeadlineMs() const override { return inner_->nextDeadlineMs(); }
  bool wait(double timeoutMs) override { return inner_->wait(timeoutMs); }

private:
  std::unique_ptr<rt::HttpTransport> inner_;
  std::shared_ptr<std::vector<Asked>> asked_;
  std::string refusePath_;
};

// What the peer does in place of its good answer.
enum class Fault { Hang, Drip, Cut, ServerError, Garbage, Huge, WrongType, Refused };

inline const char* faultName(Fault fault) {
  switch (fault) {
    case Fault::Hang: return "a hang";
    case Fault::Drip: return "a slow drip";
    case Fault::Cut: return "a cut mid-body";
    case Fault::ServerError: return "a 500";
    case Fault::Garbage: return "garbage";
    case Fault::Huge: return "a huge body";
    case Fault::WrongType: return "a wrong content type";
    case Fault::Refused: return "a refused connection";
  }
  return "?";
}

// The faulty answer in place of a good one.
inline rt::testing::StubReply faulty(Fault fault, const rt::testing::StubReply& good) {
  rt::testing::StubReply reply = good;
  switch (fault) {
    case Fault::Hang: reply.hold = true; break;
    case Fault::Drip:
      // Slow enough that even a short body outlasts the request's time-out.
      reply.dripMs = std::max<int>(50, static_cast<int>(2 * DEFAULT_LIMIT_MS * TIME_SCALE) /
                                           static_cast<int>(std::max<std::size_t>(1, good.body.size())) + 1);
      break;
    case Fault::Cut: reply.fault = rt::testing::StubFault::CutMidBody; break;
    case Fault::ServerError: reply.status = 500; break;
    case Fault::Garbage: reply.fault = rt::testing::StubFault::GarbledReply; break;
    case Fault::Huge: reply.body = std::string(8 << 20, 'x'); break;
    case Fault::WrongType:
      reply.body = "<html><body>Sign in to use this network</body></html>";
      reply.headers = {{"Content-Type", "text/html"}};
      break;
    case Fault::Refused: break;  // the request goes to a port where nothing listens
  }
  return reply;
}

// For a download, which ends on a stall and not on a total time, a slow drip is one slower than its
// stall limit; any faster drip is a slow link, which the download outlasts.
inline rt::testing::StubReply faultyDownload(Fault fault, const rt::testing::StubReply& good) {
  rt::testing::StubReply reply = faulty(fault, good);
  if (fault == Fault::Drip) reply.dripMs = static_cast<int>(2 * rt::DOWNLOAD_STALL_TIMEOUT_MS * TIME_SCALE);
  return reply;
}

// A body that arrives steadily (a byte every few milliseconds) and yet takes longer than a request's
// whole-transfer limit.
inline rt::testing::StubReply slowButSteady(const rt::testing::StubReply& good) {
  rt::testing::StubReply reply = good;
  reply.dripMs = static_cast<int>(rt::DOWNLOAD_STALL_TIMEOUT_MS * TIME_SCALE / 4);
  return reply;
}

using AskedList = std::shared_ptr<std::vector<ScaledTimeouts::Asked>>;

inline rt::RuntimeOptions scaledOptions(const AskedList& asked, const std::string& refusePath = "") {
  rt::RuntimeOptions o;
  o.httpTransport = [asked, refusePath] { return std::make_unique<ScaledTimeouts>(asked, refusePath); };
  return o;
}

// The app still runs: frames are made and the loop answers.
inline void keepsRunning(rt::testing::Harness& harness) {
  harness.advanceFrames(3);
  bool posted = false;
  harness.loop().post([&] { posted = true; });
  harness.loop().runOnce();
  EXPECT_TRUE(posted);
}

// Made before the runtime, which hands it to its transport.
struct AskedTimeouts {
  AskedList asked;
};

// A 200 answer whose body cannot be read, as against a transfer that failed.
inline bool unreadableBody(Fault fault) { return fault == Fault::Huge || fault == Fault::WrongType; }

}  // namespace shell::testing
