#pragma once
// The coins server of the back-end stub: the calls under "/coins/api/", answered from a small ledger
// per device as the real server keeps it (auth checked on every call after the login, spends refused
// past the balance, an install bonus once per app). BackendStub routes the calls to handle();
// thread-safe (it runs on the server's threads).
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rt/testing/StubServer.h"

namespace shell::testing {

class CoinsServerStub {
public:
  static constexpr const char* PREFIX = "/coins/api/";
  static constexpr long long INSTALL_BONUS = 100;

  // What the server hands out at a login from a device: its auth, its own id for the device, and
  // the user name "player".
  static std::string authFor(const std::string& device) { return "auth-" + device; }
  static std::string serverDeviceFor(const std::string& device) { return "srv-" + device; }

  static constexpr const char* CALLS[] = {"getCurrencySchemas", "loginFromDevice", "balance", "grantCurrency",
                                          "spendCurrency", "getInstalledApps", "grantAppInstall"};

  rt::testing::StubReply handle(const rt::testing::StubRequest& request) {
    std::lock_guard lock(mutex_);
    const std::string call = request.path.substr(std::string(PREFIX).size());
    if (call == "getCurrencySchemas")
      return json(nlohmann::json::array(
          {{{"currency", "gold"}, {"name", "Gold"}}, {{"currency", "silver"}, {"name", "Silver"}}}));
    if (call == "loginFromDevice") {
      const std::string device = param(request, "device");
      Account& account = accounts_[serverDeviceFor(device)];
      account.auth = authFor(device);
      return json({{"auth_hash", account.auth}, {"username", "player"}, {"device_id", serverDeviceFor(device)},
                   {"error", nullptr}});
    }
    auto it = accounts_.find(param(request, "device"));
    if (it == accounts_.end() || it->second.auth.empty() || param(request, "auth") != it->second.auth)
      return json({{"error", "not logged in"}});
    Account& account = it->second;
    if (call == "balance") return json(balanceList(account));
    if (call == "getInstalledApps") return json(appList(account));
    const std::string currency = param(request, "currency");
    const long long amount = std::stoll("0" + param(request, "amount"));
    if (call == "grantCurrency") {
      account.balance[currency] += amount;
      return json({{"granted", amount}, {"error", nullptr}});
    }
    if (call == "spendCurrency") {
      if (account.balance[currency] < amount) return json({{"error", "not enough " + currency}});
      account.balance[currency] -= amount;
      return json({{"spent", amount}, {"error", nullptr}});
    }
    // grantAppInstall
    const std::string app = param(request, "app_id");
    if (std::find(account.apps.begin(), account.apps.end(), app) == account.apps.end()) {
      account.apps.push_back(app);
      account.balance["gold"] += INSTALL_BONUS;
    }
    return json({{"apps", appList(account)}, {"balance", balanceList(account)}});
  }

  void setBalance(const std::string& serverDevice, const std::string& currency, long long amount) {
    std::lock_guard lock(mutex_);
    accounts_[serverDevice].balance[currency] = amount;
  }
  long long balanceOf(const std::string& serverDevice, const std::string& currency) const {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(serverDevice);
    if (it == accounts_.end()) return 0;
    auto found = it->second.balance.find(currency);
    return found == it->second.balance.end() ? 0 : found->second;
  }
  void setApps(const std::string& serverDevice, std::vector<std::string> apps) {
    std::lock_guard lock(mutex_);
    accounts_[serverDevice].apps = std::move(apps);
  }

private:
  struct Account {
    std::string auth;
    std::map<std::string, long long> balance;
    std::vector<std::string> apps;
  };

  static std::string param(const rt::testing::StubRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.queryParams)
      if (key == name) return value;
    return "";
  }
  static rt::testing::StubReply json(const nlohmann::json& body) { return {200, body.dump()}; }
  static nlohmann::json balanceList(const Account& account) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [currency, amount] : account.balance)
      list.push_back({{"currency_id", currency}, {"amount", amount}});
    return list;
  }
  static nlohmann::json appList(const Account& account) {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& app : account.apps) list.push_back({{"app_id", app}});
    return list;
  }

  mutable std::mutex mutex_;
  std::map<std::string, Account> accounts_;  // by the server's id for the device
};

}  // namespace shell::testing
