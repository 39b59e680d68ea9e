#pragma once
// The client of the coins server: a game logs in by the device id, the client keeps the player's
// balance per currency and the player's apps known to the server, and the game grants and spends
// currency and gets a one-time bonus for installing an app. One per run, held by ShellServices and
// reached only through the game host's coins functions; replies arrive later on the loop, and a reply
// that comes after the client is gone is dropped. Loop thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apis/ICoinsAPI.h"
#include "rt/net/UriEncode.h"

namespace shell {

class QVCoinsAPI : public ICoinsAPI, public std::enable_shared_from_this<QVCoinsAPI> {
public:
  static constexpr const char* BASE_URL_SETTING = "cnb";
  static constexpr const char* DEFAULT_BASE_URL = "https://coins.quorvel.example/";

  using Notify = std::function<void()>;

  // The coins server's base address, ending in a slash.
  static std::string baseURL();

  // Implements ICoinsAPI.
  void getCurrencySchemas() override;
  void loginFromDevice(const std::string& device, long long gameId) override;
  void setOnAuth(Reply onAuth) override { onAuth_ = std::move(onAuth); }
  void grantAppInstall(const std::string& appId) override;
  bool loggedIn() override { return loggedIn_; }
  std::string username() override { return username_; }
  void grantCurrency(const std::string& currency, long long amount, const std::string& reason,
                     const std::string& trigger, Reply onSuccess, Reply onError) override;
  void spendCurrency(const std::string& currency, long long amount, const std::string& reason,
                     const std::string& trigger, Reply onSuccess, Reply onError) override;

  void requestBalance();
  void getInstalledApps();

  // What the client knows; each is replaced or updated by the replies, never cleared.
  const std::string& auth() const { return auth_; }
  const std::string& deviceId() const { return deviceId_; }
  const nlohmann::json& userObject() const { return userObject_; }
  long long gameId() const { return gameId_; }
  const std::map<std::string, nlohmann::json>& balance() const { return balance_; }
  const std::map<std::string, nlohmann::json>& currencies() const { return currencies_; }
  // Absent until the first list arrives.
  const std::optional<std::vector<std::string>>& apps() const { return apps_; }

  void setOnBalanceChange(Notify fn) { onBalanceChange_ = std::move(fn); }
  void setOnAppsChange(Notify fn) { onAppsChange_ = std::move(fn); }

  // How a reply's text is taken: unreadable (neither callback), an error (a member error that is not
  // null) or a success; parsed holds the reply.
  enum class ReplyKind { Unreadable, Error, Success };
  static ReplyKind classifyReply(const std::string& text, nlohmann::json& parsed);
  // What a successful reply of each call does to the client's state.
  void applyLogin(const nlohmann::json& reply);
  void applyBalance(const nlohmann::json& records);
  void applyApps(const nlohmann::json& records);
  void applySchemas(const nlohmann::json& records);
  void applyInstallGrant(const nlohmann::json& reply);

private:
  void request(const std::string& call, const rt::HttpFields& pairs, Reply onSuccess, Reply onError);
  void transfer(const std::string& call, const std::string& currency, long long amount, const std::string& reason,
                const std::string& trigger, Reply onSuccess, Reply onError);
  rt::HttpFields signedIn() const { return {{"device", deviceId_}, {"auth", auth_}}; }

  bool loggedIn_ = false;
  std::string auth_;
  std::string username_;
  std::string deviceId_;
  nlohmann::json userObject_;
  long long gameId_ = 1;
  std::map<std::string, nlohmann::json> balance_;
  std::map<std::string, nlohmann::json> currencies_;
  std::optional<std::vector<std::string>> apps_;
  Reply onAuth_;
  Notify onBalanceChange_;
  Notify onAppsChange_;
};

}  // namespace shell
