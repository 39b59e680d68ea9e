/*
 * Keeps a device's settings in a local store and exchanges them with a settings server. A fetch
 * ends in handleReply(), which merges the server's copy into the local store, or in dsoOffline(),
 * after which the local values serve alone; a timer covers the case where no answer comes. Reads
 * and writes go straight to the local store, so they work before and without a reply. Requests and
 * timers hold the object weakly, so it must be owned by a shared_ptr and may go away while they
 * are under way. DeviceStoreService fetches once per id and shares the opened store between later
 * instances.
 */
#include "apis/DeviceSharedObject.h"

#include "apis/ServerAddress.h"
#include "core/DebugLog.h"
#include "qvgamewrapper/ALSettings.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/net/Http.h"
#include "rt/net/UriEncode.h"
#include "rt/store/LocalStore.h"

namespace shell {

namespace {

constexpr const char* LOG_TAG = "DeviceSharedObject";
constexpr const char* FORM_CONTENT_TYPE = "application/x-www-form-urlencoded";
constexpr const char* FRAME = "|-----------------------";

// JSON text that survives values holding bytes that are not UTF-8.
std::string jsonText(const nlohmann::json& value) {
  // The replace handler matters: by default dump() throws on a string that is not valid UTF-8. The
  // -1 keeps the text on one line.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Strings come out bare and anything else as JSON: "a" gives a without quotes, while [1] gives
// [1].
std::string valueText(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : jsonText(value); }

DeviceStoreReply unreadable(std::string problem) {
  DeviceStoreReply reply;
  reply.kind = DeviceStoreReply::Kind::Unreadable;
  reply.problem = std::move(problem);
  return reply;
}

}  // namespace

// Every shape is checked before the first value is collected, so a malformed reply never yields
// half a store.
DeviceStoreReply DeviceStoreReply::read(const std::string& text) {
  // With exceptions turned off, bad JSON, an empty text included, comes back as a discarded value
  // instead of a throw.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return unreadable("it is not JSON");
  // A reply without the store's copy ends here.
  if (!parsed.is_object() || !parsed.contains("subObjects")) return {};
  const nlohmann::json& subObjects = parsed["subObjects"];
  const auto settings = parsed.find("serverSettings");
  const auto packages = parsed.find("packageNames");
  if (!subObjects.is_object()) return unreadable("its subObjects is not an object");
  if (settings != parsed.end() && !settings->is_object()) return unreadable("its serverSettings is not an object");
  if (packages != parsed.end() && !packages->is_array()) return unreadable("its packageNames is not a list");

  DeviceStoreReply reply;
  reply.kind = Kind::Store;
  for (const auto& [name, value] : subObjects.items()) reply.values.emplace_back(name, value);
  if (settings != parsed.end())
    for (const auto& [name, value] : settings->items()) reply.values.emplace_back("s." + name, value);
  // Stored even when the reply has no packageNames: the empty list then replaces the one saved
  // earlier. Server settings get the "s." prefix above, so a setting x is kept as "s.x".
  nlohmann::json names = nlohmann::json::array();
  if (packages != parsed.end())
    for (const nlohmann::json& entry : *packages) names.push_back(valueText(entry));
  reply.values.emplace_back("s:packageNames", std::move(names));
  return reply;
}

std::string DeviceSharedObject::serverRoot() { return serverBaseAddress(SERVER_ROOT_SETTING, DEFAULT_SERVER_ROOT); }

std::string DeviceSharedObject::storeNameFor(const std::string& xido) {
  // The percent-encoded id cannot hold a separator or a blank, and the prefix keeps it apart from the
  // other stores' names; an empty id still gives a name.
  return "dso." + rt::encodeURIComponent(xido);
}

// These prefixes mark what read() takes from the server's settings and package list; transmit()
// uses them to avoid sending those values back.
bool DeviceSharedObject::serverOwned(const std::string& key) { return key.starts_with("s:") || key.starts_with("s."); }

std::string DeviceSharedObject::disableAdsKey() { return "air." + ALSettings::applicationId() + "_disableAds"; }

DeviceSharedObject::DeviceSharedObject(std::string xidoValue, std::string packageNameValue, std::string contextValue,
                                       rt::LocalStore& local)
    : xido(std::move(xidoValue)),
      packageName(std::move(packageNameValue)),
      context(std::move(contextValue)),
      local_(local) {}

DeviceSharedObject::~DeviceSharedObject() { stopTimeOut(); }

const nlohmann::json& DeviceSharedObject::data() const { return local_.data(); }

// A key stored with null counts as having no value.
bool DeviceSharedObject::hasValue(const std::string& key) const { return local_.has(key) && !local_.get(key).is_null(); }

nlohmann::json DeviceSharedObject::value(const std::string& key) const { return local_.get(key); }

void DeviceSharedObject::setValue(const std::string& key, nlohmann::json value) {
  // Worked out before set(), which overwrites the old value and takes the new one by move. Only a
  // real change to the ads key is flushed at once: storing true twice flushes the first time only.
  const bool mustSurvive = key == disableAdsKey() && (!local_.has(key) || local_.get(key) != value);
  local_.set(key, std::move(value));
  if (mustSurvive) local_.flush();
}

// The timer is set before the request goes out. On the desktop no request is made: dsoOffline()
// runs at once and clears the timer, so isDsoOffline is already set when this returns.
void DeviceSharedObject::fetch() {
  std::weak_ptr<DeviceSharedObject> weak = weak_from_this();
  manualTimeOut_ = rt::Runtime::current().loop().scopedTimeout(MANUAL_TIME_OUT_MS, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // The timer is already firing, so its handle is let go before dsoOffline() resets it through
    // stopTimeOut().
    self->manualTimeOut_.release();
    textDebug("Manual Timeout triggered.  DSO if offline.");
    self->dsoOffline();
  });
  if (context == DESKTOP_CONTEXT) {
    dsoOffline();
    return;
  }
  send("GET", serverRoot(), std::nullopt);
}

// The result speaks only for the local save; a failed transmission is reported through the
// request's error callback. The argument is ignored.
bool DeviceSharedObject::flush(int) {
  transmit();
  return local_.flush();
}

void DeviceSharedObject::transmit() {
  nlohmann::json body = nlohmann::json::object();
  for (const auto& [key, value] : local_.data().items())
    if (!serverOwned(key)) body[key] = value;
  send("POST", serverRoot(), jsonText(body));
}

// The answer takes the same path as a fetch's, so a reply that carries a store is merged here too.
void DeviceSharedObject::transmitEvent(const std::string& event, nlohmann::json data) {
  send("POST", serverRoot() + "event", jsonText(nlohmann::json{{"event", event}, {"data", std::move(data)}}));
}

void DeviceSharedObject::dump() {
  textDebug("Dump--------------");
  for (const auto& [key, value] : local_.data().items()) textDebug(key + ": " + valueText(value));
}

// The presence of a body chooses between POST and GET; method only feeds the log, so callers must
// keep the two in step.
void DeviceSharedObject::send(const std::string& method, const std::string& url,
                              const std::optional<std::string>& body) {
  const rt::HttpHeaders headers{{"dso-xido", xido}, {"dso-package", packageName}, {"dso-ctx", context}};
  logRequest(method, url, headers);
  std::weak_ptr<DeviceSharedObject> weak = weak_from_this();
  rt::HttpCallbacks callbacks;
  // A weak pointer keeps a request under way from prolonging the object's life; a reply that comes
  // after its end is dropped.
  callbacks.onReply = [weak](const rt::HttpResponse& response) {
    if (auto self = weak.lock()) self->handleReply(response.text());
  };
  callbacks.onError = [weak](const rt::HttpError& error) {
    auto self = weak.lock();
    if (!self) return;
    textDebug("DSO: IO Error event:" + error.message);
    self->dsoOffline();
  };
  rt::Http& http = rt::Runtime::current().http();
  if (body)
    http.post(url, *body, FORM_CONTENT_TYPE, std::move(callbacks), headers);
  else
    http.get(url, std::move(callbacks), headers);
}

void DeviceSharedObject::logRequest(const std::string& method, const std::string& url,
                                    const std::vector<std::pair<std::string, std::string>>& headers) {
  textDebug(FRAME);
  textDebug("| DUMPING DSO REQUEST");
  textDebug(FRAME);
  textDebug("| URI:     " + url);
  textDebug("| Method:  " + method);
  textDebug("| Headers: (" + std::to_string(headers.size()) + " total)");
  for (const auto& [name, value] : headers) textDebug("|          " + name + ": " + value);
  textDebug(FRAME);
}

void DeviceSharedObject::handleReply(const std::string& text) {
  stopTimeOut();
  DeviceStoreReply reply = DeviceStoreReply::read(text);
  if (reply.kind == DeviceStoreReply::Kind::NoStore) return;
  if (reply.kind == DeviceStoreReply::Kind::Unreadable) {
    // The server was reached, so the store is not offline: an empty acknowledgement of a POST or an
    // error page merges nothing, and the wait for the fetch still ends so that start-up goes on.
    textDebug("DSO: Unreadable reply: " + reply.problem);
  } else {
    // A merge, not a replacement: keys the reply does not name keep their local values.
    for (auto& [key, value] : reply.values) local_.set(key, std::move(value));
    synced = true;
    local_.flush();
  }
  // Raised for an unreadable reply as well, so a listener that needs to know whether values were
  // merged must look at synced.
  dispatchEvent(EVENT_SYNCED);
}

// Takes effect once per object: if the timer runs out and the request then fails too, the second
// call returns at once. The flag is set before the event, so a listener that leads back here
// cannot raise it again.
void DeviceSharedObject::dsoOffline() {
  if (isDsoOffline) return;
  stopTimeOut();
  isDsoOffline = true;
  // The desktop build is offline by design; anywhere else the player hears of it once.
  if (context != DESKTOP_CONTEXT)
    rt::logWarning(LOG_TAG, "the settings server cannot be reached; the settings saved on this device are used");
  dispatchEvent(EVENT_OFFLINE);
}

void DeviceSharedObject::stopTimeOut() { manualTimeOut_.reset(); }

// The first call for an id opens its store and fetches; a later one builds a new object over the
// same store without a request, even if the package or context differs.
std::shared_ptr<IDeviceStore> DeviceStoreService::prefetch(const std::string& xido, const std::string& packageName,
                                                           const std::optional<std::string>& context) {
  rt::LocalStore* local = nullptr;
  bool cached = false;
  if (auto it = fetchCache_.find(xido); it != fetchCache_.end()) {
    local = it->second;
    cached = true;
  } else {
    local = rt::Runtime::current().stores().open(DeviceSharedObject::storeNameFor(xido));
    // Thrown before instance_ is touched, so the earlier instance stays in place.
    if (!local) throw rt::Error("the device store cannot be opened");
  }
  instance_ = std::make_shared<DeviceSharedObject>(xido, packageName, context.value_or(""), *local);
  if (!cached) {
    instance_->fetch();
    // Remembered only after fetch() has returned, so if it throws, the next call for this id
    // fetches again.
    fetchCache_[xido] = local;
  }
  return instance_;
}

}  // namespace shell
