#pragma once
// The back end's advert endpoints for tests, on a loopback StubServer: the network list
// (/api/network), the partner's advert description (/fullscreen_ad0), its click reports
// (/report_action0/) and advert pictures (/pictures/<name>). Replies are scripted per test; every
// request is recorded by the server. One per test; serves on its own threads.
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "rt/loop/Loop.h"
#include "rt/testing/StubServer.h"

namespace shell::testing {

class AdBackendStub {
public:
  static constexpr const char* NETWORK_PATH = "/api/network";
  static constexpr const char* PARTNER_AD_PATH = "/fullscreen_ad0";
  static constexpr const char* CLICK_REPORT_PATH = "/report_action0/";

  AdBackendStub() {
    server.route(NETWORK_PATH, [this](const rt::testing::StubRequest&) { return reply(networkReply_); });
    server.route(PARTNER_AD_PATH, [this](const rt::testing::StubRequest&) { return next(partnerReplies_); });
    server.route(CLICK_REPORT_PATH, rt::testing::StubReply{.body = "{}"});
  }

  // The base address the settings sdb and qab take.
  std::string baseUrl() const { return server.baseUrl() + "/"; }

  // The network list's reply; without one the path answers 404, as a server without the list would.
  void setNetworkList(std::string json) { set(networkReply_, rt::testing::StubReply{.body = std::move(json)}); }
  void setNetworkReply(rt::testing::StubReply reply) { set(networkReply_, std::move(reply)); }
  // Partner advert descriptions, one per request in order; the last one repeats.
  void queuePartnerReply(rt::testing::StubReply reply) {
    std::lock_guard lock(mutex_);
    partnerReplies_.push_back(std::move(reply));
  }
  void queuePartnerAd(const std::string& link, const std::string& image) {
    queuePartnerReply({.body = "{\"link\": \"" + link + "\", \"image\": \"" + image + "\"}"});
  }
  // Serves a file's bytes at /pictures/<name>; returns its address.
  std::string servePicture(const std::string& name, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    server.route("/pictures/" + name, rt::testing::StubReply{.body = bytes, .headers = {{"Content-Type", "image/png"}}});
    return server.url("/pictures/" + name);
  }

  std::vector<rt::testing::StubRequest> requestsTo(const std::string& path) const {
    std::vector<rt::testing::StubRequest> out;
    for (const auto& request : server.requests())
      if (request.path == path) out.push_back(request);
    return out;
  }

  rt::testing::StubServer server;

private:
  rt::testing::StubReply reply(const std::optional<rt::testing::StubReply>& scripted) {
    std::lock_guard lock(mutex_);
    return scripted ? *scripted : rt::testing::StubReply{.status = 404, .body = "not here"};
  }
  rt::testing::StubReply next(std::vector<rt::testing::StubReply>& queue) {
    std::lock_guard lock(mutex_);
    if (queue.empty()) return {.status = 404, .body = "not here"};
    rt::testing::StubReply r = queue.front();
    if (queue.size() > 1) queue.erase(queue.begin());
    return r;
  }
  void set(std::optional<rt::testing::StubReply>& slot, rt::testing::StubReply reply) {
    std::lock_guard lock(mutex_);
    slot = std::move(reply);
  }

  std::mutex mutex_;
  std::optional<rt::testing::StubReply> networkReply_;
  std::vector<rt::testing::StubReply> partnerReplies_;
};

// Turns the loop until the condition holds, for at most a few seconds of real time: the transfers
// happen on real sockets.
inline bool turnUntil(rt::Loop& loop, const std::function<bool()>& done, int limitMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    loop.runOnce();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace shell::testing
