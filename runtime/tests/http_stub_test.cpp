// rt::Http over libcurl against a loopback stub server: real sockets, real clock, short limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/loop/Loop.h"
#include "rt/net/Http.h"
#include "rt/testing/Harness.h"
#include "rt/testing/StubServer.h"

namespace {

using rt::HttpError;
using rt::HttpHeaders;
using rt::HttpResponse;
using rt::testing::StubFault;
using rt::testing::StubReply;
using rt::testing::StubServer;

// Collects what the callbacks of one request report. Reply and error both raise calls, so a
// request that ends twice would show as 2, while progress does not count as an end.
struct Outcome {
  std::optional<HttpResponse> reply;
  std::optional<HttpError> error;
  std::vector<std::pair<std::uint64_t, std::int64_t>> progress;
  int calls = 0;
  bool ended() const { return calls > 0; }
};

// The callbacks keep a reference to the outcome, so it has to live until the request has ended,
// been cancelled, or its client is gone.
rt::HttpCallbacks recordInto(Outcome& outcome) {
  return {[&outcome](const HttpResponse& r) { outcome.reply = r, ++outcome.calls; },
          [&outcome](const HttpError& e) { outcome.error = e, ++outcome.calls; },
          [&outcome](std::uint64_t loaded, std::int64_t total) { outcome.progress.emplace_back(loaded, total); }};
}

// Members are destroyed in reverse order: the client goes first, while the loop it was built on
// and the server still exist.
class HttpStub : public ::testing::Test {
protected:
  // The tests turn this loop by hand through pumpUntil and need no frames; the test about the
  // first frame builds its own loop.
  HttpStub() { loop.setFramesEnabled(false); }

  // The limit counts turns of the loop and not milliseconds, and false means that they ran out.
  // Tests that wait for a time limit or a large body pass a higher number.
  bool runUntil(const std::function<bool()>& done, int maxTurns = 5000) {
    return rt::testing::pumpUntil(loop, done, maxTurns);
  }

  bool runUntilEnded(const Outcome& outcome, int maxTurns = 5000) {
    return runUntil([&] { return outcome.ended(); }, maxTurns);
  }

  // Sockets and curl's time limits run in real time, so a manual clock would not move with them.
  rt::Loop loop{std::make_shared<rt::RealClock>()};
  StubServer server;
  rt::Http http{loop};
};

TEST_F(HttpStub, HeadersArriveInTheOrderGiven) {
  server.route("/h", StubReply{.body = "ok"});
  // Not in name order, so a server that sorted them would show it; one replaces a header of curl's own.
  const HttpHeaders sent{{"X-Zeta", "1"}, {"X-Alpha", "2"}, {"Accept", "text/plain"}, {"X-Empty", ""}, {"X-Mid", "3"}};
  Outcome outcome;
  http.get(server.url("/h"), recordInto(outcome), sent);
  ASSERT_TRUE(runUntilEnded(outcome));
  // A request that ended has either a reply or an error, and the message is read only when the
  // assertion fails, so the error is there when it is used.
  ASSERT_TRUE(outcome.reply) << outcome.error->message;

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  HttpHeaders ours;
  // Curl adds headers of its own, such as Host, so just the ones given by the test are compared.
  // An Accept of curl's own left beside the given one would show up as an extra entry.
  for (const auto& header : requests[0].headers) {
    if (header.first.starts_with("X-") || header.first == "Accept") ours.push_back(header);
  }
  // The empty value matters too: curl takes a header line with nothing after its colon as a wish
  // to leave that header out, so X-Empty needs a special form to arrive.
  EXPECT_EQ(ours, sent);
}

TEST_F(HttpStub, RequestsSentBeforeTheFirstFrameGoOutAfterItInOrderAndACancelledOneNever) {
  // A loop on the wall clock with frames, as the program runs it: the library opens after the
  // first frame.
  rt::Loop framed{std::make_shared<rt::RealClock>()};
  // Declared after its loop, so the client is destroyed before it.
  rt::Http early{framed};
  server.route("/a", StubReply{.body = "a"});
  server.route("/b", StubReply{.body = "b"});
  server.route("/c", StubReply{.body = "c"});
  Outcome a, b, c;
  early.get(server.url("/a"), recordInto(a));
  const rt::HttpRequestId dropped = early.get(server.url("/b"), recordInto(b));
  early.get(server.url("/c"), recordInto(c));
  // The loop has not turned yet, so this cancels a request that is still waiting to be sent; the
  // server must see two requests and not three.
  EXPECT_TRUE(early.cancel(dropped));
  // Stops the loop after five seconds if the replies never come, so that the test fails instead of
  // hanging.
  rt::TimerId limit = framed.setTimeout(5000, [&] { framed.stop(); });
  // run() blocks, so a timer inside the loop has to look for the end. The cancelled request is
  // left out, as it never ends.
  rt::TimerId check = framed.setInterval(1, [&] {
    if (a.ended() && c.ended()) framed.stop();
  });
  framed.run();
  framed.cancel(limit);
  framed.cancel(check);
  ASSERT_TRUE(a.reply && c.reply);
  EXPECT_EQ(a.reply->body, "a");
  EXPECT_EQ(c.reply->body, "c");
  EXPECT_FALSE(b.ended());
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_GT(framed.frameCount(), 0u);
}

TEST_F(HttpStub, AFormPostArrivesWithItsExactEncodingAndAQueryIsKept) {
  server.route("/form", StubReply{.status = 201});
  server.route("/q", StubReply{});
  Outcome posted, got;
  // A space becomes %20 and not a plus sign, an ampersand inside a value becomes %26, and the two
  // UTF-8 bytes of the last value are escaped one by one.
  http.postForm(server.url("/form"), {{"a", "1"}, {"b", "x y&z"}, {"c", "\xC3\xA9"}}, recordInto(posted));
  http.get(server.url("/q?name=a%20b&x=1"), recordInto(got));
  ASSERT_TRUE(runUntil([&] { return posted.ended() && got.ended(); }));
  EXPECT_TRUE(posted.reply);
  EXPECT_TRUE(got.reply);

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  // Both requests are in flight together and may arrive in either order, so they are told apart by
  // path.
  const auto& form = requests[0].path == "/form" ? requests[0] : requests[1];
  const auto& query = requests[0].path == "/form" ? requests[1] : requests[0];
  EXPECT_EQ(form.method, "POST");
  EXPECT_EQ(form.body, "a=1&b=x%20y%26z&c=%C3%A9");
  EXPECT_EQ(form.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(query.method, "GET");
  // The query travels exactly as written in the URL; the decoded form comes from the stub server's
  // own parsing.
  EXPECT_EQ(query.query, "name=a%20b&x=1");
  EXPECT_EQ(query.queryParams, (rt::testing::StubPairs{{"name", "a b"}, {"x", "1"}}));
}

TEST_F(HttpStub, AHungPeerTimesOutAtTheConfiguredLimit) {
  server.route("/hang", StubReply{.hold = true});
  rt::HttpRequest request;
  request.url = server.url("/hang");
  request.timeoutMs = 300;
  // The same request with a limit far beyond the test's: it is still waiting when the short one ends,
  // so that one ended by its own limit, not by a default, however slow the machine.
  rt::HttpRequest patient = request;
  patient.timeoutMs = 600000;
  Outcome outcome, patientOutcome;
  // Taken before sending, so the measured time cannot come out shorter than the request's own
  // wait.
  double started = loop.nowMs();
  http.send(request, recordInto(outcome));
  const rt::HttpRequestId waiting = http.send(patient, recordInto(patientOutcome));
  ASSERT_TRUE(runUntilEnded(outcome, 30000));
  double took = loop.nowMs() - started;
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->status, 0);
  EXPECT_NE(outcome.error->message.find("timed out"), std::string::npos) << outcome.error->message;
  // Ten milliseconds below the limit of 300 leaves room for rounding between the clocks.
  EXPECT_GE(took, 290);
  EXPECT_FALSE(patientOutcome.ended());
  // The one still in flight is the patient request; cancelling it ends it without a callback.
  EXPECT_EQ(http.inFlight(), 1u);
  EXPECT_TRUE(http.cancel(waiting));
  EXPECT_EQ(http.inFlight(), 0u);
  server.release();
}

TEST_F(HttpStub, AStallLimitReplacesTheTotalTimeSoASlowButSteadyTransferCompletesAndASilentOneEnds) {
  // Twenty bytes, one every 40 ms: 800 ms in all, far beyond the total time, never a 300 ms silence.
  server.route("/slow", StubReply{.body = std::string(20, 's'), .dripMs = 40});
  // Sends no answer until release() is called, so its transfer is silent from the start.
  server.route("/hang", StubReply{.hold = true});
  rt::HttpRequest slow;
  slow.url = server.url("/slow");
  // If the total time still applied, the slow transfer would end after 200 ms, with about five of
  // its twenty bytes.
  slow.timeoutMs = 200;
  slow.stallTimeoutMs = 300;
  // A copy, so both requests run with the same two limits and differ just in how the server
  // behaves.
  rt::HttpRequest silent = slow;
  silent.url = server.url("/hang");
  Outcome slowOutcome, silentOutcome;
  const double started = loop.nowMs();
  http.send(slow, recordInto(slowOutcome));
  http.send(silent, recordInto(silentOutcome));
  // The silent one is due after about 300 ms, while the slow one still has bytes to come, so it is
  // waited for first.
  ASSERT_TRUE(runUntilEnded(silentOutcome, 30000));
  const double silentTook = loop.nowMs() - started;
  // The stall limit ended it (its own words say so), never the total time it replaced.
  ASSERT_TRUE(silentOutcome.error);
  EXPECT_NE(silentOutcome.error->message.find("the transfer stalled: nothing arrived for 0.3 s"), std::string::npos)
      << silentOutcome.error->message;
  EXPECT_GE(silentTook, 290);
  ASSERT_TRUE(runUntilEnded(slowOutcome, 5000));
  ASSERT_TRUE(slowOutcome.reply) << (slowOutcome.error ? slowOutcome.error->message : "");
  EXPECT_EQ(slowOutcome.reply->body, std::string(20, 's'));
  // Shows that the transfer really ran past its 200 ms total time; the value is below the nominal
  // 800 ms to leave slack for timing.
  EXPECT_GE(loop.nowMs() - started, 700);
  server.release();
}

TEST_F(HttpStub, A500IsAnErrorWithReadableText) {
  server.route("/x", StubReply{.status = 500, .body = "boom"});
  Outcome outcome;
  http.get(server.url("/x"), recordInto(outcome));
  ASSERT_TRUE(runUntilEnded(outcome));
  ASSERT_TRUE(outcome.error);
  // An answer with an error status keeps that status here, while a transfer that failed on the way
  // reports 0. The message is built from status and URL, and the body is not part of it.
  EXPECT_EQ(outcome.error->status, 500);
  EXPECT_EQ(outcome.error->message, "HTTP 500 from " + server.url("/x"));
}

TEST_F(HttpStub, BrokenAnswersAreErrorsAndTheLoopGoesOn) {
  const struct {
    StubFault fault;
    const char* name;
  } cases[] = {
      {StubFault::CutMidBody, "cut mid-body"},
      {StubFault::GarbledBody, "garbled body"},
      {StubFault::GarbledReply, "garbled reply"},
      {StubFault::CloseWithoutReply, "closed without reply"},
      {StubFault::Reset, "reset"},
  };
  for (const auto& c : cases) {
    // Setting the route again replaces the previous round's answer, so one path serves all the
    // faults.
    server.route("/broken", StubReply{.body = std::string(1000, 'b'), .fault = c.fault});
    Outcome outcome;
    http.get(server.url("/broken"), recordInto(outcome));
    ASSERT_TRUE(runUntilEnded(outcome)) << c.name;
    EXPECT_FALSE(outcome.reply) << c.name;
    ASSERT_TRUE(outcome.error) << c.name;
    // Status 0 marks a failed transfer, even where part of an answer had already come in.
    EXPECT_EQ(outcome.error->status, 0) << c.name;
    EXPECT_NE(outcome.error->message.find("failed: "), std::string::npos) << outcome.error->message;
  }
  // The same client and loop are used after all the failures, which shows that none of them left
  // the transport unusable.
  server.route("/fine", StubReply{.body = "fine"});
  Outcome after;
  http.get(server.url("/fine"), recordInto(after));
  ASSERT_TRUE(runUntilEnded(after));
  ASSERT_TRUE(after.reply);
  EXPECT_EQ(after.reply->text(), "fine");
}

TEST_F(HttpStub, AReplyOverItsRequestsLimitFailsHoweverItsBodyIsFramed) {
  // 65536 bytes. The first case declares 65537, so its length alone gives it away; the other two
  // declare no usable length and have to be caught by counting what arrives.
  constexpr std::uint64_t LIMIT = 64 * 1024;
  const struct {
    StubReply reply;
    const char* name;
  } cases[] = {
      {StubReply{.body = std::string(LIMIT + 1, 'a')}, "declared length one byte over"},
      {StubReply{.body = std::string(4 * LIMIT, 'c'), .chunked = true}, "chunked, no length"},
      {StubReply{.fault = StubFault::Endless}, "a body that never ends"},
  };
  for (const auto& c : cases) {
    server.route("/big", c.reply);
    rt::HttpRequest request;
    request.url = server.url("/big");
    request.maxReplyBytes = LIMIT;
    Outcome outcome;
    http.send(request, recordInto(outcome));
    ASSERT_TRUE(runUntilEnded(outcome)) << c.name;
    EXPECT_FALSE(outcome.reply) << c.name;
    ASSERT_TRUE(outcome.error) << c.name;
    EXPECT_EQ(outcome.error->status, 0) << c.name;
    EXPECT_EQ(outcome.error->message, "GET " + server.url("/big") + " failed: the reply is larger than the limit of " +
                                          std::to_string(LIMIT) + " bytes")
        << c.name;
    // The transfer has to be gone by the time its error is reported; an endless body would
    // otherwise keep on arriving.
    EXPECT_EQ(http.inFlight(), 0u) << c.name;
  }
  // Exactly at the limit is a reply.
  server.route("/full", StubReply{.body = std::string(LIMIT, 'f'), .chunked = true});
  rt::HttpRequest request;
  request.url = server.url("/full");
  // 65536 bytes against a limit of 65536: the limit itself is still allowed, and one byte more is
  // not.
  request.maxReplyBytes = LIMIT;
  Outcome full;
  http.send(request, recordInto(full));
  ASSERT_TRUE(runUntilEnded(full));
  ASSERT_TRUE(full.reply) << full.error->message;
  EXPECT_EQ(full.reply->bytes().size(), LIMIT);
}

TEST_F(HttpStub, EveryReplyHasTheDefaultLimitThatNoRequestCanRaise) {
  server.route("/endless", StubReply{.fault = StubFault::Endless});
  // Zero stands for no limit asked, and the other value asks for four times the default. Both must
  // end at the default.
  for (std::uint64_t asked : {std::uint64_t(0), rt::DEFAULT_MAX_REPLY_BYTES * 4}) {
    rt::HttpRequest request;
    request.url = server.url("/endless");
    request.maxReplyBytes = asked;
    Outcome outcome;
    http.send(request, recordInto(outcome));
    // A body up to the default limit really has to be received here, which takes more turns than
    // the usual number.
    ASSERT_TRUE(runUntilEnded(outcome, 20000)) << asked;
    ASSERT_TRUE(outcome.error) << asked;
    EXPECT_NE(outcome.error->message.find("larger than the limit of " + std::to_string(rt::DEFAULT_MAX_REPLY_BYTES)),
              std::string::npos)
        << outcome.error->message;
    ASSERT_FALSE(outcome.progress.empty());
    // Bytes past the limit must not be reported as progress either.
    EXPECT_LE(outcome.progress.back().first, rt::DEFAULT_MAX_REPLY_BYTES);
  }
}

TEST_F(HttpStub, NobodyListeningIsAnError) {
  std::string url;
  {
    // Borrows a port from a server that is destroyed at the end of this scope. The URL outlives it
    // and points where nobody accepts connections any more.
    StubServer gone;
    url = gone.url("/x");
  }
  Outcome outcome;
  http.get(url, recordInto(outcome));
  ASSERT_TRUE(runUntilEnded(outcome));
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->status, 0);
}

TEST_F(HttpStub, ALateReplyAfterCancelNeverCallsBack) {
  server.route("/held", StubReply{.body = "late", .hold = true});
  server.route("/next", StubReply{.body = "next"});
  Outcome cancelled, next;
  rt::HttpRequestId id = http.get(server.url("/held"), recordInto(cancelled));
  // Waits until the server has the request, so that the cancel meets a running transfer and not
  // one that was still to be sent.
  ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
  EXPECT_TRUE(http.cancel(id));
  // Lets the held reply go after the cancel. The next request then turns the loop long enough for
  // a late callback to show itself.
  server.release();
  http.get(server.url("/next"), recordInto(next));
  ASSERT_TRUE(runUntilEnded(next));
  EXPECT_TRUE(next.reply);
  EXPECT_EQ(cancelled.calls, 0);
  EXPECT_TRUE(cancelled.progress.empty());
  EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(HttpStub, AClientDestroyedWithTransfersInFlightCallsNothingBack) {
  server.route("/held", StubReply{.hold = true});
  Outcome outcome;
  // A client of its own on the fixture's loop, so that it can be destroyed while the loop lives
  // on.
  auto client = std::make_unique<rt::Http>(loop);
  client->get(server.url("/held"), recordInto(outcome));
  client->get(server.url("/held"), recordInto(outcome));
  // Both transfers must have reached the server, or the client would be destroyed with nothing
  // really in flight.
  ASSERT_TRUE(runUntil([&] { return server.requestCount() == 2; }));
  client.reset();
  server.release();
  // One more turn gives anything the client left behind in the loop the chance to run, and the
  // outcome is still alive to record it.
  loop.runOnce();
  EXPECT_EQ(outcome.calls, 0);
}

TEST_F(HttpStub, ProgressCountsTheBodyWithAndWithoutAKnownTotal) {
  const std::string body(256 * 1024, 'p');
  for (bool chunked : {false, true}) {
    server.route("/big", StubReply{.body = body, .chunked = chunked});
    Outcome outcome;
    http.get(server.url("/big"), recordInto(outcome));
    ASSERT_TRUE(runUntilEnded(outcome));
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(outcome.reply->bytes(), body);
    ASSERT_FALSE(outcome.progress.empty());
    // A chunked reply announces no length, so its total is reported as -1; otherwise it is the
    // full 262144 in every report.
    std::int64_t expectedTotal = chunked ? -1 : static_cast<std::int64_t>(body.size());
    std::uint64_t last = 0;
    for (auto [loaded, total] : outcome.progress) {
      // Equal counts in a row are allowed; the count may just never go back.
      EXPECT_GE(loaded, last);
      EXPECT_EQ(total, expectedTotal) << "chunked: " << chunked;
      last = loaded;
    }
    EXPECT_EQ(last, body.size()) << "the last report before the reply counts the whole body";
  }
}

TEST_F(HttpStub, ByteRepliesKeepBinaryDataAndHeadersInOrder) {
  std::string bytes;
  for (int round = 0; round < 4; ++round) {
    // Every byte value four times, 1024 bytes in all. Zero bytes and line ends are among them, so
    // code that treats the body as a C string or as text would change it.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  }
  server.route("/bin", StubReply{.body = bytes, .headers = {{"X-B", "2"}, {"Content-Type", "application/octet-stream"}, {"X-A", "1"}}});
  Outcome outcome;
  http.get(server.url("/bin"), recordInto(outcome));
  ASSERT_TRUE(runUntilEnded(outcome));
  ASSERT_TRUE(outcome.reply);
  EXPECT_EQ(outcome.reply->bytes(), bytes);
  HttpHeaders ours;
  // The server may add headers of its own, so just the three set by the route are compared, in the
  // order they were given.
  for (const auto& header : outcome.reply->headers) {
    if (header.first.starts_with("X-") || header.first == "Content-Type") ours.push_back(header);
  }
  EXPECT_EQ(ours, (HttpHeaders{{"X-B", "2"}, {"Content-Type", "application/octet-stream"}, {"X-A", "1"}}));
}

TEST_F(HttpStub, RedirectsAreFollowedButNotForever) {
  // The location is a bare path, so it has to be resolved against the address of the first
  // request.
  server.route("/start", StubReply{.status = 302, .headers = {{"Location", "/end"}}});
  server.route("/end", StubReply{.body = "arrived"});
  // Points to itself, so this request can end only by running into a limit on the number of
  // redirects.
  server.route("/loop", StubReply{.status = 302, .headers = {{"Location", "/loop"}}});
  Outcome followed, looped;
  http.get(server.url("/start"), recordInto(followed));
  http.get(server.url("/loop"), recordInto(looped));
  ASSERT_TRUE(runUntil([&] { return followed.ended() && looped.ended(); }));
  ASSERT_TRUE(followed.reply);
  EXPECT_EQ(followed.reply->text(), "arrived");
  ASSERT_TRUE(looped.error);
  EXPECT_NE(looped.error->message.find("redirect"), std::string::npos) << looped.error->message;
}

// Restores an environment variable when the test ends.
class EnvironmentVariable {
public:
  // A null value removes the variable for the scope. The name is kept as a pointer, so it must
  // outlive the object, as a literal does.
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may no longer be valid after the
    // variable is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // A variable that was not set before is removed again and not left behind empty.
  ~EnvironmentVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(HttpStub, LoopbackIsReachedDirectlyWhateverProxyIsConfigured) {
  // Set before the request is made, since curl reads the proxy variables when it sets up a
  // transfer. A request sent to this proxy address would not reach the stub server's port, so a
  // reply means that it was bypassed.
  EnvironmentVariable proxy("http_proxy", "http://127.0.0.1:9");
  EnvironmentVariable all("ALL_PROXY", "http://127.0.0.1:9");
  // Cleared in both spellings, because an exemption for loopback in the surrounding environment
  // would let the test pass without the client doing anything.
  EnvironmentVariable noProxy("no_proxy", nullptr);
  EnvironmentVariable noProxyUpper("NO_PROXY", nullptr);
  server.route("/direct", StubReply{.body = "direct"});
  Outcome outcome;
  http.get(server.url("/direct"), recordInto(outcome));
  ASSERT_TRUE(runUntilEnded(outcome));
  ASSERT_TRUE(outcome.reply) << outcome.error->message;
  EXPECT_EQ(outcome.reply->text(), "direct");
}

}  // namespace
