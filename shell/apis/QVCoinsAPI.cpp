/*
 * Sends each call to the coins server as a GET with its parameters in the query, sorts the reply
 * in classifyReply and hands a success to the apply method that updates the client's state. A
 * login has to succeed first: it stores the auth and device id that signedIn() puts into the later
 * calls, then asks for the balance and the app list. Before that, balance, app and currency calls
 * return without sending anything or running a callback. The reply handlers reach the client
 * through weak_from_this(), so it must be owned by a shared_ptr or no reply would be applied.
 */
#include "apis/QVCoinsAPI.h"

#include <algorithm>

#include "apis/ServerAddress.h"
#include "core/DebugLog.h"
#include "rt/core/Runtime.h"
#include "rt/net/Http.h"

namespace shell {

namespace {

std::string textMember(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return "";
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// A member used as a map key, list entry or identifier: a text as it is, a number as its digits.
std::optional<std::string> keyMember(const nlohmann::json& object, const char* name) {
  // The server's 7 and "7" both become the key "7", so either form finds the same map entry. Other
  // types give no key, and the callers skip such a record.
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(name);
  if (it == object.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return std::nullopt;
}

}  // namespace

std::string QVCoinsAPI::baseURL() { return serverBaseAddress(BASE_URL_SETTING, DEFAULT_BASE_URL); }

void QVCoinsAPI::request(const std::string& call, const rt::HttpFields& pairs, Reply onSuccess, Reply onError) {
  // The call "balance" with device 12 and auth ab becomes "api/balance?device=12&auth=ab" after
  // the base address. Only the values are encoded, so call and parameter names must already be fit
  // for an address.
  std::string url = baseURL() + "api/" + call + "?";
  for (std::size_t i = 0; i < pairs.size(); ++i)
    url += (i ? "&" : "") + pairs[i].first + "=" + rt::encodeURIComponent(pairs[i].second);
  rt::HttpCallbacks callbacks;
  callbacks.onReply = [call, onSuccess, onError](const rt::HttpResponse& response) {
    nlohmann::json reply;
    switch (classifyReply(response.text(), reply)) {
      case ReplyKind::Unreadable: textDebug("Coins: the reply to " + call + " could not be read"); return;
      case ReplyKind::Error:
        if (onError) onError(reply);
        return;
      case ReplyKind::Success:
        if (onSuccess) onSuccess(reply);
        return;
    }
  };
  // A failed transfer is given the same shape as a server error, an object with an "error" member,
  // so onError has one form to read.
  callbacks.onError = [onError](const rt::HttpError& error) {
    if (onError) onError(nlohmann::json{{"error", error.message}});
  };
  // With no current runtime the request is dropped and neither callback runs.
  rt::Runtime* runtime = rt::Runtime::currentOrNull();
  if (runtime) runtime->http().get(std::move(url), std::move(callbacks));
}

QVCoinsAPI::ReplyKind QVCoinsAPI::classifyReply(const std::string& text, nlohmann::json& parsed) {
  // Exceptions are turned off: bad text yields a discarded value instead of throwing inside the
  // HTTP callback.
  parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return ReplyKind::Unreadable;
  // Unlike the statistics server, the coins server sends "error": null on success.
  const bool failed = parsed.is_object() && parsed.contains("error") && !parsed["error"].is_null();
  // {"error": null} and a bare list are successes, while {"error": false} is an error, because
  // only null is exempt.
  return failed ? ReplyKind::Error : ReplyKind::Success;
}

void QVCoinsAPI::getCurrencySchemas() {
  std::weak_ptr<QVCoinsAPI> weak = weak_from_this();
  request("getCurrencySchemas", {}, [weak](const nlohmann::json& reply) {
    if (auto self = weak.lock()) self->applySchemas(reply);
  }, nullptr);
}

// Replaces the whole map, so a currency absent from the new list is gone; of two records for one
// currency the later wins.
void QVCoinsAPI::applySchemas(const nlohmann::json& records) {
  std::map<std::string, nlohmann::json> schemas;
  if (records.is_array())
    for (const auto& record : records)
      if (auto currency = keyMember(record, "currency")) schemas[*currency] = record;
  currencies_ = std::move(schemas);
}

void QVCoinsAPI::loginFromDevice(const std::string& device, long long gameId) {
  // Kept before the reply comes, so the game id changes even if this login fails, while the auth
  // of an earlier login stays in use.
  gameId_ = gameId;
  std::weak_ptr<QVCoinsAPI> weak = weak_from_this();
  request("loginFromDevice", {{"device", device}}, [weak](const nlohmann::json& reply) {
    if (auto self = weak.lock()) self->applyLogin(reply);
  }, [](const nlohmann::json&) { textDebug("Coins: the login from this device failed"); });
}

void QVCoinsAPI::applyLogin(const nlohmann::json& reply) {
  // Without an auth every later call would be refused: that is no login. The server may send the
  // auth and the device id as numbers; later calls send them as their digits.
  const std::string auth = keyMember(reply, "auth_hash").value_or("");
  if (auth.empty()) {
    textDebug("Coins: the login reply carries no auth; still logged out");
    return;
  }
  loggedIn_ = true;
  auth_ = auth;
  username_ = textMember(reply, "username");
  deviceId_ = keyMember(reply, "device_id").value_or("");
  userObject_ = reply;
  textDebug("Coins: logged in as " + username_);
  // Runs after the login state is stored, so the callback already sees loggedIn() and username().
  // The balance and app list are only asked for afterwards and are not yet refreshed here.
  if (onAuth_) onAuth_(reply);
  requestBalance();
  getInstalledApps();
}

void QVCoinsAPI::requestBalance() {
  if (!loggedIn_) return;
  std::weak_ptr<QVCoinsAPI> weak = weak_from_this();
  request("balance", signedIn(), [weak](const nlohmann::json& reply) {
    if (auto self = weak.lock()) self->applyBalance(reply);
  }, nullptr);
}

void QVCoinsAPI::getInstalledApps() {
  if (!loggedIn_) return;
  std::weak_ptr<QVCoinsAPI> weak = weak_from_this();
  request("getInstalledApps", signedIn(), [weak](const nlohmann::json& reply) {
    if (auto self = weak.lock()) self->applyApps(reply);
  }, nullptr);
}

void QVCoinsAPI::grantAppInstall(const std::string& appId) {
  if (!loggedIn_) return;
  // An app already in the list is not reported again. Until the first list arrives apps_ is
  // absent, and the call is sent for whatever app is given.
  if (apps_ && std::find(apps_->begin(), apps_->end(), appId) != apps_->end()) return;
  rt::HttpFields pairs = signedIn();
  pairs.emplace_back("app_id", appId);
  pairs.emplace_back("game_id", std::to_string(gameId_));
  std::weak_ptr<QVCoinsAPI> weak = weak_from_this();
  request("grantAppInstall", pairs, [weak](const nlohmann::json& reply) {
    if (auto self = weak.lock()) self->applyInstallGrant(reply);
  }, nullptr);
}

void QVCoinsAPI::applyInstallGrant(const nlohmann::json& reply) {
  if (!reply.is_object()) return;
  // This one reply carries both lists, so no further request is needed. The app list is replaced
  // and the amounts are merged, each with its own notification.
  applyApps(reply.value("apps", nlohmann::json::array()));
  applyBalance(reply.value("balance", nlohmann::json::array()));
}

void QVCoinsAPI::grantCurrency(const std::string& currency, long long amount, const std::string& reason,
                               const std::string& trigger, Reply onSuccess, Reply onError) {
  transfer("grantCurrency", currency, amount, reason, trigger, std::move(onSuccess), std::move(onError));
}

void QVCoinsAPI::spendCurrency(const std::string& currency, long long amount, const std::string& reason,
                               const std::string& trigger, Reply onSuccess, Reply onError) {
  transfer("spendCurrency", currency, amount, reason, trigger, std::move(onSuccess), std::move(onError));
}

// Grants and spends differ only in the call name. The amount is sent as given, with no check
// against the stored balance, and balance_ is not touched here: it changes when a balance reply is
// applied.
void QVCoinsAPI::transfer(const std::string& call, const std::string& currency, long long amount,
                          const std::string& reason, const std::string& trigger, Reply onSuccess, Reply onError) {
  if (!loggedIn_) return;
  rt::HttpFields pairs = signedIn();
  pairs.emplace_back("currency", currency);
  pairs.emplace_back("amount", std::to_string(amount));
  pairs.emplace_back("reason", reason);
  pairs.emplace_back("trigger", trigger);
  pairs.emplace_back("game_id", std::to_string(gameId_));
  std::weak_ptr<QVCoinsAPI> weak = weak_from_this();
  // The server decides; either way the balance is asked again before the game hears of it.
  request(call, pairs,
          [weak, onSuccess](const nlohmann::json& reply) {
            // This only sends the request. With 50 stored and 20 spent, balance() still says 50
            // while onSuccess runs. The game's callback runs even if the client is gone, as it
            // does not depend on self.
            if (auto self = weak.lock()) self->requestBalance();
            if (onSuccess) onSuccess(reply);
          },
          [weak, onError](const nlohmann::json& details) {
            if (auto self = weak.lock()) self->requestBalance();
            if (onError) onError(details);
          });
}

void QVCoinsAPI::applyBalance(const nlohmann::json& records) {
  if (!records.is_array()) return;
  // Merges rather than replaces: with {"1": 50, "2": 5} stored, a record of currency 1 with amount
  // 30 leaves {"1": 30, "2": 5}.
  for (const auto& record : records) {
    auto currency = keyMember(record, "currency_id");
    // A key from keyMember proves that the record is an object. The check for "amount" must come
    // before the read below, since [] on a const JSON object requires the member to exist.
    if (!currency || !record.contains("amount")) continue;
    balance_[*currency] = record["amount"];
  }
  // Runs for every list taken, even an empty one or one that changes no amount.
  if (onBalanceChange_) onBalanceChange_();
}

void QVCoinsAPI::applyApps(const nlohmann::json& records) {
  if (!records.is_array()) return;
  std::vector<std::string> apps;
  for (const auto& record : records)
    if (auto app = keyMember(record, "app_id")) apps.push_back(*app);
  // The new list replaces the old one whole. An empty list still makes apps_ present, which
  // differs from no list having arrived.
  apps_ = std::move(apps);
  if (onAppsChange_) onAppsChange_();
}

}  // namespace shell
