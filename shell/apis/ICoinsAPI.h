#pragma once
// The virtual-coin client as the game host's functions reach it. Replies come later, on the loop, to
// the functions given. Held by ShellServices; loop thread only. The null client is never logged in
// and sends nothing, until the real one exists.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace shell {

class ICoinsAPI {
public:
  using Reply = std::function<void(const nlohmann::json& reply)>;
  virtual ~ICoinsAPI() = default;

  virtual void getCurrencySchemas() = 0;
  virtual void loginFromDevice(const std::string& device, long long gameId) = 0;
  // Called after each successful login with its reply.
  virtual void setOnAuth(Reply onAuth) = 0;
  virtual void grantAppInstall(const std::string& appId) = 0;
  virtual bool loggedIn() = 0;
  virtual std::string username() = 0;
  virtual void grantCurrency(const std::string& currency, long long amount, const std::string& reason,
                             const std::string& trigger, Reply onSuccess, Reply onError) = 0;
  virtual void spendCurrency(const std::string& currency, long long amount, const std::string& reason,
                             const std::string& trigger, Reply onSuccess, Reply onError) = 0;
};

class NullCoinsAPI : public ICoinsAPI {
public:
  void getCurrencySchemas() override {}
  void loginFromDevice(const std::string&, long long) override {}
  void setOnAuth(Reply) override {}
  void grantAppInstall(const std::string&) override {}
  bool loggedIn() override { return false; }
  std::string username() override { return ""; }
  void grantCurrency(const std::string&, long long, const std::string&, const std::string&, Reply, Reply) override {}
  void spendCurrency(const std::string&, long long, const std::string&, const std::string&, Reply, Reply) override {}
};

}  // namespace shell
