// The device identity bridges and install-referral reporting: each call's fallbacks, which
// destinations are posted and remembered, and the form as it arrives at the back-end stub.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "bridges/referral/ReferralExtension.h"
#include "bridges/referral/ReferralTransmitter.h"
#include "bridges/xido/XIDO.h"
#include "rt/native/Registry.h"
#include "rt/store/LocalStore.h"
#include "rt/testing/FakeNative.h"

using shell::ReferralExtension;
using shell::ReferralTransmitter;
using shell::XIDO;
using shell::testing::BackendStub;
using shell::testing::OnlineFixture;
using json = nlohmann::json;
using rt::testing::FakeNative;

namespace {

// Missing means that nothing is registered under the extension ids, Failing that each call is
// registered but ends in an error, and Answering that it returns a value. The bridges have
// separate fallbacks for the first two.
enum class Native { Missing, Failing, Answering };

// The two extensions in one of three states; answering ones give these values.
struct Bridges {
  // Declared first, so the runtime exists before the constructor body registers the fakes in it,
  // and it is destroyed after this struct's own pointers to them.
  OnlineFixture fixture;
  std::shared_ptr<FakeNative> xido = std::make_shared<FakeNative>(XIDO::EXTENSION_ID);
  std::shared_ptr<FakeNative> referral = std::make_shared<FakeNative>(ReferralExtension::EXTENSION_ID);

  explicit Bridges(Native state) {
    rt::native::Registry& registry = fixture.harness.runtime().native();
    if (state == Native::Missing) return;
    FakeNative::registerIn(registry, xido);
    FakeNative::registerIn(registry, referral);
    // Both fakes are told to fail on the full list, although each bridge uses only some of the
    // names; the extra entries have no effect.
    for (const char* call : {"getXIDO", "getPackageName", "getDeviceID", "getReferralTag", "getReferral", "init"}) {
      if (state == Native::Failing) {
        xido->fail(call, "native failure");
        referral->fail(call, "native failure");
      }
    }
    if (state == Native::Answering) {
      xido->answer("getXIDO", "XIDO-1");
      xido->answer("getPackageName", "air.com.quorvel.lumvar");
      referral->answer("getDeviceID", "dev 1");
      referral->answer("getPackageName", "air.com.quorvel.lumvar");
      referral->answer("getReferralTag", "appebee");
      // The native side sends a flat list that alternates keys and values; getReferral turns it
      // into an object.
      referral->answer("getReferral", json::array({"utm_source", "a b", "raw_referrer", "r=1&x"}));
      referral->answer("init", nullptr);
    }
  }
  // The store in which accepted destinations are remembered. Tests fill it beforehand to mark one
  // as done and read it afterwards.
  rt::LocalStore& zamtrans() { return *fixture.harness.runtime().stores().open(ReferralTransmitter::STORE_NAME); }
};

// Runs every call in all three states and compares it with the value for that state.
TEST(ReferralTest, eachIdentityCallAnswersItsFallbackWithoutTheExtensionOrWhenTheCallFails) {
  struct Row {
    const char* call;
    // A function rather than a value, because the call must run after the extensions have been put
    // into the state under test.
    std::function<json()> read;
    json missing, failing, answering;
  };
  // The fallback text tells which way a call went wrong: getPackageName gives "unknown(1)" without
  // the extension and "unknown(2)" when the call fails. getReferral even changes type, from plain
  // false to an object with transmitted "false", so callers cannot assume an object.
  const std::vector<Row> rows{
      {"XIDO getXIDO", [] { return json(XIDO().getXIDO()); }, "unknown", "", "XIDO-1"},
      {"XIDO getPackageName", [] { return json(XIDO().getPackageName()); }, "unknown", "", "air.com.quorvel.lumvar"},
      {"getDeviceID", [] { return json(ReferralExtension().getDeviceID()); }, "x0000000-00000000",
       "x100000-00000000", "dev 1"},
      {"getPackageName", [] { return json(ReferralExtension().getPackageName()); }, "unknown(1)", "unknown(2)",
       "air.com.quorvel.lumvar"},
      {"getReferralTag", [] { return json(ReferralExtension().getReferralTag()); }, "", "unknown(2)", "appebee"},
      {"getReferral", [] { return ReferralExtension().getReferral(); }, false, json{{"transmitted", "false"}},
       json{{"utm_source", "a b"}, {"raw_referrer", "r=1&x"}}},
  };
  for (Native state : {Native::Missing, Native::Failing, Native::Answering}) {
    Bridges bridges(state);
    for (const Row& row : rows) {
      // Picks the column for the current state; anything that is neither Missing nor Failing
      // counts as Answering.
      const json& expected = state == Native::Missing ? row.missing : state == Native::Failing ? row.failing : row.answering;
      EXPECT_EQ(row.read(), expected) << row.call << " in state " << static_cast<int>(state);
    }
  }
  // The context types the bridges ask for.
  Bridges bridges(Native::Answering);
  XIDO().getXIDO();
  ReferralExtension().getDeviceID();
  // One call each on fresh fakes, so exactly one requested type is expected per extension.
  EXPECT_EQ(bridges.xido->requestedTypes(), std::vector<std::string>{"XIDOExtension"});
  EXPECT_EQ(bridges.referral->requestedTypes(), std::vector<std::string>{"SampleExtension"});
}

// An object instead of a list is treated like a failed call. In the odd list "k" and 5 form a
// pair, with the number turned into the text "5", and "dangling" is dropped because no value
// follows it.
TEST(ReferralTest, aReferralThatIsNoListOrAnOddListGivesWhatItCan) {
  Bridges bridges(Native::Answering);
  bridges.referral->answer("getReferral", json{{"a", 1}});
  EXPECT_EQ(ReferralExtension().getReferral(), (json{{"transmitted", "false"}}));
  bridges.referral->answer("getReferral", json::array({"k", 5, "dangling"}));
  EXPECT_EQ(ReferralExtension().getReferral(), (json{{"k", "5"}}));
}

// A destination is remembered only after it accepts, so one that was refused is not marked as done
// in the store.
TEST(ReferralTest, eachDestinationIsPostedUntilItAcceptsAndThenRemembered) {
  struct Case {
    const char* label;
    json tag;                     // what the native side answers for the tag
    std::vector<std::string> stored;  // destinations already done
    std::optional<BackendStub::Reply> zamReply;  // none: the stub's "true"
    std::vector<std::string> posted;  // paths, in order
    json zamtrans;                    // the store afterwards
  };
  const std::string zam = BackendStub::LOG_INSTALL, appebee = BackendStub::APPEBEE;
  // zam is always wanted, appebee only when the tag is "appebee"; the text "null" counts as no
  // tag. Acceptance needs both a good status and the body "true": "ok" with success and "true"
  // with 500 both leave zam unmarked. The destinations are independent, so appebee is still posted
  // and stored after zam answered "ok".
  const std::vector<Case> cases{
      {"tag appebee: both", "appebee", {}, std::nullopt, {zam, appebee}, {{"zam", true}, {"appebee", true}}},
      {"another tag: only zam", "other", {}, std::nullopt, {zam}, {{"zam", true}}},
      {"tag null is empty", "null", {}, std::nullopt, {zam}, {{"zam", true}}},
      {"no tag", nullptr, {}, std::nullopt, {zam}, {{"zam", true}}},
      {"zam done: only appebee", "appebee", {"zam"}, std::nullopt, {appebee}, {{"zam", true}, {"appebee", true}}},
      {"both done: nothing", "appebee", {"zam", "appebee"}, std::nullopt, {}, {{"zam", true}, {"appebee", true}}},
      {"zam answers ok", "appebee", {}, BackendStub::Reply{.body = "ok"}, {zam, appebee}, {{"appebee", true}}},
      {"zam answers true with 500", "other", {}, BackendStub::Reply{.status = 500, .body = "true"}, {zam},
       json::object()},
      {"zam hangs up", "other", {}, BackendStub::Reply{.fault = rt::testing::StubFault::CloseWithoutReply}, {zam},
       json::object()},
  };
  for (const Case& c : cases) {
    Bridges bridges(Native::Answering);
    bridges.referral->answer("getReferralTag", c.tag);
    // Must come before run, which reads the store to decide what is left to post.
    for (const std::string& done : c.stored) bridges.zamtrans().set(done, true);
    // Cases without a reply of their own keep the stub's usual acceptance.
    if (c.zamReply) bridges.fixture.backend.answer(zam, *c.zamReply);
    ReferralExtension().run("googleplay");
    ASSERT_TRUE(bridges.fixture.settle()) << c.label;
    std::vector<std::string> posted;
    for (const auto& request : bridges.fixture.backend.requests()) {
      EXPECT_EQ(request.method, "POST") << c.label;
      posted.push_back(request.path);
    }
    // Compares the arrival order too: zam comes before appebee.
    EXPECT_EQ(posted, c.posted) << c.label;
    // The whole store is compared, so an entry for a refused or unwanted destination would also
    // fail.
    EXPECT_EQ(bridges.zamtrans().data(), c.zamtrans) << c.label;
  }
}

TEST(ReferralTest, withoutTheExtensionNothingIsReported) {
  Bridges bridges(Native::Missing);
  ReferralExtension().run("googleplay");
  // There is no request to wait for, so the loop simply runs for a fixed while to give a mistaken
  // post the time to arrive.
  bridges.fixture.pumpFor(50);
  EXPECT_EQ(bridges.fixture.backend.requestCount(), 0u);
}

// The five named fields are escaped before the form escapes them again: "dev 1" becomes "dev%201"
// and then "dev%25201" on the wire. The ref_ pairs pass through the form's own step only, so "a b"
// is sent as "a%20b".
TEST(ReferralTest, theFiveFieldsAreEncodedTwiceAndTheReferralPairsOnce) {
  Bridges bridges(Native::Answering);
  ReferralExtension().run("google play");
  ASSERT_TRUE(bridges.fixture.settle());
  const auto requests = bridges.fixture.backend.requests();
  // The tag is "appebee" here, so both destinations are posted, and they must receive identical
  // fields.
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    const std::string& body = request.body;
    EXPECT_NE(body.find("device_id=dev%25201"), std::string::npos) << body;
    EXPECT_NE(body.find("context=google%2520play"), std::string::npos) << body;
    EXPECT_NE(body.find("ref_utm_source=a%20b"), std::string::npos) << body;
    // Decoded once, as a form reader sees them.
    auto fields = BackendStub::formFields(request);
    // Sorted because the test fixes which fields are sent, not their order.
    std::sort(fields.begin(), fields.end());
    // One decoding leaves the five fields still escaped once. The raw referrer shows the
    // difference best: it appears as "r%3D1%26x" in referral_data and as plain "r=1&x" in
    // ref_raw_referrer. The package name looks the same either way, having nothing to escape.
    EXPECT_EQ(fields, (std::vector<std::pair<std::string, std::string>>{
                          {"context", "google%20play"},
                          {"device_id", "dev%201"},
                          {"package_name", "air.com.quorvel.lumvar"},
                          {"ref_raw_referrer", "r=1&x"},
                          {"ref_utm_source", "a b"},
                          {"referral_data", "r%3D1%26x"},
                          {"referral_tag", "appebee"},
                      }));
  }
  // The native side was asked in its order: init, then per destination the id, package, referral, tag.
  EXPECT_EQ(bridges.referral->callNames(),
            (std::vector<std::string>{"init", "getDeviceID", "getPackageName", "getReferral", "getReferralTag",
                                      "getDeviceID", "getPackageName", "getReferral", "getReferralTag"}));
}

TEST(ReferralTest, aReferralThatCannotBeReadIsReportedAsNotTransmitted) {
  Bridges bridges(Native::Answering);
  // Overrides the answer that Bridges has set up for this one call; the others keep answering.
  bridges.referral->fail("getReferral", "no referrer");
  // A tag other than "appebee" limits the report to zam, hence the single request below.
  bridges.referral->answer("getReferralTag", "x");
  ReferralExtension().run("googleplay");
  ASSERT_TRUE(bridges.fixture.settle());
  const auto requests = bridges.fixture.backend.requests();
  ASSERT_EQ(requests.size(), 1u);
  auto fields = BackendStub::formFields(requests[0]);
  std::sort(fields.begin(), fields.end());
  // The failed call's fallback object is sent like any other referral, so its one entry arrives as
  // ref_transmitted. The report still goes out instead of being held back.
  EXPECT_EQ(fields, (std::vector<std::pair<std::string, std::string>>{
                        {"context", "googleplay"},
                        {"device_id", "dev%201"},
                        {"package_name", "air.com.quorvel.lumvar"},
                        {"ref_transmitted", "false"},
                        {"referral_data", ""},
                        {"referral_tag", "x"},
                    }));
}

}  // namespace
