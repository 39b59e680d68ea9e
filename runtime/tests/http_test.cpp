// rt::Http over the fake transport: what reaches the transport, which outcomes are replies, the order
// and domain of callbacks, cancelling.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "rt/core/Domain.h"
#include "rt/net/Http.h"
#include "rt/testing/FakeHttp.h"
#include "rt/testing/Harness.h"

namespace {

using rt::HttpError;
using rt::HttpHeaders;
using rt::HttpRequestId;
using rt::HttpResponse;
using rt::testing::FakeHttp;

// The returned pointer carries ownership to the client, while out keeps a bare pointer to the same
// object so that a test can end requests by hand. That bare pointer is good only while whoever
// took the ownership keeps the fake alive.
std::unique_ptr<FakeHttp> makeFake(FakeHttp*& out) {
  auto fake = std::make_unique<FakeHttp>();
  out = fake.get();
  return fake;
}

// What one request heard back.
struct Outcome {
  std::optional<HttpResponse> reply;
  std::optional<HttpError> error;
  std::vector<std::pair<std::uint64_t, std::int64_t>> progress;
  // Counts replies and errors together but not progress, so 1 means answered exactly once and 0
  // means nothing has arrived yet.
  int calls = 0;
};

// The lambdas hold the outcome by reference, so it has to outlive any loop turn that may still run
// them. The initialisers go by position: reply, error, progress.
rt::HttpCallbacks recordInto(Outcome& outcome) {
  return {[&outcome](const HttpResponse& r) { outcome.reply = r, ++outcome.calls; },
          [&outcome](const HttpError& e) { outcome.error = e, ++outcome.calls; },
          [&outcome](std::uint64_t loaded, std::int64_t total) { outcome.progress.emplace_back(loaded, total); }};
}

class HttpFake : public ::testing::Test {
protected:
  void turn() { harness.loop().runOnce(); }

  rt::testing::Harness harness;
  // Has to stand between harness and http. Members are initialised in the order of their
  // declaration, so this null is set first and makeFake then overwrites it while http is built;
  // declared after http, the null would wipe out the pointer again. The harness comes first
  // because http needs its loop, and so it also outlives http.
  FakeHttp* fake = nullptr;
  rt::Http http{harness.loop(), makeFake(fake)};
};

TEST_F(HttpFake, RequestsReachTheTransportWithMethodUrlHeadersInOrderAndBody) {
  Outcome ignored;
  HttpRequestId get = http.get("http://h/a?x=1", recordInto(ignored), {{"X-Zeta", "1"}, {"X-Alpha", "2"}});
  // The explicit length 5 is needed because the body starts with a zero byte: built from the bare
  // literal, the string would end there and be empty.
  HttpRequestId post = http.post("http://h/b", std::string("\0\x01raw", 5), "application/octet-stream",
                                 recordInto(ignored), {{"X-Token", "t"}});
  HttpRequestId form = http.postForm("http://h/c", {{"a", "1"}, {"b", "x y&z"}, {"c", "\xC3\xA9"}}, recordInto(ignored));

  const rt::HttpRequest& g = fake->request(get);
  EXPECT_EQ(g.method, "GET");
  EXPECT_EQ(g.url, "http://h/a?x=1");
  // Headers compare as a sequence. X-Zeta was given before X-Alpha, so a client that sorted them
  // would fail here.
  EXPECT_EQ(g.headers, (HttpHeaders{{"X-Zeta", "1"}, {"X-Alpha", "2"}}));
  EXPECT_EQ(g.body, "");
  EXPECT_EQ(g.timeoutMs, 30000);

  const rt::HttpRequest& p = fake->request(post);
  EXPECT_EQ(p.method, "POST");
  // The content type passed as an argument goes ahead of the headers the caller lists.
  EXPECT_EQ(p.headers, (HttpHeaders{{"Content-Type", "application/octet-stream"}, {"X-Token", "t"}}));
  EXPECT_EQ(p.body, std::string("\0\x01raw", 5));

  const rt::HttpRequest& f = fake->request(form);
  EXPECT_EQ(f.method, "POST");
  EXPECT_EQ(f.headers, (HttpHeaders{{"Content-Type", "application/x-www-form-urlencoded"}}));
  // A space becomes %20 rather than a plus sign, an ampersand inside a value becomes %26 so that
  // it does not split the field, and the two UTF-8 bytes C3 A9 are escaped one by one.
  EXPECT_EQ(f.body, "a=1&b=x%20y%26z&c=%C3%A9");

  EXPECT_EQ(fake->pendingCount(), 3u);
  EXPECT_EQ(http.inFlight(), 3u);
}

TEST_F(HttpFake, AnswersArriveInTheOrderTheTransportEndsThemAndOnlyOnALoopTurn) {
  std::vector<std::string> order;
  // Each callback keeps its own copy of name, because the parameter is gone when named returns;
  // order is shared by reference so that all three requests write into one list.
  auto named = [&](std::string name) {
    return rt::HttpCallbacks{.onReply = [&order, name](const HttpResponse& r) { order.push_back(name + ":" + r.text()); },
                             .onError = [&order, name](const HttpError&) { order.push_back(name + ":error"); }};
  };
  HttpRequestId a = http.get("http://h/a", named("a"));
  HttpRequestId b = http.get("http://h/b", named("b"));
  HttpRequestId c = http.get("http://h/c", named("c"));

  // The request started last ends first, so the order of starting and the order of ending differ
  // from here on.
  fake->reply(c, 200, "third");
  EXPECT_TRUE(order.empty()) << "nothing runs inside the call that ends a request";
  turn();
  // Both requests end before the same turn. The failure was recorded first and must also be heard
  // first, so errors and replies have to share one queue.
  fake->fail(a, "connection refused");
  fake->reply(b, 201, "second");
  turn();
  EXPECT_EQ(order, (std::vector<std::string>{"c:third", "a:error", "b:second"}));
  EXPECT_EQ(http.inFlight(), 0u);
  turn();
  EXPECT_EQ(order.size(), 3u) << "each request is answered once";
}

TEST_F(HttpFake, OnlyA2xxCompletionIsAReply) {
  struct Case {
    int status;
    bool reply;
  };
  const Case cases[] = {{200, true}, {201, true}, {204, true}, {299, true}, {100, false},
                        {301, false}, {304, false}, {404, false}, {500, false}, {503, false}};
  for (const Case& c : cases) {
    Outcome outcome;
    HttpRequestId id = http.get("http://user:secret@h:81/x?token=abc", recordInto(outcome));
    fake->reply(id, c.status, "body");
    turn();
    EXPECT_EQ(outcome.calls, 1) << c.status;
    if (c.reply) {
      ASSERT_TRUE(outcome.reply) << c.status;
      EXPECT_EQ(outcome.reply->status, c.status);
      EXPECT_EQ(outcome.reply->bytes(), "body");
    } else {
      ASSERT_TRUE(outcome.error) << c.status;
      EXPECT_EQ(outcome.error->status, c.status);
      // Readable, and without the credentials or query of the address.
      EXPECT_EQ(outcome.error->message, "HTTP " + std::to_string(c.status) + " from http://h:81/x");
    }
  }
  // The log is held to the same rule as the message given to the caller.
  EXPECT_TRUE(harness.logged("HTTP 500 from http://h:81/x"));
  EXPECT_FALSE(harness.logged("secret"));
  EXPECT_FALSE(harness.logged("token"));
}

TEST_F(HttpFake, AFailedTransferIsAnErrorWithoutStatusNamingTheRequestAndTheCause) {
  Outcome outcome;
  HttpRequestId id = http.post("http://h/save", "{}", "application/json", recordInto(outcome));
  fake->fail(id, "Operation timed out after 300 milliseconds with 0 bytes received");
  turn();
  ASSERT_TRUE(outcome.error);
  // Status 0 tells a transfer that broke from a server that answered with an error code.
  EXPECT_EQ(outcome.error->status, 0);
  EXPECT_EQ(outcome.error->message,
            "POST http://h/save failed: Operation timed out after 300 milliseconds with 0 bytes received");
  EXPECT_TRUE(harness.logged("POST http://h/save failed"));
}

// The client stays silent in just one of the four combinations: callerWarns is set and there is an
// onError to hear the failure. With callerWarns set but no onError, nobody would report it, so the
// client still does.
TEST_F(HttpFake, AFailureIsWarnedOfOnceByTheClientUnlessACallerThatHearsOfItWarnsItself) {
  struct Case {
    const char* name;
    bool callerWarns;
    bool onError;
    bool clientWarns;
  };
  const Case cases[] = {{"a caller that only hears of it", false, true, true},
                        {"a caller that warns itself", true, true, false},
                        {"a caller that would warn but does not listen", true, false, true},
                        {"nobody listening", false, false, true}};
  for (const Case& c : cases) {
    // The log gathers lines across rounds. Without clearing it, the warnings of the first case
    // would still be found in the second, which expects none.
    harness.clearLog();
    rt::HttpCallbacks callbacks;
    if (c.onError) callbacks.onError = [](const HttpError&) {};
    callbacks.callerWarns = c.callerWarns;
    fake->fail(http.get("http://h/a", callbacks), "connection refused");
    // The second request fails by status instead of by transfer, so the same rule is checked for
    // both kinds of error.
    HttpRequestId served = http.get("http://h/b", callbacks);
    fake->reply(served, 503, "");
    turn();
    EXPECT_EQ(harness.logged("GET http://h/a failed: connection refused"), c.clientWarns) << c.name;
    EXPECT_EQ(harness.logged("HTTP 503 from http://h/b"), c.clientWarns) << c.name;
  }
}

TEST_F(HttpFake, ACancelledRequestNeverCallsBackEvenWhenItsAnswerComesLater) {
  Outcome cancelled, other;
  HttpRequestId id = http.get("http://h/slow", recordInto(cancelled));
  HttpRequestId next = http.get("http://h/next", recordInto(other));
  // Reported before the cancel but not yet delivered, since no turn has run. The cancel must drop
  // what is already waiting as well as what comes later.
  fake->progress(id, 10, 100);
  EXPECT_TRUE(http.cancel(id));
  // A second cancel finds nothing to end and says so by returning false.
  EXPECT_FALSE(http.cancel(id));
  EXPECT_TRUE(fake->wasCancelled(id));
  EXPECT_EQ(http.inFlight(), 1u);
  // The fake accepts an answer for a cancelled request, so it is up to the client to ignore it.
  fake->reply(id, 200, "late");
  fake->reply(next, 200, "ok");
  turn();
  turn();
  EXPECT_EQ(cancelled.calls, 0);
  EXPECT_TRUE(cancelled.progress.empty());
  EXPECT_TRUE(other.reply);
}

TEST_F(HttpFake, ProgressIsDeliveredWithAndWithoutATotalBeforeTheReply) {
  Outcome outcome;
  HttpRequestId id = http.get("http://h/big", recordInto(outcome));
  // A total of -1 stands for a length that is not known.
  fake->progress(id, 0, -1);
  fake->progress(id, 512, -1);
  fake->progress(id, 512, 2048);
  fake->progress(id, 2048, 2048);
  fake->reply(id, 200, std::string(2048, 'x'));
  turn();
  using P = std::vector<std::pair<std::uint64_t, std::int64_t>>;
  // The reports are neither merged nor filtered: 512 shows up twice, once without and once with a
  // total, although all of them waited for the same turn.
  EXPECT_EQ(outcome.progress, (P{{0, -1}, {512, -1}, {512, 2048}, {2048, 2048}}));
  ASSERT_TRUE(outcome.reply);
  EXPECT_EQ(outcome.reply->bytes().size(), 2048u);
}

TEST_F(HttpFake, CallbacksOfADeadDomainAreDroppedAndALiveOnesRunInsideIt) {
  auto module = rt::Domain::create("module", harness.runtime().systemDomain());
  Outcome dead, live;
  std::shared_ptr<rt::Domain> currentInCallback;
  HttpRequestId fromDead, fromLive;
  {
    // A request belongs to the domain that is current when it is started. The scope has closed
    // long before the answer comes, so the client has to remember the domain.
    rt::DomainScope scope(module);
    fromDead = http.get("http://h/dead", recordInto(dead));
  }
  auto other = rt::Domain::create("other", harness.runtime().systemDomain());
  {
    rt::DomainScope scope(other);
    fromLive = http.get("http://h/live", {.onReply = [&](const HttpResponse&) { currentInCallback = rt::currentDomain(); }});
  }
  // The domain dies while its request is still under way; the progress and the reply below come
  // afterwards and must both be dropped.
  module->kill();
  fake->progress(fromDead, 1, 2);
  fake->reply(fromDead, 200, "ignored");
  fake->reply(fromLive, 200, "ok");
  turn();
  EXPECT_EQ(dead.calls, 0);
  EXPECT_TRUE(dead.progress.empty());
  // The turn runs outside any scope set here, so the client itself must enter the request's domain
  // around the callback.
  EXPECT_EQ(currentInCallback, other);
  // The dropped answer still ends its request, so a dead domain leaves nothing counted as in
  // flight.
  EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(HttpFake, AThrowingCallbackGoesToItsDomainAndLaterAnswersStillArrive) {
  auto module = rt::Domain::create("module", harness.runtime().systemDomain());
  std::vector<std::string> reported;
  // An exception_ptr cannot be read directly, so the sink throws it again to get at the text.
  module->setErrorSink([&](const std::exception_ptr& e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      reported.push_back(x.what());
    }
  });
  Outcome after;
  HttpRequestId first;
  {
    rt::DomainScope scope(module);
    first = http.get("http://h/1", {.onReply = [](const HttpResponse&) { throw std::runtime_error("bad reply handler"); }});
  }
  HttpRequestId second = http.get("http://h/2", recordInto(after));
  // Both answers wait for one turn, the throwing one first, so an exception that escaped the
  // callback would keep the second from being delivered.
  fake->reply(first, 200);
  fake->reply(second, 200, "fine");
  turn();
  EXPECT_EQ(reported, std::vector<std::string>{"bad reply handler"});
  ASSERT_TRUE(after.reply);
  EXPECT_EQ(after.reply->text(), "fine");
}

TEST_F(HttpFake, CallbacksMayCancelTheirOwnRequestAndStartNewOnes) {
  Outcome chained;
  int progressCalls = 0;
  HttpRequestId chainedId;
  // Declared ahead of the request because the progress callback captures it by reference. The
  // callback runs in a later turn, when the assignment below has filled it in.
  HttpRequestId id;
  id = http.get("http://h/stream", {[](const HttpResponse&) { FAIL() << "cancelled in its progress"; },
                                    [](const HttpError&) { FAIL() << "cancelled in its progress"; },
                                    [&](std::uint64_t, std::int64_t) {
                                      ++progressCalls;
                                      // The callback goes on using its captures after this call,
                                      // so cancelling must not destroy a callback that is still
                                      // running.
                                      http.cancel(id);
                                      chainedId = http.get("http://h/next", recordInto(chained));
                                    }});
  // Two reports and a reply are waiting when the turn starts. The first report cancels the
  // request, so the other two must be dropped in the middle of the turn and progressCalls stays at
  // 1.
  fake->progress(id, 1, -1);
  fake->progress(id, 2, -1);
  fake->reply(id, 200);
  turn();
  EXPECT_EQ(progressCalls, 1);
  ASSERT_TRUE(chainedId);
  EXPECT_EQ(fake->request(chainedId).url, "http://h/next");
  fake->reply(chainedId, 200, "next");
  turn();
  ASSERT_TRUE(chained.reply);
  EXPECT_EQ(chained.reply->text(), "next");
}

TEST_F(HttpFake, ARequestThatCouldInjectHeadersIsRefusedWithoutReachingTheTransport) {
  struct Case {
    rt::HttpRequest request;
    const char* why;
  };
  auto with = [](std::string method, HttpHeaders headers) {
    rt::HttpRequest r;
    r.method = std::move(method);
    r.url = "http://h/x";
    r.headers = std::move(headers);
    return r;
  };
  // A line break in a value would end the header, so "ok\r\nX-Injected: 1" would go out as two
  // headers; a lone \n is refused too. The NUL value needs its length of 3 to reach past the zero
  // byte. An empty name or one with a space is not a token, and the method is checked as well
  // because it opens the request line.
  const Case cases[] = {
      {with("GET", {{"X-A", "ok\r\nX-Injected: 1"}}), "line break"},
      {with("GET", {{"X-A", "ok\nmore"}}), "line break"},
      {with("GET", {{"X-A", std::string("a\0b", 3)}}), "NUL"},
      {with("GET", {{"Bad Name", "v"}}), "not a valid token"},
      {with("GET", {{"", "v"}}), "not a valid token"},
      {with("GET /other HTTP/1.1\r\n", {}), "method"},
      {with("", {}), "method"},
  };
  for (const Case& c : cases) {
    Outcome outcome;
    http.send(c.request, recordInto(outcome));
    // A refusal is known at once but is still reported on a turn, so callers need not expect a
    // callback from inside send.
    EXPECT_EQ(outcome.calls, 0) << "refusals also wait for a loop turn";
    turn();
    ASSERT_TRUE(outcome.error) << c.why;
    EXPECT_NE(outcome.error->message.find(c.why), std::string::npos) << outcome.error->message;
  }
  EXPECT_TRUE(fake->history().empty());
  EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(HttpFake, LimitsThatAreNotPositiveTakeTheDefaults) {
  rt::HttpRequest request;
  request.url = "http://h/x";
  request.timeoutMs = 0;
  request.connectTimeoutMs = -5;
  // Zero and a negative number are treated alike: neither means "no limit". The fake holds the
  // request with the defaults already filled in, 30000 and 10000.
  HttpRequestId id = http.send(request, {});
  EXPECT_EQ(fake->request(id).timeoutMs, 30000);
  EXPECT_EQ(fake->request(id).connectTimeoutMs, 10000);
}

}  // namespace
