// Every request the shell makes against every fault a peer can have: a hang, a slow drip, a cut
// mid-body, a 500, garbage, a huge body, a wrong content type, a refused connection. For each the app
// keeps running, no request asks for a time-out longer than its own, and its fallback happens. The
// transfers are real (libcurl against the loopback stub); only their time-outs run a hundred times
// faster, so that a hang ends in a fraction of a second.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AdFixture.h"
#include "BackendStub.h"
#include "OnlineFixture.h"
#include "apis/DeviceSharedObject.h"
#include "apis/QVGameDataAPI.h"
#include "qvgamewrapper/adservices/QuilmsAdSystem.h"
#include "rt/net/HttpTransport.h"

using shell::IntersitialAdManager;
using shell::QuilmsAdSystem;
using shell::testing::AdBackendStub;
using shell::testing::AdFixture;
using shell::testing::BackendStub;
using shell::testing::OnlineFixture;
using shell::DeviceSharedObject;
using shell::DeviceStoreService;
using rt::testing::StubFault;
using rt::testing::StubReply;

namespace {

constexpr double TIME_SCALE = 0.01;
// The runtime's own limit for a request that names none: none of these requests names another.
constexpr double DEFAULT_LIMIT_MS = 30000;
// Real time a fallback may take beyond its scaled time-out (a loaded machine, the sanitizers).
constexpr int SLACK_MS = 4000;

const std::string SAMPLE_PICTURE = std::string(LUMVAR_AD_ART_DIR) + "/partner-sample.png";

// libcurl underneath, every time-out shortened by TIME_SCALE; the time-outs the shell asked for are
// kept per address.
class ScaledTimeouts : public rt::HttpTransport {
public:
  struct Asked {
    std::string url;
    double timeoutMs;
    double connectTimeoutMs;
  };
  explicit ScaledTimeouts(std::shared_ptr<std::vector<Asked>> asked)
      : inner_(rt::makeCurlTransport()), asked_(std::move(asked)) {}

  // Implements HttpTransport.
  void start(rt::HttpRequestId id, const rt::HttpRequest& request, rt::HttpTransferCallbacks callbacks) override {
    asked_->push_back({request.url, request.timeoutMs, request.connectTimeoutMs});
    rt::HttpRequest scaled = request;
    scaled.timeoutMs = request.timeoutMs * TIME_SCALE;
    scaled.connectTimeoutMs = request.connectTimeoutMs * TIME_SCALE;
    inner_->start(id, scaled, std::move(callbacks));
  }
  void cancel(rt::HttpRequestId id) override { inner_->cancel(id); }
  void poll() override { inner_->poll(); }
  double nextDeadlineMs() const override { return inner_->nextDeadlineMs(); }
  bool wait(double timeoutMs) override { return inner_->wait(timeoutMs); }

private:
  std::unique_ptr<rt::HttpTransport> inner_;
  std::shared_ptr<std::vector<Asked>> asked_;
};

enum class Fault { Hang, Drip, Cut, ServerError, Garbage, Huge, WrongType, Refused };

const char* faultName(Fault fault) {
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
StubReply faulty(Fault fault, const StubReply& good) {
  StubReply reply = good;
  switch (fault) {
    case Fault::Hang: reply.hold = true; break;
    case Fault::Drip: reply.dripMs = 50; break;
    case Fault::Cut: reply.fault = StubFault::CutMidBody; break;
    case Fault::ServerError: reply.status = 500; break;
    case Fault::Garbage: reply.fault = StubFault::GarbledReply; break;
    case Fault::Huge: reply.body = std::string(8 << 20, 'x'); break;
    case Fault::WrongType:
      reply.body = "<html><body>Sign in to use this network</body></html>";
      reply.headers = {{"Content-Type", "text/html"}};
      break;
    case Fault::Refused: break;  // the request goes to a port where nothing listens
  }
  return reply;
}

// An address on the loopback where nothing listens: a port just bound and let go.
std::string refusingBaseUrl() {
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

using AskedList = std::shared_ptr<std::vector<ScaledTimeouts::Asked>>;

rt::RuntimeOptions scaledOptions(const AskedList& asked) {
  rt::RuntimeOptions o;
  o.httpTransport = [asked] { return std::make_unique<ScaledTimeouts>(asked); };
  return o;
}

// The app still runs: frames are made and the loop answers.
void keepsRunning(rt::testing::Harness& harness) {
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

struct FaultFixture : AskedTimeouts, AdFixture {
  explicit FaultFixture(const AskedList& list) : AskedTimeouts{list}, AdFixture(scaledOptions(list)) {
    std::filesystem::create_directories(appDirectory / "ads");
    std::filesystem::copy_file(std::string(LUMVAR_AD_ART_DIR) + "/closeButton.png", appDirectory / "ads/closeButton.png");
  }

  // The shell started with the advert servers at the stub, or one of them where nothing listens.
  void startAds(bool refuseStatistics, bool refusePartner) {
    const std::string refusing = refusingBaseUrl();
    start({{"dbg", "logcat"}, {"ctx", "googleplay"}, {"ask", "0"},
           {"sdb", refuseStatistics ? refusing : backend.baseUrl()},
           {"qab", refusePartner ? refusing : backend.baseUrl()}});
  }

  // Turns the loop until every transfer has ended, for at most the scaled limit and the slack.
  bool settleWithin(double limitMs) {
    return shell::testing::turnUntil(harness.loop(), [&] { return harness.runtime().http().inFlight() == 0; },
                                     static_cast<int>(limitMs * TIME_SCALE) + SLACK_MS);
  }

};

// A 200 answer whose body cannot be read, as against a transfer that failed.
bool unreadableBody(Fault fault) { return fault == Fault::Huge || fault == Fault::WrongType; }

// One request of the shell: how to make it meet the fault, the limit its time-outs keep to, and the
// check that its fallback happened.
struct Request {
  const char* name;
  const char* path;  // on the stub, to find its time-outs
  double limitMs;
  // Builds its own shell on a runtime whose transport records into the list, meets the fault, checks.
  std::function<void(const AskedList&, Fault)> run;
};

void expectLine(FaultFixture& f, const std::string& line) { EXPECT_TRUE(f.wroteDebug(line)) << "no line: " << line; }

// A row on the advertising's shell.
std::function<void(const AskedList&, Fault)> adRow(std::function<void(FaultFixture&, Fault)> body) {
  return [body](const AskedList& asked, Fault fault) {
    FaultFixture fixture(asked);
    body(fixture, fault);
    keepsRunning(fixture.harness);
    fixture.backend.server.release();
  };
}

// The device store's events, in order.
struct StoreEvents {
  std::vector<std::string> heard;
  void listen(shell::IDeviceStore& store) {
    store.addEventListener(shell::IDeviceStore::EVENT_SYNCED, [this](rt::Event&) { heard.push_back("synced"); });
    store.addEventListener(shell::IDeviceStore::EVENT_OFFLINE, [this](rt::Event&) { heard.push_back("offline"); });
  }
};

const char* const GOOD_STORE = R"({"subObjects":{"adsDisabled":"false"}})";

// A device-store request after a synced fetch: the fault meets the store's POST (or its event POST),
// and the store goes offline once, with the line for the player.
std::function<void(const AskedList&, Fault)> deviceStorePostRow(bool event) {
  return [event](const AskedList& asked, Fault fault) {
    OnlineFixture f({}, scaledOptions(asked));
    const std::string path = event ? BackendStub::DEVICE_STORE_EVENT : BackendStub::DEVICE_STORE;
    const StubReply bad = faulty(fault, {.body = GOOD_STORE});
    f.backend.endpoint(path, [bad, event](const BackendStub::Request& request) {
      if (!event && request.method == "GET") return StubReply{.body = GOOD_STORE};
      return bad;
    });
    DeviceStoreService service;
    service.prefetch("XIDO-1", "air.com.quorvel.lumvar", std::string("googleplay"));
    StoreEvents events;
    events.listen(*service.store());
    ASSERT_TRUE(f.pump([&] { return events.heard.size() == 1; }));
    ASSERT_EQ(events.heard, std::vector<std::string>{"synced"});
    if (fault == Fault::Refused) f.loadSettings({{"dsb", refusingBaseUrl() + "dso/"}});
    if (event) {
      service.store()->transmitEvent("conversationAd2", nlohmann::json::object());
    } else {
      service.store()->setValue("adsDisabled", "true");
      service.store()->flush();
    }
    ASSERT_TRUE(f.settle(static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) + SLACK_MS));
    EXPECT_EQ(events.heard, (std::vector<std::string>{"synced", "offline"}));
    EXPECT_TRUE(f.harness.logged("the settings saved on this device are used"));
    // The local value stays whatever the server did.
    if (!event) EXPECT_EQ(service.store()->value("adsDisabled"), "true");
    keepsRunning(f.harness);
    f.backend.release();
  };
}

// A statistics call: a failed transfer calls onError with its text, an unreadable reply is dropped,
// and onSuccess is never called.
std::function<void(const AskedList&, Fault)> statisticsRow(bool subscribe) {
  return [subscribe](const AskedList& asked, Fault fault) {
    OnlineFixture::Settings extra;
    if (fault == Fault::Refused) extra.push_back({"sdb", refusingBaseUrl()});
    OnlineFixture f(extra, scaledOptions(asked));
    f.backend.answer(subscribe ? BackendStub::SUBSCRIBE : BackendStub::LOG_STAT, faulty(fault, {.body = R"({"ok":1})"}));
    shell::QVGameDataAPI stats;
    stats.init("com.quorvel.lumvar", "x0000000-00000000", "googleplay", false);
    bool succeeded = false, failed = false;
    auto onSuccess = [&](const nlohmann::json&) { succeeded = true; };
    auto onError = [&](const nlohmann::json& details) {
      failed = true;
      EXPECT_TRUE(details.contains("error"));
    };
    if (subscribe) {
      stats.subscribe("p@q.example", "", onSuccess, onError);
    } else {
      stats.logStat(9, "", onSuccess, onError);
    }
    ASSERT_TRUE(f.settle(static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) + SLACK_MS));
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(failed, !unreadableBody(fault));
    keepsRunning(f.harness);
    f.backend.release();
  };
}


const std::vector<Request> REQUESTS = {
    {"the ad-network list", AdBackendStub::NETWORK_PATH, DEFAULT_LIMIT_MS,
     adRow([](FaultFixture& f, Fault fault) {
       f.backend.setNetworkReply(faulty(fault, {.body = R"({"network": "heyzap", "defaultNetworkWeights": [{"name": "heyzap", "weight": 100}]})"}));
       f.startAds(fault == Fault::Refused, false);
       f.addAd("heyzap");
       f.addAd("vungle");
       ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
       // No list: mode "all" and uniform picks, and an advert is still shown.
       EXPECT_EQ(f.manager().networkMode(), "all");
       if (!unreadableBody(fault)) expectLine(f, "error receiving json data");
       const std::size_t from = f.trace->size();
       IntersitialAdManager::showAd("playing");
       bool shown = false;
       for (std::size_t i = from; i < f.trace->size(); ++i) shown = shown || (*f.trace)[i].rfind("show ", 0) == 0;
       EXPECT_TRUE(shown) << "an advert still shows without the list";
     })},
    {"the partner advert's description", AdBackendStub::PARTNER_AD_PATH, DEFAULT_LIMIT_MS,
     adRow([](FaultFixture& f, Fault fault) {
       f.startAds(false, fault == Fault::Refused);
       const std::string picture = f.backend.servePicture("ad.png", SAMPLE_PICTURE);
       f.backend.queuePartnerReply(faulty(fault, {.body = R"({"link": "https://partner.example/g", "image": ")" + picture + "\"}"}));
       auto ad = QuilmsAdSystem::create();
       ad->showAd("playing");
       ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
       ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
       EXPECT_FALSE(ad->showing());
       expectLine(f, unreadableBody(fault) ? "error getting needed information from json data" : "error receiving json data");
       EXPECT_TRUE(f.backend.requestsTo("/pictures/ad.png").empty());
     })},
    {"the partner advert's picture", "/pictures/ad.png", DEFAULT_LIMIT_MS,
     adRow([](FaultFixture& f, Fault fault) {
       f.startAds(false, false);
       std::string bytes;
       {
         std::ifstream in(SAMPLE_PICTURE, std::ios::binary);
         bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
       }
       StubReply good{.body = bytes, .headers = {{"Content-Type", "image/png"}}};
       f.backend.server.route("/pictures/ad.png", faulty(fault, good));
       const std::string picture =
           fault == Fault::Refused ? refusingBaseUrl() + "pictures/ad.png" : f.backend.server.url("/pictures/ad.png");
       f.backend.queuePartnerAd("https://partner.example/g", picture);
       auto ad = QuilmsAdSystem::create();
       ad->showAd("playing");
       ASSERT_TRUE(shell::testing::turnUntil(f.harness.loop(), [&] { return f.wroteDebug("error loading ad image"); },
                                             static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) + SLACK_MS));
       EXPECT_FALSE(ad->showing());
     })},
    {"the partner advert's click report", AdBackendStub::CLICK_REPORT_PATH, DEFAULT_LIMIT_MS,
     adRow([](FaultFixture& f, Fault fault) {
       f.startAds(false, false);
       f.backend.server.route(AdBackendStub::CLICK_REPORT_PATH, faulty(fault, {.body = "{}"}));
       f.backend.queuePartnerAd("https://partner.example/g", f.backend.servePicture("ad.png", SAMPLE_PICTURE));
       auto ad = QuilmsAdSystem::create();
       ad->showAd("playing");
       ASSERT_TRUE(shell::testing::turnUntil(f.harness.loop(), [&] { return ad->showing(); }));
       if (fault == Fault::Refused) {
         shell::ALSettings::reset();
         shell::ALSettings::loadXML(FaultFixture::descriptor(
             {{"dbg", "logcat"}, {"ctx", "googleplay"}, {"sdb", f.backend.baseUrl()}, {"qab", refusingBaseUrl()}}));
       }
       ASSERT_TRUE(f.harness.click(*ad->imageHolder()));
       // The report's answer is never waited for: the link opens and the advert closes at once.
       EXPECT_FALSE(ad->showing());
       EXPECT_EQ(f.opener->urls(), (std::vector<std::string>{"https://partner.example/g"}));
       ASSERT_TRUE(f.settleWithin(DEFAULT_LIMIT_MS));
     })},
    {"the device store's fetch", BackendStub::DEVICE_STORE, DEFAULT_LIMIT_MS,
     [](const AskedList& asked, Fault fault) {
       OnlineFixture::Settings extra;
       if (fault == Fault::Refused) extra.push_back({"dsb", refusingBaseUrl() + "dso/"});
       OnlineFixture f(extra, scaledOptions(asked));
       f.backend.answer(BackendStub::DEVICE_STORE, faulty(fault, {.body = GOOD_STORE}));
       DeviceStoreService service;
       service.prefetch("XIDO-1", "air.com.quorvel.lumvar", std::string("googleplay"));
       StoreEvents events;
       events.listen(*service.store());
       if (fault == Fault::Hang) {
         // The store's own time-out, on the loop's clock, is what ends the wait.
         ASSERT_TRUE(f.pump([&] { return f.backend.requestCount() == 1; }));
         f.harness.advanceMs(DeviceSharedObject::MANUAL_TIME_OUT_MS);
         EXPECT_EQ(events.heard, std::vector<std::string>{"offline"}) << "offline at 20 s";
       }
       ASSERT_TRUE(f.settle(static_cast<int>(DEFAULT_LIMIT_MS * TIME_SCALE) + SLACK_MS));
       f.harness.advanceMs(DeviceSharedObject::MANUAL_TIME_OUT_MS);
       EXPECT_EQ(events.heard, std::vector<std::string>{"offline"});
       EXPECT_TRUE(f.harness.logged("the settings saved on this device are used"));
       EXPECT_TRUE(service.store()->offline());
       keepsRunning(f.harness);
       f.backend.release();
     }},
    {"the device store's upload", BackendStub::DEVICE_STORE, DEFAULT_LIMIT_MS, deviceStorePostRow(false)},
    {"the device store's event", BackendStub::DEVICE_STORE_EVENT, DEFAULT_LIMIT_MS, deviceStorePostRow(true)},
    {"a statistic", BackendStub::LOG_STAT, DEFAULT_LIMIT_MS, statisticsRow(false)},
    {"a subscription", BackendStub::SUBSCRIBE, DEFAULT_LIMIT_MS, statisticsRow(true)},
};

const Fault FAULTS[] = {Fault::Hang,    Fault::Drip, Fault::Cut,       Fault::ServerError,
                        Fault::Garbage, Fault::Huge, Fault::WrongType, Fault::Refused};

}  // namespace

TEST(FaultInjection, everyRequestMeetsEveryFaultWithItsFallbackWithinItsTimeOutAndTheAppRunsOn) {
  for (const Request& request : REQUESTS) {
    for (Fault fault : FAULTS) {
      SCOPED_TRACE(std::string(request.name) + " meets " + faultName(fault));
      auto asked = std::make_shared<std::vector<ScaledTimeouts::Asked>>();
      const auto started = std::chrono::steady_clock::now();
      request.run(asked, fault);
      const auto tookMs =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
      EXPECT_LE(tookMs, request.limitMs * TIME_SCALE * 2 + SLACK_MS);
      bool seen = false;
      for (const auto& one : *asked) {
        if (one.url.find(request.path) == std::string::npos) continue;
        seen = true;
        EXPECT_LE(one.timeoutMs, request.limitMs) << one.url;
        EXPECT_LE(one.connectTimeoutMs, request.limitMs) << one.url;
      }
      EXPECT_TRUE(seen) << "the request was never made";
    }
  }
}
