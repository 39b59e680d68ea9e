#include "BackendStub.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>


namespace shell::testing {

using rt::testing::StubFault;

namespace {

rt::testing::StubReply json(const nlohmann::json& body) {
  return rt::testing::StubReply{.body = body.dump(), .headers = {{"Content-Type", "application/json"}}};
}

rt::testing::StubReply notHere() { return rt::testing::StubReply{.status = 404, .body = "not here"}; }

}  // namespace

BackendStub::BackendStub() {
  endpoint(DEVICE_STORE, [this](const Request& r) { return deviceStore(r); });
  endpoint(DEVICE_STORE_EVENT, [this](const Request& r) { return deviceStoreEvent(r); });
  endpoint(LOG_STAT, [](const Request&) { return json({{"result", "ok"}}); });
  endpoint(SUBSCRIBE, [](const Request&) { return json({{"result", "ok"}}); });
  // Read at request time, so setLogInstallReply() also takes effect after construction.
  endpoint(LOG_INSTALL, [this](const Request&) {
    std::lock_guard lock(mutex_);
    return Reply{.body = logInstallReply_};
  });
  endpoint(APPEBEE, [](const Request&) { return Reply{.body = "received"}; });
  for (const char* call : CoinsServerStub::CALLS)
    endpoint(std::string(CoinsServerStub::PREFIX) + call, [this](const Request& r) { return coins_.handle(r); });
  endpoint(NETWORK_LIST, [this](const Request&) {
    std::lock_guard lock(mutex_);
    return networkReply_ ? *networkReply_ : notHere();
  });
  endpoint(PARTNER_AD, [this](const Request&) {
    std::lock_guard lock(mutex_);
    // The front reply is dropped only while another waits behind it. With A and B queued, the
    // requests get A, B, B and so on.
    if (partnerReplies_.empty()) return notHere();
    Reply reply = partnerReplies_.front();
    if (partnerReplies_.size() > 1) partnerReplies_.erase(partnerReplies_.begin());
    return reply;
  });
  endpoint(CLICK_REPORT, [](const Request&) { return Reply{.body = "{}"}; });
}

void BackendStub::setNetworkReply(Reply reply) {
  std::lock_guard lock(mutex_);
  networkReply_ = std::move(reply);
}

void BackendStub::queuePartnerReply(Reply reply) {
  std::lock_guard lock(mutex_);
  partnerReplies_.push_back(std::move(reply));
}

void BackendStub::queuePartnerAd(const std::string& link, const std::string& image) {
  queuePartnerReply({.body = "{\"link\": \"" + link + "\", \"image\": \"" + image + "\"}"});
}

std::string BackendStub::servePicture(const std::string& name, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The bytes are read once, here, so later changes to the file don't show. A file that can't be
  // opened gives an empty body.
  const Reply reply{.body = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                    .headers = {{"Content-Type", "image/png"}}};
  endpoint(PICTURES + name, [reply](const Request&) { return reply; });
  return server_.url(PICTURES + name);
}

std::vector<std::pair<std::string, std::string>> BackendStub::settings() const {
  return {{"dsb", deviceStoreRoot()}, {"sdb", statisticsBase()}, {"arb", appebeeBase()}, {"cnb", coinsBase()}};
}

// The handler is stored before the route exists, so dispatch() finds an entry for any path the
// server can send it. Calling this again for a path replaces the handler but leaves an override
// from fail() or answer() in force.
void BackendStub::endpoint(const std::string& path, Endpoint handler) {
  {
    std::lock_guard lock(mutex_);
    endpoints_[path] = std::move(handler);
  }
  server_.route(path, [this, path](const Request& request) { return dispatch(path, request); });
}

BackendStub::Reply BackendStub::failureReply(Failure failure) {
  switch (failure) {
    case Failure::Hang: return Reply{.hold = true};
    case Failure::ServerError: return Reply{.status = 500, .body = "Internal Server Error"};
    case Failure::Garbage: return Reply{.fault = StubFault::GarbledReply};
    case Failure::Cut: return Reply{.body = "{\"subObjects\":", .fault = StubFault::CutMidBody};
  }
  return Reply{.status = 500};
}

void BackendStub::setDailyLevels(const std::string& hub, const std::vector<DailyFile>& files) {
  std::string listing = "<files>";
  for (const DailyFile& file : files) {
    listing += "<file name=\"" + file.name + "\" md5=\"" +
               (file.md5.empty() ? versionOf(file.bytes) : file.md5) + "\"";
    if (!file.size.empty()) listing += " size=\"" + file.size + "\"";
    if (!file.sig.empty()) listing += " sig=\"" + file.sig + "\"";
    listing += "/>";
    Reply reply{.body = file.bytes, .hold = file.hold};
    endpoint(dailyLevelPath(hub) + file.name, [reply](const Request&) { return reply; });
  }
  listing += "</files>";
  endpoint(dailyLevelPath(hub), [listing](const Request&) { return Reply{.body = listing}; });
}

void BackendStub::fail(const std::string& path, Failure failure) { answer(path, failureReply(failure)); }

void BackendStub::answer(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  if (path.empty())
    overrideAll_ = std::move(reply);
  else
    overrides_[path] = std::move(reply);
}

void BackendStub::restore(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (path.empty()) {
    overrideAll_.reset();
    overrides_.clear();
  } else {
    // Lifts only this path's override. One set for the empty path stays and then answers here too.
    overrides_.erase(path);
  }
}

BackendStub::Reply BackendStub::dispatch(const std::string& path, const Request& request) {
  Endpoint handler;
  {
    std::lock_guard lock(mutex_);
    // The path's own override wins over the general one, so a test can fail everything and still
    // script a single endpoint.
    if (auto it = overrides_.find(path); it != overrides_.end()) return it->second;
    if (overrideAll_) return *overrideAll_;
    handler = endpoints_.at(path);
  }
  // Called on a copy and after the lock is released: handlers take mutex_ themselves, and it is
  // not recursive, so holding it here would deadlock.
  return handler(request);
}

BackendStub::Reply BackendStub::deviceStore(const Request& request) {
  const std::string xido = request.header("dso-xido");
  std::lock_guard lock(mutex_);
  // Indexing creates a null entry for a device id not met before. The next step turns it into an
  // empty store, so even a first read leaves a copy behind.
  nlohmann::json& copy = deviceCopies_[xido];
  if (copy.is_null())
    copy = {{"subObjects", nlohmann::json::object()}, {"serverSettings", nlohmann::json::object()},
            {"packageNames", nlohmann::json::array()}};
  if (request.method == "POST") {
    // With exceptions off, malformed text parses to a discarded value, which is not an object. Bad
    // JSON and JSON of another kind therefore both get the 400, before anything is merged.
    const nlohmann::json posted = nlohmann::json::parse(request.body, nullptr, false);
    if (!posted.is_object()) return Reply{.status = 400, .body = "the store must be a JSON object"};
    // The merge is one level deep: posting {"a":{"y":2}} over {"a":{"x":1}} leaves only y under a,
    // while other keys stay.
    for (const auto& [key, value] : posted.items()) copy["subObjects"][key] = value;
  }
  return json(copy);
}

BackendStub::Reply BackendStub::deviceStoreEvent(const Request& request) {
  const nlohmann::json posted = nlohmann::json::parse(request.body, nullptr, false);
  // A rejected body is not added to events(), though the server still records the request.
  if (!posted.is_object() || !posted.contains("event"))
    return Reply{.status = 400, .body = "an event needs a JSON object with an event member"};
  std::lock_guard lock(mutex_);
  events_.push_back(posted);
  return json(nlohmann::json::object());
}

void BackendStub::setDeviceCopy(const std::string& xido, nlohmann::json subObjects, nlohmann::json serverSettings,
                                nlohmann::json packageNames) {
  std::lock_guard lock(mutex_);
  deviceCopies_[xido] = {{"subObjects", std::move(subObjects)},
                         {"serverSettings", std::move(serverSettings)},
                         {"packageNames", std::move(packageNames)}};
}

nlohmann::json BackendStub::deviceCopy(const std::string& xido) const {
  std::lock_guard lock(mutex_);
  // Uses find, not indexing, so asking about an unknown device gives null without creating a copy
  // for it.
  auto it = deviceCopies_.find(xido);
  return it == deviceCopies_.end() ? nlohmann::json() : it->second;
}

std::vector<nlohmann::json> BackendStub::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

void BackendStub::setLogInstallReply(std::string text) {
  std::lock_guard lock(mutex_);
  logInstallReply_ = std::move(text);
}

std::vector<BackendStub::Request> BackendStub::requestsTo(const std::string& path) const {
  std::vector<Request> out;
  for (Request& request : server_.requests())
    if (request.path == path) out.push_back(std::move(request));
  return out;
}

std::vector<std::pair<std::string, std::string>> BackendStub::formFields(const Request& request) {
  return rt::testing::StubServer::parseQuery(request.body);
}

bool turnUntil(rt::Loop& loop, const std::function<bool()>& done, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // The condition is tested before the deadline, so one that already holds succeeds without
  // turning the loop, even with a limit of zero.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    loop.runOnce();
    // The pause gives the server's threads and the sockets time to move, and keeps the wait from
    // spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace shell::testing
