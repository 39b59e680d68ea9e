#pragma once
// The back end as the shell's tests meet it: one loopback stub server that plays the device-store
// server, the statistics and data server (with its ad-network list), the partner advert server (its
// advert descriptions, click reports and pictures), the coins server and the Appebee referral service,
// each under a path of its own, as the shell expects them to answer. Every request is recorded in arrival order. Endpoints
// are registered by path, so other services add theirs with endpoint(); any endpoint can be told to
// fail (hang, 500, garbage, cut) or to give one scripted reply. Owned by the test; thread-safe (the
// endpoints run on the server's threads).
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "CoinsServerStub.h"
#include "rt/loop/Loop.h"
#include "rt/testing/StubServer.h"

namespace shell::testing {

class BackendStub {
public:
  using Request = rt::testing::StubRequest;
  using Reply = rt::testing::StubReply;
  using Endpoint = std::function<Reply(const Request&)>;

  enum class Failure {
    Hang,         // the request is read and never answered (until the stub goes)
    ServerError,  // status 500
    Garbage,      // bytes that are not HTTP
    Cut,          // the connection closes in the middle of the body
  };

  // Paths of the endpoints built in.
  static constexpr const char* DEVICE_STORE = "/dso/";
  static constexpr const char* DEVICE_STORE_EVENT = "/dso/event";
  static constexpr const char* LOG_STAT = "/api/logStat";
  static constexpr const char* SUBSCRIBE = "/api/subscribe";
  static constexpr const char* LOG_INSTALL = "/api/logInstall";
  static constexpr const char* APPEBEE = "/appebee/web_services/google_play_notification.php";
  static constexpr const char* DAILY_LEVEL = "/daily_level/";
  static constexpr const char* NETWORK_LIST = "/api/network";
  static constexpr const char* PARTNER_AD = "/fullscreen_ad0";
  static constexpr const char* CLICK_REPORT = "/report_action0/";
  static constexpr const char* PICTURES = "/pictures/";
  // The coins server's calls are CoinsServerStub::PREFIX + the call name.

  BackendStub();

  // Base addresses as the shell's settings take them, each ending in a slash.
  std::string deviceStoreRoot() const { return server_.url(DEVICE_STORE); }
  std::string statisticsBase() const { return server_.url("/"); }
  std::string appebeeBase() const { return server_.url("/appebee/"); }
  std::string coinsBase() const { return server_.url("/coins/"); }
  // The base address of the statistics server and of the partner advert server (settings sdb, qab).
  std::string baseUrl() const { return statisticsBase(); }
  // The settings that point the shell at this stub.
  std::vector<std::pair<std::string, std::string>> settings() const;

  // Registers (or replaces) the endpoint of a path: any method, any query.
  void endpoint(const std::string& path, Endpoint handler);
  // From now on the path fails this way; an empty path makes every endpoint fail.
  void fail(const std::string& path, Failure failure);
  // From now on the path gives this reply instead of its own answer.
  void answer(const std::string& path, Reply reply);
  // Back to the endpoint's own answer (the empty path: every endpoint).
  void restore(const std::string& path);
  // Lets every hung request go with its endpoint's answer.
  void release() { server_.release(); }

  // The device-store server's copy for a device id; its reply is {subObjects, serverSettings,
  // packageNames}. A store POST merges the posted keys into subObjects.
  void setDeviceCopy(const std::string& xido, nlohmann::json subObjects,
                     nlohmann::json serverSettings = nlohmann::json::object(),
                     nlohmann::json packageNames = nlohmann::json::array());
  nlohmann::json deviceCopy(const std::string& xido) const;
  // The bodies of the event POSTs, parsed, in arrival order.
  std::vector<nlohmann::json> events() const;
  // The text that api/logInstall answers ("true" unless set).
  void setLogInstallReply(std::string text);
  // The coins server's ledger: balances and apps per device.
  CoinsServerStub& coins() { return coins_; }

  // The ad-network list's reply; without one the path answers 404, as a server without the list would.
  void setNetworkList(std::string json) { setNetworkReply(Reply{.body = std::move(json)}); }
  void setNetworkReply(Reply reply);
  // Partner advert descriptions, one per request in order; the last one repeats; none: 404.
  void queuePartnerReply(Reply reply);
  void queuePartnerAd(const std::string& link, const std::string& image);
  // Serves a file's bytes as a PNG at PICTURES + name; returns its address.
  std::string servePicture(const std::string& name, const std::string& path);

  // The daily levels of a hub: its listing (each file with its version text, and its size and
  // signature when given) and each file's bytes under the listing's address.
  struct DailyFile {
    std::string name;
    std::string bytes;
    std::string md5 = "";  // the listed version text; empty: versionOf(bytes)
    std::string size = "";
    std::string sig = "";
    bool hold = false;  // the file's answer waits for release()
  };
  void setDailyLevels(const std::string& hub, const std::vector<DailyFile>& files);
  static std::string dailyLevelPath(const std::string& hub) { return std::string(DAILY_LEVEL) + hub + "/"; }
  // A version text of the bytes as a server would list it, the same for the same bytes.
  static std::string versionOf(const std::string& bytes) {
    return "v" + std::to_string(std::hash<std::string>{}(bytes));
  }

  // Every request so far, in arrival order; those to one path; a wait for a count.
  std::vector<Request> requests() const { return server_.requests(); }
  std::vector<Request> requestsTo(const std::string& path) const;
  std::size_t requestCount() const { return server_.requestCount(); }
  bool waitForRequests(std::size_t count, int timeoutMs = 5000) const {
    return server_.waitForRequests(count, timeoutMs);
  }
  // Form fields of a request body, decoded once, in order.
  static std::vector<std::pair<std::string, std::string>> formFields(const Request& request);

  rt::testing::StubServer& server() { return server_; }

private:
  Reply dispatch(const std::string& path, const Request& request);
  Reply deviceStore(const Request& request);
  Reply deviceStoreEvent(const Request& request);
  static Reply failureReply(Failure failure);

  rt::testing::StubServer server_;
  mutable std::mutex mutex_;
  std::map<std::string, Endpoint> endpoints_;
  std::map<std::string, Reply> overrides_;
  std::optional<Reply> overrideAll_;
  std::map<std::string, nlohmann::json> deviceCopies_;
  std::vector<nlohmann::json> events_;
  std::string logInstallReply_ = "true";
  CoinsServerStub coins_;
  std::optional<Reply> networkReply_;
  std::vector<Reply> partnerReplies_;
};

// Turns the loop until the condition holds, for at most limitMs of real time: the transfers happen
// on real sockets while the manual clock stands still.
bool turnUntil(rt::Loop& loop, const std::function<bool()>& done, int limitMs = 5000);

}  // namespace shell::testing
