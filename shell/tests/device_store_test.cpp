// The device store against the back-end stub: the reply merge, the time-out on the loop's clock, the
// desktop context, the failures, what goes on the wire, and the local copy.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "apis/DeviceSharedObject.h"
#include "rt/store/LocalStore.h"

using shell::DeviceSharedObject;
using shell::DeviceStoreService;
using shell::IDeviceStore;
using shell::testing::BackendStub;
using shell::testing::OnlineFixture;
using json = nlohmann::json;

namespace {

// The store's events, in order.
struct Heard {
  std::vector<std::string> events;
  // The lambdas hold this object's address, so it must stay where it is while the store can still
  // raise events. Events raised before the call are not heard, and a second call on the same store
  // would record each event twice.
  void listen(IDeviceStore& store) {
    store.addEventListener(IDeviceStore::EVENT_SYNCED, [this](rt::Event&) { events.push_back("synced"); });
    store.addEventListener(IDeviceStore::EVENT_OFFLINE, [this](rt::Event&) { events.push_back("offline"); });
  }
};

// The fixture is declared first, so it is built before the service and the store and destroyed
// after them.
struct Online {
  OnlineFixture fixture;
  DeviceStoreService service;
  std::shared_ptr<DeviceSharedObject> store;
  Heard heard;

  explicit Online(const OnlineFixture::Settings& settings = {}) : fixture(settings) {}

  // Listening starts only once the service has returned, so an event raised inside its prefetch is
  // missed. The shared pointer kept in the member is what keeps the returned reference valid.
  DeviceSharedObject& prefetch(const std::string& xido = "XIDO-1", std::optional<std::string> context = "googleplay") {
    service.prefetch(xido, "air.com.quorvel.lumvar", context);
    store = service.store();
    heard.listen(*store);
    return *store;
  }
  // The local store of that device as the disk holds it, read by a second registry.
  json onDisk(const std::string& xido = "XIDO-1") {
    // A new registry shares no memory with the running one, so values that were set but not yet
    // written do not show up here. The data is returned as a copy, which outlives the registry.
    rt::LocalStores other(fixture.harness.runtime().dataDirectory());
    return other.open(DeviceSharedObject::storeNameFor(xido))->data();
  }
};

TEST(DeviceStoreTest, repliesAreMergedOverTheLocalValuesOnlyWhenTheyCarryTheStoreInTheRightShape) {
  struct Case {
    const char* label;
    std::string reply;
    std::vector<std::string> events;
    json expected;  // the whole store afterwards
    bool merged;
  };
  const json local{{"a", "2"}, {"keep", "k"}};
  // A reply that cannot be read still comes from a server that was reached: synced, nothing merged.
  const std::vector<Case> cases{
      {"server wins, local keys stay", R"({"subObjects":{"a":"1","n":{"deep":[1]}}})", {"synced"},
       {{"a", "1"}, {"keep", "k"}, {"n", {{"deep", {1}}}}, {"s:packageNames", json::array()}}, true},
      {"server settings and packages", R"({"subObjects":{},"serverSettings":{"x":5},"packageNames":["p",7]})",
       {"synced"}, {{"a", "2"}, {"keep", "k"}, {"s.x", 5}, {"s:packageNames", {"p", "7"}}}, true},
      {"an empty object", "{}", {}, local, false},
      {"a list", R"([{"subObjects":{"a":"1"}}])", {}, local, false},
      {"not JSON", "<html>busy</html>", {"synced"}, local, false},
      {"an empty body", "", {"synced"}, local, false},
      {"subObjects a text", R"({"subObjects":"x"})", {"synced"}, local, false},
      {"subObjects not an object", R"({"subObjects":["a"]})", {"synced"}, local, false},
      {"subObjects null", R"({"subObjects":null})", {"synced"}, local, false},
      {"serverSettings not an object", R"({"subObjects":{"a":"1"},"serverSettings":"x"})", {"synced"}, local, false},
      {"packageNames not a list", R"({"subObjects":{"a":"1"},"packageNames":"p"})", {"synced"}, local, false},
  };
  for (const Case& c : cases) {
    Online online;
    online.fixture.backend.answer(BackendStub::DEVICE_STORE, BackendStub::Reply{.body = c.reply});
    rt::LocalStore* seeded = online.fixture.harness.runtime().stores().open(DeviceSharedObject::storeNameFor("XIDO-1"));
    for (const auto& [key, value] : local.items()) seeded->set(key, value);
    DeviceSharedObject& store = online.prefetch();
    ASSERT_TRUE(online.fixture.settle()) << c.label;
    // Every reply stops the time-out: nothing more happens at 20 s.
    online.fixture.harness.advanceMs(DeviceSharedObject::MANUAL_TIME_OUT_MS + 1);
    EXPECT_EQ(online.heard.events, c.events) << c.label;
    EXPECT_EQ(store.data(), c.expected) << c.label;
    EXPECT_EQ(store.synced, c.merged) << c.label;
    EXPECT_FALSE(store.isDsoOffline) << c.label;
    EXPECT_FALSE(online.fixture.harness.logged("cannot be reached")) << c.label;
    // A merged reply reaches the disk without a flush.
    if (store.synced) {
      EXPECT_EQ(online.onDisk(), c.expected) << c.label;
    }
  }
}

// The stub holds its reply back, so only the time-out can end the wait. Releasing it afterwards
// shows that going offline does not close the store to a late answer.
TEST(DeviceStoreTest, withoutAReplyTheStoreGoesOfflineAtTwentySecondsAndALateReplyStillSyncs) {
  Online online;
  online.fixture.backend.answer(BackendStub::DEVICE_STORE,
                                BackendStub::Reply{.body = R"({"subObjects":{"late":"1"}})", .hold = true});
  DeviceSharedObject& store = online.prefetch();
  // The clock stands still until the request has reached the stub, so the time-out runs out with a
  // reply really outstanding.
  ASSERT_TRUE(online.fixture.pump([&] { return online.fixture.backend.requestCount() == 1; }));
  // One millisecond short of the limit nothing is heard. The next one reaches the limit exactly,
  // and that is enough.
  online.fixture.harness.advanceMs(DeviceSharedObject::MANUAL_TIME_OUT_MS - 1);
  EXPECT_TRUE(online.heard.events.empty());
  online.fixture.harness.advanceMs(1);
  EXPECT_EQ(online.heard.events, std::vector<std::string>{"offline"});
  EXPECT_TRUE(online.fixture.debugged("Manual Timeout triggered.  DSO if offline."));
  EXPECT_TRUE(online.fixture.harness.logged("the settings saved on this device are used"));

  online.fixture.backend.release();
  ASSERT_TRUE(online.fixture.pump([&] { return online.heard.events.size() == 2; }));
  EXPECT_EQ(online.heard.events, (std::vector<std::string>{"offline", "synced"}));
  EXPECT_EQ(store.value("late"), "1");
  // The late sync does not clear the offline flag, so code that reads the flags must expect both
  // to be true.
  EXPECT_TRUE(store.isDsoOffline && store.synced);
}

TEST(DeviceStoreTest, anEmptyAcknowledgementOfAPostAfterASyncLeavesTheStoreOnline) {
  struct Case {
    const char* label;
    BackendStub::Reply ack;
  };
  const std::vector<Case> cases{{"an empty 200", {.body = ""}},
                                {"a 204", {.status = 204, .body = ""}},
                                {"a plain OK", {.body = "OK"}}};
  for (const Case& c : cases) {
    Online online;
    online.fixture.backend.setDeviceCopy("XIDO-1", {{"a", "1"}});
    const json good = online.fixture.backend.deviceCopy("XIDO-1");
    online.fixture.backend.endpoint(BackendStub::DEVICE_STORE, [good, c](const BackendStub::Request& request) {
      return request.method == "GET" ? BackendStub::Reply{.body = good.dump()} : c.ack;
    });
    online.fixture.backend.endpoint(BackendStub::DEVICE_STORE_EVENT, [c](const BackendStub::Request&) { return c.ack; });
    DeviceSharedObject& store = online.prefetch();
    ASSERT_TRUE(online.fixture.settle()) << c.label;
    store.setValue("k", "v");
    store.flush();
    store.transmitEvent("conversationAd2", json::object());
    ASSERT_TRUE(online.fixture.settle()) << c.label;
    online.fixture.harness.advanceMs(DeviceSharedObject::MANUAL_TIME_OUT_MS + 1);
    EXPECT_EQ(online.heard.events, (std::vector<std::string>{"synced", "synced", "synced"})) << c.label;
    EXPECT_FALSE(store.isDsoOffline) << c.label;
    EXPECT_FALSE(online.fixture.harness.logged("cannot be reached")) << c.label;
    EXPECT_EQ(store.value("a"), "1") << c.label;
    EXPECT_EQ(store.value("k"), "v") << c.label;
  }
}

TEST(DeviceStoreTest, theDesktopContextGoesOfflineInsidePrefetchAndSendsNothing) {
  Online online;
  DeviceStoreService& service = online.service;
  auto made = service.prefetch("XIDO-1", "air.p", std::string("desktop"));
  // The cast is unchecked and holds only while the service makes its stores of this class.
  auto& store = static_cast<DeviceSharedObject&>(*made);
  // Gone offline before anyone could listen.
  EXPECT_TRUE(store.isDsoOffline);
  online.heard.listen(store);
  // Real time passes first, so that a request sent by mistake could arrive and be counted. Then
  // the clock passes the limit, to show that no time-out was left running.
  online.fixture.pumpFor(100);
  online.fixture.harness.advanceMs(DeviceSharedObject::MANUAL_TIME_OUT_MS + 1);
  EXPECT_TRUE(online.heard.events.empty());
  EXPECT_EQ(online.fixture.backend.requestCount(), 0u);
  // The local values still work.
  store.setValue("notifyHiddenObject", "true");
  EXPECT_TRUE(store.hasValue("notifyHiddenObject"));
  EXPECT_EQ(store.value("notifyHiddenObject"), "true");
}

TEST(DeviceStoreTest, aBackEndThatFailsTakesTheStoreOfflineOnceHoweverOftenItFails) {
  struct Case {
    const char* label;
    std::optional<BackendStub::Failure> failure;  // none: nothing listens at the address
  };
  const std::vector<Case> cases{{"500", BackendStub::Failure::ServerError},
                                {"garbage", BackendStub::Failure::Garbage},
                                {"cut", BackendStub::Failure::Cut},
                                {"refused", std::nullopt}};
  for (const Case& c : cases) {
    OnlineFixture::Settings settings;
    if (!c.failure) {
      // A port that was just free: the connection is refused.
      auto closed = std::make_unique<rt::testing::StubServer>();
      // The address is taken while the server lives. The server is destroyed at the end of this
      // block, before the shell starts, which frees the port.
      settings.push_back({"dsb", closed->url("/dso/")});
    }
    Online online(settings);
    if (c.failure) online.fixture.backend.fail("", *c.failure);
    DeviceSharedObject& store = online.prefetch();
    // The fetch must have failed before the next two calls, so that their failures meet a store
    // that is already offline and would show up as a second event.
    ASSERT_TRUE(online.fixture.pump([&] { return !online.heard.events.empty(); })) << c.label;
    store.flush();
    store.transmitEvent("conversationAd2", json::object());
    ASSERT_TRUE(online.fixture.settle()) << c.label;
    EXPECT_EQ(online.heard.events, std::vector<std::string>{"offline"}) << c.label;
    bool ioLine = false;
    for (const std::string& line : online.fixture.debug) ioLine |= line.starts_with("DSO: IO Error event:");
    EXPECT_TRUE(ioLine) << c.label;
  }
}

TEST(DeviceStoreTest, everyRequestCarriesTheThreeHeadersInOrderAndPostsLeaveServerKeysOut) {
  Online online;
  // The space in the id reaches the header unchanged, and a missing context is sent as an empty
  // header, not left out.
  DeviceSharedObject& store = online.prefetch("XIDO 7", std::nullopt);
  ASSERT_TRUE(online.fixture.settle());
  // Of these three values only "k" is uploaded. The other two use the keys under which a merge
  // keeps the server's own data.
  store.setValue("k", "v");
  store.setValue("s.x", 5);
  store.setValue("s:packageNames", json::array({"p"}));
  store.flush();
  // Waiting after each call fixes the order of arrival, which the indices 0 to 2 below rely on.
  ASSERT_TRUE(online.fixture.settle());
  store.transmitEvent("conversationAd2", {{"userPath", {"a", "b"}}, {"sessionId", 1700000000000.0}});
  ASSERT_TRUE(online.fixture.settle());

  const auto requests = online.fixture.backend.requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::vector<std::pair<std::string, std::string>> ours{
      {"dso-xido", "XIDO 7"}, {"dso-package", "air.com.quorvel.lumvar"}, {"dso-ctx", ""}};
  for (const auto& request : requests) {
    std::vector<std::pair<std::string, std::string>> seen;
    // Only the store's own headers are compared, so those added by the transport do not matter.
    // Comparing vectors checks the order as well.
    for (const auto& header : request.headers)
      if (header.first.starts_with("dso-")) seen.push_back(header);
    EXPECT_EQ(seen, ours) << request.method << " " << request.path;
  }
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, BackendStub::DEVICE_STORE);
  EXPECT_TRUE(requests[0].body.empty());

  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].path, BackendStub::DEVICE_STORE);
  // The POST is labelled as form data while its body is bare JSON, so changing either one changes
  // what goes on the wire.
  EXPECT_EQ(requests[1].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(json::parse(requests[1].body), (json{{"k", "v"}}));
  EXPECT_EQ(online.fixture.backend.deviceCopy("XIDO 7")["subObjects"], (json{{"k", "v"}}));

  EXPECT_EQ(requests[2].path, BackendStub::DEVICE_STORE_EVENT);
  EXPECT_EQ(json::parse(requests[2].body),
            (json{{"event", "conversationAd2"}, {"data", {{"userPath", {"a", "b"}}, {"sessionId", 1700000000000.0}}}}));

  // The framed block of the first request.
  const std::vector<std::string> block{
      "|-----------------------", "| DUMPING DSO REQUEST", "|-----------------------",
      "| URI:     " + online.fixture.backend.deviceStoreRoot(), "| Method:  GET", "| Headers: (3 total)",
      "|          dso-xido: XIDO 7", "|          dso-package: air.com.quorvel.lumvar", "|          dso-ctx: ",
      "|-----------------------"};
  // Without this stop a shorter log would send the iterator below past its end.
  ASSERT_GE(online.fixture.debug.size(), block.size());
  EXPECT_EQ(std::vector<std::string>(online.fixture.debug.begin(), online.fixture.debug.begin() + block.size()), block);
}

TEST(DeviceStoreTest, theAdsSwitchReachesTheDiskAtOnceWhereOtherValuesWaitForAFlush) {
  Online online;
  DeviceSharedObject& store = online.prefetch();
  // A merged reply writes the store to disk by itself, so the fetch must be over before a value is
  // set that should not be there yet.
  ASSERT_TRUE(online.fixture.settle());
  store.setValue("notifyHiddenObject", "true");
  EXPECT_FALSE(online.onDisk().contains("notifyHiddenObject"));
  store.setValue(DeviceSharedObject::disableAdsKey(), "true");
  EXPECT_EQ(DeviceSharedObject::disableAdsKey(), "air.com.quorvel.lumvar_disableAds");
  EXPECT_EQ(online.onDisk().value("air.com.quorvel.lumvar_disableAds", ""), "true");
}

TEST(DeviceStoreTest, storeNamesFromDeviceIdsAreKeysOfTheirOwnAndAStoreIsFetchedOncePerRun) {
  const std::vector<std::string> ids{"", "32234", ".zamtrans", "../x", "a/b c", "sel_name"};
  std::set<std::string> names;
  for (const std::string& id : ids) {
    const std::string name = DeviceSharedObject::storeNameFor(id);
    EXPECT_TRUE(name.starts_with("dso.")) << name;
    EXPECT_EQ(name.find_first_of("/ "), std::string::npos) << name;
    names.insert(name);
  }
  // The set drops duplicates, so six names for six ids means that no two ids share a store, the
  // empty id included.
  EXPECT_EQ(names.size(), ids.size());

  Online online;
  DeviceSharedObject& first = online.prefetch();
  first.setValue("a", "1");
  ASSERT_TRUE(online.fixture.settle());
  // The package differs but the id is the same, and the id decides: the request count stays at 1.
  online.service.prefetch("XIDO-1", "air.p", std::string("googleplay"));
  auto second = online.service.store();
  Heard heard;
  heard.listen(*second);
  online.fixture.pumpFor(50);
  online.fixture.harness.advanceMs(DeviceSharedObject::MANUAL_TIME_OUT_MS + 1);
  EXPECT_EQ(online.fixture.backend.requestCount(), 1u);
  EXPECT_TRUE(heard.events.empty());
  // "a" was set through the first reference and never flushed, so both handles work on the same
  // values in memory.
  EXPECT_EQ(second->value("a"), "1");
}

}  // namespace
