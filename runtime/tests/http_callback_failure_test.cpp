// rt::Http over libcurl when its own code fails inside a transfer: allocations of this test's thread
// can be made to fail (this program replaces operator new), so that keeping a reply body throws
// std::bad_alloc inside curl's callback, as running out of memory would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "rt/loop/Loop.h"
#include "rt/net/Http.h"
#include "rt/testing/Harness.h"
#include "rt/testing/StubServer.h"

namespace {
// Allocations above this many bytes fail on the thread that set it; 0: none fail.
thread_local std::size_t failAbove = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (failAbove != 0 && size > failAbove) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using rt::testing::StubReply;
using rt::testing::StubServer;

// Allocations of more than `bytes` fail on this thread for the scope.
class FailingAllocations {
public:
  explicit FailingAllocations(std::size_t bytes) { failAbove = bytes; }
  ~FailingAllocations() { failAbove = 0; }
};

struct Outcome {
  std::optional<rt::HttpResponse> reply;
  std::optional<rt::HttpError> error;
  int calls = 0;
};

rt::HttpCallbacks recordInto(Outcome& outcome) {
  return {[&outcome](const rt::HttpResponse& r) { outcome.reply = r, ++outcome.calls; },
          [&outcome](const rt::HttpError& e) { outcome.error = e, ++outcome.calls; }};
}

class HttpCallbackFailure : public ::testing::Test {
protected:
  HttpCallbackFailure() { loop.setFramesEnabled(false); }

  bool runUntilEnded(const Outcome& outcome) {
    return rt::testing::pumpUntil(loop, [&] { return outcome.calls > 0; });
  }

  rt::Loop loop{std::make_shared<rt::RealClock>()};
  StubServer server;
  rt::Http http{loop};
};

TEST_F(HttpCallbackFailure, runningOutOfMemoryForAReplyEndsItsRequestWithItsErrorCallback) {
  constexpr std::size_t BODY_BYTES = 4 << 20;
  server.route("/big", StubReply{.body = std::string(BODY_BYTES, 'm')});
  server.route("/small", StubReply{.body = "small"});
  Outcome failed;
  {
    // The body is kept in one string: it fails once that passes 1 MiB, well inside the transfer.
    FailingAllocations failing(1 << 20);
    http.get(server.url("/big"), recordInto(failed));
    ASSERT_TRUE(runUntilEnded(failed));
  }
  EXPECT_EQ(failed.calls, 1);
  EXPECT_FALSE(failed.reply);
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->status, 0);
  EXPECT_NE(failed.error->message.find("the reply could not be kept: std::bad_alloc"), std::string::npos)
      << failed.error->message;
  EXPECT_EQ(http.inFlight(), 0u);

  // The transport is whole: the next request is answered.
  Outcome next;
  http.get(server.url("/small"), recordInto(next));
  ASSERT_TRUE(runUntilEnded(next));
  ASSERT_TRUE(next.reply) << next.error->message;
  EXPECT_EQ(next.reply->text(), "small");
}

TEST_F(HttpCallbackFailure, runningOutOfMemoryWhileSettingUpARequestFailsItOnTheNextTurn) {
  server.route("/small", StubReply{.body = "small"});
  rt::HttpRequest request;
  request.url = server.url("/small");
  // Its header line is put together while the transfer is set up: that is where it fails.
  request.headers.emplace_back("X-Large", std::string(2 << 20, 'h'));
  Outcome failed;
  {
    FailingAllocations failing(1 << 20);
    http.send(std::move(request), recordInto(failed));
  }
  EXPECT_EQ(failed.calls, 0) << "never inside the call";
  ASSERT_TRUE(runUntilEnded(failed));
  ASSERT_TRUE(failed.error);
  EXPECT_NE(failed.error->message.find("cannot start the transfer: std::bad_alloc"), std::string::npos)
      << failed.error->message;
  EXPECT_EQ(http.inFlight(), 0u);
  EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
