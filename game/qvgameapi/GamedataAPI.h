#pragma once
// The host's statistics service reached by name: each operation is one call of a host function and
// keeps nothing. QVGameAPI::gamedata holds one from the start and a new one after every create, so
// it is never missing. Loop thread only.
#include <cstdint>
#include <string>

#include "rt/value/Value.h"

namespace game {

class QVGameAPI;

class GamedataAPI final {
public:
  // "gamedataSubscribeEmail"
  void subscribe(const std::string& email, const std::string& name = "", rt::Callback onSuccess = {},
                 rt::Callback onError = {}) const;
  // "gamedataLogStat"
  void logStat(std::int64_t statCode, const std::string& data = "", rt::Callback onSuccess = {},
               rt::Callback onError = {}) const;

private:
  friend class QVGameAPI;
  GamedataAPI() = default;
};

}  // namespace game
