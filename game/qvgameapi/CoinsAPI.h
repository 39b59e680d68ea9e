#pragma once
// The host's coins service reached by name: each operation is one call of a host function and
// keeps nothing. Made once by QVGameAPI (QVGameAPI::coins) and usable before create: without a
// host every call gives null, read as false or no text. Loop thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "rt/value/Value.h"

namespace game {

class QVGameAPI;

class CoinsAPI final {
public:
  // "coinsInit"
  void init(const std::string& appId, std::int64_t gameId) const;
  // "coinsGetLoggedIn"
  bool loggedIn() const;
  // "coinsGetUsername"
  std::optional<std::string> username() const;
  // "coinsGrant" and "coinsSpend"; the host calls the callbacks later, when its service answers.
  void grantCurrency(const std::string& currency, std::int64_t amount, const std::string& reason,
                     const std::string& trigger, rt::Callback onSuccess = {}, rt::Callback onError = {}) const;
  void spendCurrency(const std::string& currency, std::int64_t amount, const std::string& reason,
                     const std::string& trigger, rt::Callback onSuccess = {}, rt::Callback onError = {}) const;

private:
  friend class QVGameAPI;
  CoinsAPI() = default;
};

}  // namespace game
